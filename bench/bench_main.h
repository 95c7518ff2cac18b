#pragma once
// The main of every benchmark program: a temporary data folder for the run and the
// application object that Qt's file and text classes expect.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

#define QUORVANT_BENCHMARK_MAIN()                                          \
  int main(int argc, char** argv) {                                        \
    QTemporaryDir dataHome;                                                \
    setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1); \
    QCoreApplication app(argc, argv);                                      \
    benchmark::Initialize(&argc, argv);                                    \
    benchmark::RunSpecifiedBenchmarks();                                   \
    benchmark::Shutdown();                                                 \
    return 0;                                                              \
  }

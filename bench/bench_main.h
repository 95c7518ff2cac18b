#pragma once
// The main of every benchmark program (a temporary data folder for the run, the
// application object that Qt's classes expect, the allocator set as the program sets
// it) and the table of targets printed after the run.
//
// A target is a time, or a ratio of two times measured side by side in the same run:
// the two calls alternate, the first of them swapped every round, so a busy machine
// slows both alike; the ratio is the median of the rounds' ratios.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/allocator.h"

namespace BenchSupport {

class Targets {
 public:
  static Targets& Get() {
    static Targets targets;
    return targets;
  }
  // value must stay at or below bound. A later record of the same name replaces the
  // earlier one (the benchmark library calls a benchmark several times, the last counts).
  void Record(const std::string& name, double value, double bound, const std::string& unit) {
    if (mRows.find(name) == mRows.end()) mOrder.push_back(name);
    mRows[name] = {value, bound, unit};
  }
  void Print() const {
    if (mOrder.empty()) return;
    std::printf("\n%s\n", MachineLoad().c_str());
    std::printf("%-62s %12s %12s  %s\n", "target", "measured", "bound", "");
    for (const std::string& name : mOrder) {
      const Row& r = mRows.at(name);
      std::printf("%-62s %10.3f%-2s %10.3f%-2s  %s\n", name.c_str(), r.value, r.unit.c_str(),
                  r.bound, r.unit.c_str(), r.value <= r.bound ? "held" : "MISSED");
    }
    std::fflush(stdout);
  }

  // The load the bounds were measured under: the 1-, 5- and 15-minute load averages and
  // the cores, so a bound missed on a busy machine reads as such.
  static std::string MachineLoad() {
    double averages[3] = {-1, -1, -1};
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(file, "%lf %lf %lf", &averages[0], &averages[1], &averages[2]) != 3) averages[0] = -1;
      std::fclose(file);
    }
    char line[160];
    const unsigned cores = std::thread::hardware_concurrency();
    if (averages[0] < 0) {
      std::snprintf(line, sizeof line, "machine load: unknown, %u cores", cores);
    } else {
      std::snprintf(line, sizeof line, "machine load: %.2f %.2f %.2f (1, 5, 15 min), %u cores", averages[0],
                    averages[1], averages[2], cores);
    }
    return line;
  }

 private:
  struct Row {
    double value;
    double bound;
    std::string unit;
  };
  std::vector<std::string> mOrder;
  std::map<std::string, Row> mRows;
};

// Times two calls against each other, one round at a time.
class PairTimer {
 public:
  template <typename A, typename B>
  void Round(A&& a, B&& b) {
    double ta, tb;
    if (mRounds.size() % 2 == 0) {
      ta = Time(a);
      tb = Time(b);
    } else {
      tb = Time(b);
      ta = Time(a);
    }
    mRounds.push_back({ta, tb});
    mLastA = ta;
  }
  // Seconds of the last round's first call, for SetIterationTime.
  double LastA() const { return mLastA; }
  double MedianA() const { return Median([](const Times& t) { return t.a; }); }
  double MedianB() const { return Median([](const Times& t) { return t.b; }); }
  double MedianRatio() const { return Median([](const Times& t) { return t.a / t.b; }); }

 private:
  struct Times {
    double a, b;
  };
  template <typename F>
  static double Time(F& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  template <typename Of>
  double Median(Of of) const {
    if (mRounds.empty()) return 0;
    std::vector<double> v;
    v.reserve(mRounds.size());
    for (const Times& t : mRounds) v.push_back(of(t));
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }

  std::vector<Times> mRounds;
  double mLastA = 0;
};

// Times one call per round; the median round is the steadiest figure on a busy machine.
class RoundTimer {
 public:
  template <typename F>
  double Round(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mRounds.push_back(seconds);
    return seconds;
  }
  double MedianSeconds() const {
    if (mRounds.empty()) return 0;
    std::vector<double> v = mRounds;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }

 private:
  std::vector<double> mRounds;
};

// Runs the registered benchmarks, then prints the targets.
inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Targets::Get().Print();
  return 0;
}

}  // namespace BenchSupport

// main with the given Qt application class, over a temporary data folder.
#define QUORVANT_BENCHMARK_MAIN_WITH(Application)                          \
  int main(int argc, char** argv) {                                        \
    Platform::TuneAllocator();                                             \
    QTemporaryDir dataHome;                                                \
    setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1); \
    setenv("QT_QPA_PLATFORM", "offscreen", 1);                             \
    Application app(argc, argv);                                           \
    return BenchSupport::RunBenchmarks(argc, argv);                        \
  }

#include <QCoreApplication>
#define QUORVANT_BENCHMARK_MAIN() QUORVANT_BENCHMARK_MAIN_WITH(QCoreApplication)

#pragma once
// A child process of the running test executable (one of its child entries, named in the
// environment by ChildEnvironment) that is killed (SIGKILL) a given time after it prints a marker line, and a
// runner of several such children side by side, within a time bound.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace TestSupport {

struct KilledChild {
  QProcess process;
  qint64 killAfterMs = -1;  // after the marker; never when negative
  QByteArray out;
  QElapsedTimer sinceMarker;
  qint64 markerToEndMs = -1;  // from the marker to the end or the kill
  bool done = false;

  bool Printed(const char* line) const { return out.contains(line); }

  void Start(const QProcessEnvironment& env, const QByteArray& marker) {
    process.setProcessEnvironment(env);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, marker] {
      out += process.readAllStandardOutput();
      if (sinceMarker.isValid() || !out.contains(marker)) return;
      sinceMarker.start();
      if (killAfterMs >= 0) QTimer::singleShot(killAfterMs, &process, [this] { process.kill(); });
    });
    QObject::connect(&process, &QProcess::finished, [this] {
      out += process.readAllStandardOutput();
      markerToEndMs = sinceMarker.isValid() ? sinceMarker.elapsed() : -1;
      done = true;
    });
    process.start(QCoreApplication::applicationFilePath(), {});
  }
};

// Waits for every started child to end, killing what is left after two minutes.
inline void WaitForAll(const std::vector<KilledChild*>& children) {
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return std::all_of(children.begin(), children.end(), [](const KilledChild* c) { return c->done; }); },
      120000));
  for (KilledChild* child : children) {
    if (child->process.state() != QProcess::NotRunning) child->process.kill();
    child->process.waitForFinished(5000);
  }
}

}  // namespace TestSupport

#pragma once
// A child process of the running test executable (one of its child entries, named in the
// environment by ChildEnvironment) that is killed (SIGKILL, or the signal given) a given time
// after it prints a marker line, and a runner of several such children side by side, within
// a time bound.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace TestSupport {

struct KilledChild {
  QProcess process;
  qint64 killAfterMs = -1;  // after the marker; never when negative
  int signal = SIGKILL;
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
      if (killAfterMs < 0) return;
      QTimer::singleShot(killAfterMs, &process, [this] {
        // QProcess's own calls for its signals; another only while the child runs, never
        // to a pid of one that ended.
        if (signal == SIGKILL) {
          process.kill();
        } else if (signal == SIGTERM) {
          process.terminate();
        } else if (const qint64 pid = process.processId(); pid > 0 && process.state() == QProcess::Running) {
          ::kill(static_cast<pid_t>(pid), signal);
        }
      });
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

#pragma once
// One child entry of the running test executable (child_entry.h) run to its end within a
// time bound, in a data folder of the test's: a child that hangs is killed and fails the
// test instead of holding up the suite. The child reports in "key=value" lines
// (ReportLine), its peak memory among them (ReportPeakMemory).

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <sys/resource.h>

#include "support/base/child_entry.h"

namespace TestSupport {

struct ChildRun {
  bool ended = false;  // false: killed at the bound
  int exitCode = -1;
  QStringList lines;

  // The value of the first line "key=...", or a null text.
  QString Value(const QString& key) const {
    for (const QString& line : lines)
      if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    return {};
  }
  QStringList Values(const QString& key) const {
    QStringList values;
    for (const QString& line : lines)
      if (line.startsWith(key + '=')) values << line.mid(key.size() + 1);
    return values;
  }
};

// The child of the environment given (ChildEnvironment and what the test adds).
inline ChildRun RunBoundedChild(const QProcessEnvironment& env, int boundMs = 60000) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QCoreApplication::applicationFilePath(), {});
  ChildRun run;
  run.ended = process.waitForFinished(boundMs);
  if (!run.ended) {
    process.kill();
    process.waitForFinished(5000);
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) run.lines << QString::fromUtf8(line);
  return run;
}

inline ChildRun RunBoundedChild(const char* entry, const QString& dataHome, int boundMs = 60000) {
  QProcessEnvironment env = ChildEnvironment(entry);
  env.insert("XDG_DATA_HOME", dataHome);
  return RunBoundedChild(env, boundMs);
}

// A line "key=value" on the standard output, the value's line ends written as "\n".
inline void ReportLine(const QString& key, QString value) {
  value.replace('\n', QStringLiteral("\\n"));
  std::fputs((key + '=' + value + '\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The most memory the process has held so far, in kB ("VmHWM" of /proc/self/status).
inline qint64 PeakMemoryKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

inline void ReportPeakMemory() { ReportLine("peak", QString::number(PeakMemoryKiB())); }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVANT_TEST_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVANT_TEST_SHADOW_MEMORY 1
#endif
#endif

// Whether a child's peak is the program's own memory: the address and thread sanitizers'
// allocators pad every block and hold freed ones back, so under them it is not, and a test
// that holds peaks per byte of a file skips with kPeaksNotMeasured.
#ifdef QUORVANT_TEST_SHADOW_MEMORY
inline constexpr bool kPeaksMeasured = false;
#else
inline constexpr bool kPeaksMeasured = true;
#endif
inline constexpr const char* kPeaksNotMeasured =
    "the sanitizer's allocator pads and holds back blocks, so the peak is no measure of the reader";

// For a child's start: a read without end then fails at 8 GB of address space, well before
// it could take the machine's memory.
inline void LimitAddressSpace() {
#ifdef QUORVANT_TEST_SHADOW_MEMORY
  // The address and thread sanitizers reserve terabytes of address space for their shadow
  // memory and cannot start under such a limit; the peak memory the child reports still
  // bounds the read.
  return;
#endif
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = rlim_t(8) << 30;
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace TestSupport

#pragma once
// The memory that reading one file costs: a child entry (bounded_child.h) run twice, on a
// data folder without the file and on one with it, each reporting its peak ("peak", kB);
// the difference per byte of the file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "support/base/bounded_child.h"

namespace TestSupport {

struct FileMemory {
  bool ended = false;      // both children ended within their bound, each with code 0
  qint64 peakKiB = 0;      // the peak of the child with the file, above the one without
  double perByte = 0;      // that peak per byte of the file
  QStringList lines;       // what the child with the file reported
};

inline void PutFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The child entry run in a folder holding only the product folder's subfolders, then in
// one with bytes at relativePath (under XDG_DATA_HOME).
inline FileMemory MeasureFileMemory(const char* entry, const QString& relativePath, const QByteArray& bytes,
                                    int boundMs = 120000) {
  const auto home = [](const QTemporaryDir& dir) {
    for (const char* folder : {"templates", "watchlists", "tlines", "notes", "grulers", "data"})
      QDir().mkpath(dir.filePath(QStringLiteral("Halvorsk/Quorvant/") + folder));
    return dir.path();
  };
  QTemporaryDir emptyHome, fileHome;
  const ChildRun empty = RunBoundedChild(entry, home(emptyHome), boundMs);
  PutFile(QDir(home(fileHome)).filePath(relativePath), bytes);
  const ChildRun run = RunBoundedChild(entry, fileHome.path(), boundMs);
  FileMemory memory;
  memory.ended = empty.ended && run.ended && empty.exitCode == 0 && run.exitCode == 0;
  memory.peakKiB = run.Value("peak").toLongLong() - empty.Value("peak").toLongLong();
  memory.perByte = static_cast<double>(memory.peakKiB) * 1024 / static_cast<double>(bytes.size());
  memory.lines = run.lines;
  return memory;
}

// The most memory per byte that a file at bound may take for its read to stay under
// 1 GB.
inline double PerByteWithin1GiB(qint64 bound) { return static_cast<double>(qint64(1) << 30) / static_cast<double>(bound); }

}  // namespace TestSupport

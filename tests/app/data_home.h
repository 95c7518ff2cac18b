#pragma once
// A fresh application-data folder per test: XDG_DATA_HOME points at a new temporary
// folder for the lifetime of the guard, and the settings start empty.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/settings.h"

namespace TestSupport {

class ScopedDataHome {
 public:
  ScopedDataHome() : mOld(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", mDir.path().toLocal8Bit());
    Platform::Settings::Get().Reset();
  }
  ~ScopedDataHome() {
    qputenv("XDG_DATA_HOME", mOld);
    Platform::Settings::Get().Reset();
  }
  QDir Root() const { return QDir(mDir.path()); }
  QString Product() const { return mDir.filePath("Halvorsk/Quorvant"); }
  QString Korvasi() const { return mDir.filePath("Halvorsk/Korvasi"); }

 private:
  QByteArray mOld;
  QTemporaryDir mDir;
};

inline void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace TestSupport

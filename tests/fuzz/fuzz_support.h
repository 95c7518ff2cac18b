#pragma once
// What every fuzz target shares: a data folder of its own (in the test process's folder over
// the seeds, in memory under the fuzzing engine), folders in it emptied for each input, a Ui
// that answers every box with its default, and the input as bytes.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/ui.h"
#include "support/base/process_folder.h"

namespace Fuzz {

class SilentUi : public Platform::Ui {
 public:
  int Message(const Platform::MessageRequest&) override { return 0; }
  std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
  QString SaveFile(const Platform::SaveRequest&) override { return QString(); }
  bool OpenUrl(const QUrl&) override { return false; }
};

// Set up once per process: the data folder (XDG_DATA_HOME), the application object that
// Qt's file classes want, and the silent Ui.
inline QDir Home() {
  // Over the seeds, in the process's folder (seed_main.cpp), which goes with the process
  // however it ends. Under the engine in memory where the system has such a folder: every
  // input is written to a file.
  static QTemporaryDir dir(!qEnvironmentVariableIsEmpty(TestSupport::kFolderVariable) || !QDir("/dev/shm").exists()
                               ? QDir::tempPath() + QStringLiteral("/quorvant-fuzz-XXXXXX")
                               : QStringLiteral("/dev/shm/quorvant-fuzz-XXXXXX"));
  static bool ready = [] {
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    Platform::Ui::Install(std::make_unique<SilentUi>());
    return true;
  }();
  (void)ready;
  return QDir(dir.path());
}

// A folder of the data folder emptied for this input: what one input leaves (a file kept
// aside as .bad, a saved copy) must not slow the next one down or change what it reads.
inline QDir EmptyFolder(const QString& name) {
  QDir folder(Home().filePath(name));
  folder.removeRecursively();
  QDir().mkpath(folder.path());
  return folder;
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace Fuzz

#pragma once
// The drawings saved in the data folder that the tests of one process share: a test that
// saved some removes them, since the next test may chart the same security. The kind
// folders stay, as the drawing store makes none.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/folders.h"

namespace TestSupport {

inline void RemoveSavedDrawings() {
  for (const char* kind : {"tlines", "grulers", "notes"}) {
    const QDir folder = Platform::ProductSubfolder(QString::fromLatin1(kind));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      if (entry.isDir() && !entry.isSymLink())
        QDir(entry.filePath()).removeRecursively();
      else
        QFile::remove(entry.filePath());
    }
  }
}

}  // namespace TestSupport

#pragma once
// A delete refused by the folder, tried in a child that runs as the unprivileged user
// (unprivileged.h): the child's data home, and what the child must report.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "support/base/bounded_child.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"

namespace TestSupport {

// A data home in a folder the unprivileged user can reach, holding file (relative to it)
// with text, the whole tree that user's.
class UnprivilegedHome {
 public:
  UnprivilegedHome(const QString& file, const QByteArray& text)
      : mDir(QDir::tempPath() + "/quorvant-refused-XXXXXX"), mFile(mDir.filePath(file)) {
    QDir().mkpath(QFileInfo(mFile).path());
    QFile f(mFile);
    mReady = f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    f.close();
    mReady = mReady && GiveTreeToUnprivileged(QFile::encodeName(mDir.path()).constData());
  }
  bool Ready() const { return mReady; }
  QString Path() const { return mDir.path(); }
  const QString& File() const { return mFile; }

 private:
  QTemporaryDir mDir;
  QString mFile;
  bool mReady = false;
};

// The child's part, in that home: as the unprivileged user, start (which opens the program
// and gives the folder to make read-only), then del with Yes answered, then a "box" line
// for each box shown; 0 unless the child could not get so far.
inline int DeleteInReadOnlyFolder(const std::function<QString()>& start, const std::function<void()>& del) {
  if (!DropToUnprivileged()) return 3;
  ScopedScriptedUi ui;
  const QByteArray folder = QFile::encodeName(start());
  if (::chmod(folder.constData(), 0500) != 0) return 4;
  ui->buttonAnswers.push_back(0);  // Yes
  del();
  ::chmod(folder.constData(), 0700);
  for (const auto& m : ui->messages) ReportLine("box", m.title + "|" + m.text + "|" + m.explanation);
  return 0;
}

// The child's "box" lines ("title|text|explanation"): the question of title, then the
// File Error box naming the file and the reason.
inline void ExpectDeleteRefused(const ChildRun& run, const QString& title, const QString& file) {
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0);
  const QStringList boxes = run.Values("box");
  ASSERT_EQ(boxes.size(), 2) << run.lines.join('\n').toStdString();
  EXPECT_TRUE(boxes[0].startsWith(title + "|")) << "the question";
  EXPECT_EQ(boxes[1], "File Error|The following file could not be deleted:\\n" + QDir::toNativeSeparators(file) +
                          "|Permission denied");
}

}  // namespace TestSupport

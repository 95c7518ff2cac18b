#pragma once
// The modes of a data folder's tree, for the tests of its private modes and of starts on a
// read-only one: the usual umask, each entry's mode and bytes, the tree's modes set as
// `chmod -R` of its owner sets them and given back at the end, and a data folder as a
// start and some saves leave it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include "app/app_context.h"
#include "chart_core/chart_template.h"
#include "core/security.h"
#include "data_home.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/watchlist.h"
#include "support/base/scripted_ui.h"

namespace TestSupport {

// Exit codes of a start in a child: the drop to a user whom modes bind failed, or the
// start did.
inline constexpr int kNotDropped = 3;
inline constexpr int kNotOpened = 4;

// The usual umask of a desktop session while it lives, so that a mode left to it would
// show.
class UsualUmask {
 public:
  UsualUmask() : mOld(::umask(022)) {}
  ~UsualUmask() { ::umask(mOld); }
  UsualUmask(const UsualUmask&) = delete;
  UsualUmask& operator=(const UsualUmask&) = delete;

 private:
  mode_t mOld;
};

inline mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

inline void SetMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Every folder and file under root, links not followed, with its octal mode and, for a
// file, its bytes: "<mode> <bytes>", by relative path.
inline std::map<QString, QString> ModesAndBytes(const QString& root) {
  std::map<QString, QString> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString bytes = info.isDir() || info.isSymLink() ? QString() : QString::fromLatin1(ReadFile(info.filePath()).toHex());
    entries[QDir(root).relativeFilePath(info.filePath())] = QString::number(ModeOf(info.filePath()), 8) + ' ' + bytes;
  }
  return entries;
}

// The folders under root (root too), deepest first, so that a folder is set after what
// lies in it.
inline QStringList FoldersDeepestFirst(const QString& root) {
  QStringList folders{root};
  QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) folders.append(it.next());
  std::reverse(folders.begin(), folders.end());
  return folders;
}

// `chmod -R a-w` of the tree under root: each entry keeps its read and search bits.
inline void TakeWriteAccessAway(const QString& root) {
  QStringList all = FoldersDeepestFirst(root);
  QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (files.hasNext()) all.prepend(files.next());
  for (const QString& path : all) SetMode(path, ModeOf(path) & ~0222);
}

// Gives the owner write access to every folder under root again, for the clean-up of a
// user whom modes bind.
class WritableAtTheEnd {
 public:
  explicit WritableAtTheEnd(QString root) : mRoot(std::move(root)) {}
  ~WritableAtTheEnd() {
    QStringList folders = FoldersDeepestFirst(mRoot);
    std::reverse(folders.begin(), folders.end());
    for (const QString& folder : folders) ::chmod(QFile::encodeName(folder).constData(), 0700);
  }
  WritableAtTheEnd(const WritableAtTheEnd&) = delete;
  WritableAtTheEnd& operator=(const WritableAtTheEnd&) = delete;

 private:
  QString mRoot;
};

// A new template of the folder, named name.
inline Quorvant::ChartTemplate NamedTemplate(const QString& folder, const QString& name) {
  Quorvant::ChartTemplate t;
  t.Name = name;
  t.FileName = Quorvant::NewTemplateFileName(folder, name);
  return t;
}

// A data folder as a start and some saves leave it: the catalogue, settings, the layout, a
// template, a watchlist, a trendline folder and the sign-in store. Whether all went well.
inline bool FillDataFolder() {
  ScopedScriptedUi ui;
  Quorvant::AppContext app;
  app.Event_Open();
  app.Settings().Set("rsiperiod", 9);
  app.SaveSettings();
  app.SaveChartLayout();
  Quorvant::Watchlist list;
  list.Name = "Banks";
  Quorvant::Security security;
  security.ID = 7;
  security.GroupFolder = "ASX";
  return Quorvant::WriteChartTemplate(app.TemplatesFolder(), NamedTemplate(app.TemplatesFolder(), "Mine")) &&
         list.Save(QDir(app.WatchlistFolder()).filePath("banks1.wl")) &&
         app.DB()->SaveTrendlines(&security, {}, {}, {}) && app.DataDriver()->SetSignInDetails("anna", "pw") &&
         ui->messages.empty();
}

}  // namespace TestSupport

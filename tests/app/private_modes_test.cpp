// The data folder is its owner's alone: after a start, an import and the program's saves,
// every folder in it is 0700 and every file 0600, whatever the umask and the modes of what
// was copied; a folder of an earlier build is tightened at the start. A file saved
// elsewhere keeps the usual mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QFile>

#include "app/app_context.h"
#include "core/security.h"
#include "data_home.h"
#include "scan/scan_history.h"
#include "store/database.h"
#include "store/price_file.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using TestSupport::WriteFile;

namespace {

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

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void SetMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Every folder and file under the product folder, links not followed, with a mode other
// than the owner's alone: "<path> <octal mode>".
QStringList NotPrivate(const QString& product) {
  QStringList found;
  const auto check = [&](const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) return;
    const mode_t wanted = info.isDir() ? 0700 : 0600;
    if (ModeOf(path) != wanted) found << QDir(product).relativeFilePath(path) + " " + QString::number(ModeOf(path), 8);
  };
  check(product);
  QDirIterator it(product, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return found;
}

}  // namespace

TEST(PrivateModes, AStartAnImportAndTheSavesMakeOnlyFilesAndFoldersOfTheOwnerAlone) {
  const UsualUmask umask;
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  // The earlier product's files and folders, readable and writable by everyone.
  const QDir korvasi(home.Korvasi());
  const QStringList copied = {"settings.dat", "viewann.dat", "watchlists/mine1.wl", "tlines/asx/7.tld",
                              "aehistory/20240101080000.aer", "aehistory/20240101080000.exchg"};
  const auto text = [](const QString& name) -> QByteArray {
    if (name.endsWith(".dat")) return "{}";
    return name.endsWith(".wl") ? R"({"name":"Mine","watchlistid":0,"securities":[]})" : "[]";
  };
  for (const QString& name : copied) WriteFile(korvasi.filePath(name), text(name));
  QDirIterator all(korvasi.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (all.hasNext()) {
    const QString path = all.next();
    SetMode(path, QFileInfo(path).isDir() ? 0777 : 0666);
  }

  AppContext app;
  app.Event_Open();
  const QString product = home.Product();
  for (const QString& name : copied) EXPECT_TRUE(QFileInfo::exists(QDir(product).filePath(name))) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(product).filePath("import.dat")));
  EXPECT_TRUE(QFileInfo::exists(QDir(app.DataFolder()).filePath("securities.db")));
  EXPECT_EQ(NotPrivate(product), QStringList());

  // The program's saves, a new drawing group folder and a price file among them.
  app.Settings().Set("rsiperiod", 9);
  app.SaveSettings();
  app.SaveChartLayout();
  app.SaveViewedAnnouncements();
  Watchlist list;
  list.Name = "Banks";
  ASSERT_TRUE(list.Save(QDir(app.WatchlistFolder()).filePath("banks1.wl")));
  SaveScanReport(app.SLHistoryFolder(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)), Platform::Json::array(), {"EXA"},
                 kSpotlightHistory);
  ASSERT_TRUE(WritePriceFile(QDir(app.DataFolder()).filePath("7.dat"), {PriceRecord{20240301, 1, 2, 0.5, 1.5, 100}}));
  Security security;
  security.ID = 7;
  security.GroupFolder = "NYSE";
  ASSERT_TRUE(app.DB()->SaveTrendlines(&security, {}, {}, {}));
  EXPECT_TRUE(QFileInfo(QDir(app.TLineFolder()).filePath("nyse")).isDir());
  EXPECT_EQ(NotPrivate(product), QStringList());
  EXPECT_TRUE(ui->messages.empty());

  // A file the user saves outside the data folder (a chart picture, say) is no secret.
  const QString picture = home.Root().filePath("chart.png");
  ASSERT_TRUE(WholeFile::Write(picture, "png"));
  EXPECT_EQ(ModeOf(picture), 0644u);
}

TEST(PrivateModes, TheStartTightensTheFoldersOfAnEarlierBuildAndFollowsNoLink) {
  const UsualUmask umask;
  TestSupport::ScopedDataHome home;
  const QDir product(home.Product());
  for (const char* folder : {"", "templates", "tlines", "tlines/asx", "tlines/asx/deeper", "notes", "data"}) {
    ASSERT_TRUE(QDir().mkpath(product.filePath(folder)));
    SetMode(product.filePath(folder), 0755);
  }
  // A link in the tree to a folder elsewhere: that folder is not the program's.
  const QString elsewhere = home.Root().filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  SetMode(elsewhere, 0755);
  ASSERT_TRUE(QFile::link(elsewhere, product.filePath("notes/linked")));

  AppContext app;
  app.Event_Open();
  for (const char* folder : {"", "templates", "tlines", "tlines/asx", "tlines/asx/deeper", "notes", "data"})
    EXPECT_EQ(ModeOf(product.filePath(folder)), 0700u) << folder;
  EXPECT_EQ(ModeOf(elsewhere), 0755u);
}

// The data folder is its owner's alone: after a start, an import and the program's saves,
// every folder in it is 0700 and every file 0600, whatever the umask and the modes of what
// was copied; a folder of an earlier build is tightened at the start. A file saved
// elsewhere keeps the usual mode. The program only takes bits away: a folder or file that
// its owner made read-only keeps its mode. For a user whom modes bind (anyone but the
// superuser), a save into such a folder or over such a file is refused and told; the
// superuser's goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/app.h"
#include "app/app_context.h"
#include "chart_core/chart_template.h"
#include "core/security.h"
#include "data_folder_modes.h"
#include "data_home.h"
#include "kit/file_error_box.h"
#include "scan/scan_history.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/price_file.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"

using namespace Quorvant;
using TestSupport::FillDataFolder;
using TestSupport::FoldersDeepestFirst;
using TestSupport::kNotDropped;
using TestSupport::kNotOpened;
using TestSupport::ModeOf;
using TestSupport::ModesAndBytes;
using TestSupport::SetMode;
using TestSupport::TakeWriteAccessAway;
using TestSupport::UsualUmask;
using TestSupport::WritableAtTheEnd;
using TestSupport::WriteFile;

namespace {

std::string Octal(mode_t mode) { return QString::number(mode, 8).toStdString(); }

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

namespace {

// Every file (no link) under root set to fileMode, then every folder to folderMode, as
// `chmod -R` of the owner leaves them.
void SetTreeModes(const QString& root, mode_t folderMode, mode_t fileMode) {
  QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (files.hasNext()) SetMode(files.next(), fileMode);
  for (const QString& folder : FoldersDeepestFirst(root)) SetMode(folder, folderMode);
}

}  // namespace

// A start and the saves after it take the group and other bits away and add no bit that
// the owner took away; where the owner cannot write (modes bind all but the superuser), the
// save is refused and the file stays as it was.
TEST(PrivateModes, AStartAndASaveTakeBitsAwayAndAddNone) {
  const UsualUmask umask;
  const bool bound = ::geteuid() != 0;
  for (const mode_t folderMode : {0500, 0550, 0750, 0755}) {
    for (const mode_t fileMode : {0400, 0444, 0644}) {
      SCOPED_TRACE(QString("folders %1, files %2").arg(folderMode, 0, 8).arg(fileMode, 0, 8).toStdString());
      TestSupport::ScopedDataHome home;
      ASSERT_TRUE(FillDataFolder());
      const QString product = home.Product();
      const WritableAtTheEnd cleanUp(product);
      SetTreeModes(product, folderMode, fileMode);
      const QString db = QDir(product).filePath("data/securities.db");
      const QString store = QDir(product).filePath("user.db");

      TestSupport::ScopedScriptedUi ui;
      AppContext app;
      app.Event_Open();
      for (const QString& folder : FoldersDeepestFirst(product))
        EXPECT_EQ(Octal(ModeOf(folder)), Octal(folderMode & 0700)) << QDir(product).relativeFilePath(folder).toStdString();
      EXPECT_EQ(Octal(ModeOf(db)), Octal(fileMode & 0600));
      QString name, password;
      app.DataDriver()->GetSignInDetails(name, password);
      EXPECT_EQ(name, "anna");
      EXPECT_EQ(Octal(ModeOf(store)), Octal(fileMode & 0600));

      // A file replaced, and one made where none was.
      const QString settings = QDir(product).filePath("settings.dat");
      const QString replaced = QDir(app.TemplatesFolder()).filePath("mine1.kvs");
      const QByteArray before = TestSupport::ReadFile(replaced);
      const ChartTemplate other = TestSupport::NamedTemplate(app.TemplatesFolder(), "Other");
      const QString made = QDir(app.TemplatesFolder()).filePath(other.FileName);
      const bool canReplace = !bound || ((folderMode & 0200) && (fileMode & 0200));
      const bool canMake = !bound || (folderMode & 0200);
      app.Settings().Set("rsiperiod", 10);
      EXPECT_EQ(app.SaveReported(&AppContext::SaveSettings), canReplace);
      ChartTemplate mine = TestSupport::NamedTemplate(app.TemplatesFolder(), "Mine");
      mine.FileName = "mine1.kvs";
      mine.Extra["changed"] = true;
      EXPECT_EQ(WriteChartTemplate(app.TemplatesFolder(), mine), canReplace);
      EXPECT_EQ(WriteChartTemplate(app.TemplatesFolder(), other), canMake);
      EXPECT_EQ(TestSupport::ReadFile(replaced) != before, canReplace);
      // A file left as it was keeps its mode.
      const mode_t replacedMode = canReplace ? fileMode & 0600 : fileMode;
      EXPECT_EQ(Octal(ModeOf(settings)), Octal(replacedMode));
      EXPECT_EQ(Octal(ModeOf(replaced)), Octal(replacedMode));
      EXPECT_EQ(QFileInfo::exists(made), canMake);
      if (canMake) {
        EXPECT_EQ(Octal(ModeOf(made)), Octal(0600u));
      }
      // The sign-in store is replaced as the other files are.
      EXPECT_EQ(app.DataDriver()->SetSignInDetails("bert", "pw"), canReplace);
      EXPECT_EQ(Octal(ModeOf(store)), Octal(fileMode & 0600));
      for (const QString& folder : FoldersDeepestFirst(product))
        EXPECT_EQ(Octal(ModeOf(folder)), Octal(folderMode & 0700)) << QDir(product).relativeFilePath(folder).toStdString();
      EXPECT_EQ(ui->messages.size(), canReplace ? 0u : 1u);
    }
  }
}

namespace {

// FillDataFolder in its own process, whose lock goes when it ends.
int FillChild() { return FillDataFolder() ? 0 : 1; }
const TestSupport::ChildEntry kFillChild("PrivateModesFill", &FillChild);

// A start in the data folder of XDG_DATA_HOME and a save of each kind, as a user other than
// the superuser: one whom no account names when the tests run as the superuser, who is
// given the whole tree first. Prints a line for each box ("box=<title>|<text>") and for
// each save that went through ("saved=<what>"). Each save changes what the file holds: a
// refused save of the bytes a file already holds is not told.
int ReadOnlyFolderChild() {
  if (!TestSupport::GiveTreeAndDropTo(qgetenv("XDG_DATA_HOME").constData(), TestSupport::UnusedId()))
    return kNotDropped;
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) return kNotOpened;
  AppContext& app = App::Get();
  const auto saved = [](const char* what, bool ok) {
    if (ok) TestSupport::ReportLine("saved", what);
  };
  app.Settings().Set("rsiperiod", 10);
  saved("settings", app.SaveReported(&AppContext::SaveSettings));
  app.ChartLayout()->front()->Height += 0.01;
  saved("layout", app.SaveReported(&AppContext::SaveChartLayout));
  WholeFile::WriteFailure failure;
  for (const char* name : {"Mine", "Other"}) {
    ChartTemplate t = TestSupport::NamedTemplate(app.TemplatesFolder(), name);
    if (QString(name) == "Mine") {
      t.FileName = "mine1.kvs";
      t.Extra["changed"] = true;
    }
    const bool ok = WriteChartTemplate(app.TemplatesFolder(), t, &failure);
    if (!ok) ReportWriteFailure(failure);
    saved(name, ok);
  }
  Watchlist list;
  list.Name = "Banks";
  list.Securities.emplace_back(12, 0);
  saved("watchlist", list.Save(QDir(app.WatchlistFolder()).filePath("banks1.wl")));
  list.Name = "Miners";
  saved("new watchlist", list.Save(QDir(app.WatchlistFolder()).filePath("miner1.wl")));
  Security security;
  security.ID = 7;
  security.GroupFolder = "ASX";
  saved("trendlines", app.DB()->SaveTrendlines(&security, {std::make_shared<TrendlineItem>()}, {}, {}));
  const bool signIn = app.DataDriver()->SetSignInDetails("bert", "pw", &failure);
  if (!signIn) ReportWriteFailure(failure);
  saved("sign-in", signIn);
  try {
    SaveScanReport(app.SLHistoryFolder(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)), Platform::Json::array(), {"EXA"},
                   kSpotlightHistory);
    saved("report", true);
  } catch (const ScanHistoryError&) {
  }
  for (const Platform::MessageRequest& m : ui->messages) TestSupport::ReportLine("box", m.title + '|' + m.text);
  return 0;
}
const TestSupport::ChildEntry kReadOnlyFolderChild("PrivateModesReadOnlyFolder", &ReadOnlyFolderChild);

}  // namespace

// `chmod -R a-w` of a data folder: a start as a user whom modes bind leaves every mode as it
// was, and each save is refused with the permission box naming its file, creating nothing.
TEST(PrivateModes, AReadOnlyDataFolderStaysSoAndItsSavesAreRefused) {
  const UsualUmask umask;
  // A tree that the child's user can reach: the temporary folder's parent is open to all.
  QTemporaryDir home(QDir::tempPath() + "/quorvant-read-only-XXXXXX");
  ASSERT_TRUE(home.isValid());
  const QString product = QDir(home.path()).filePath("Halvorsk/Quorvant");
  const TestSupport::ChildRun fill = TestSupport::RunBoundedChild("PrivateModesFill", home.path());
  ASSERT_TRUE(fill.ended && fill.exitCode == 0);
  const WritableAtTheEnd cleanUp(home.path());
  TakeWriteAccessAway(home.path());
  const auto before = ModesAndBytes(home.path());
  ASSERT_EQ(before.at("Halvorsk/Quorvant/templates").left(4), "500 ");

  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("PrivateModesReadOnlyFolder", home.path());
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
  EXPECT_EQ(run.Values("saved"), QStringList()) << run.lines.join('\n').toStdString();
  const QString permission = "File Permission Error|Please make sure you have write permissions on the following file:\\n";
  const QDir p(product);
  QStringList expected;
  for (const char* file : {"settings.dat", "chartlayout.dat", "templates/mine1.kvs", "templates/other1.kvs",
                           "watchlists/banks1.wl", "watchlists/miner1.wl", "tlines/asx/7.tld", "user.db"})
    expected << permission + p.filePath(file);
  EXPECT_EQ(run.Values("box").join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_EQ(ModesAndBytes(home.path()), before);
}

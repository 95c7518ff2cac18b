// Files of the data folder that are no regular files: a pipe left as settings.dat, links to
// an endless device as a layout, a template, a watchlist and a drawing file, pipes, sockets
// and devices in the watchlist and template folders. Each start runs
// in a child process within a time bound, so a start that blocks or reads without end fails
// the test instead of holding up the suite.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

#include "app/app_context.h"
#include "data_home.h"
#include "store/database.h"
#include "store/watchlist.h"
#include "support/base/bounded_child.h"
#include "support/base/scripted_ui.h"
#include "support/base/special_entries.h"

using namespace Quorvant;
using TestSupport::IsFifo;

namespace {

constexpr qint64 kSecurityId = 57;

// A start, then what it shows and holds: "box" lines, the settings, the templates and
// watchlists of the folder, the drawings' set-aside results and the peak memory.
void StartAndReport() {
  TestSupport::ScopedScriptedUi ui;
  AppContext app;
  app.Event_Open();
  TestSupport::ReportLine("settings", QString::fromStdString(app.Settings().Object().dump()));
  for (const auto& t : app.Templates())
    if (!t->System) TestSupport::ReportLine("template", t->FileName);
  for (const auto& w : app.Watchlists()) TestSupport::ReportLine("watchlist", w->Name);
  Security security;
  security.ID = kSecurityId;
  security.Close = {1.0};
  TrendlineList day, week, month;
  std::vector<WholeFile::SetAsideResult> drawings;
  app.DB()->LoadTrendlines(&security, day, week, month, &drawings);
  for (const auto& r : drawings) TestSupport::ReportLine("drawing", r.notRegular ? "not regular" : r.reason);
  for (const auto& m : ui->messages) TestSupport::ReportLine("box", m.title + "|" + m.text);
  TestSupport::ReportPeakMemory();
  // The watchlists read again, as after a change of them.
  ui->messages.clear();
  app.LoadWatchlists();
  for (const auto& m : ui->messages) TestSupport::ReportLine("reload box", m.title + "|" + m.text);
  // A setting changed after such a start is saved.
  app.Settings().Set("rsiperiod", 9);
  try {
    app.SaveSettings();
    TestSupport::ReportLine("saved", "yes");
  } catch (const std::exception& e) {
    TestSupport::ReportLine("saved", e.what());
  }
}

int StartChild() {
  TestSupport::LimitAddressSpace();
  StartAndReport();
  return 0;
}
const TestSupport::ChildEntry kStartChild("SpecialFilesStart", &StartChild);

QDir ProductFolder(const QTemporaryDir& home) {
  const QDir product(home.filePath("Halvorsk/Quorvant"));
  for (const char* folder : {"templates", "watchlists", "tlines"}) QDir().mkpath(product.filePath(folder));
  return product;
}

}  // namespace

// A pipe left as settings.dat, whose open would hold the start for ever: the start goes
// on with the default settings, names the pipe as left alone, and the next save puts a
// regular file in its place.
TEST(SpecialFiles, APipeAsTheSettingsStartsWithTheDefaults) {
  QTemporaryDir home;
  const QDir product = ProductFolder(home);
  const QString settings = product.filePath("settings.dat");
  ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("SpecialFilesStart", home.path());
  ASSERT_TRUE(run.ended) << "the start blocked";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Value("settings"), "{}");
  ASSERT_EQ(run.Values("box").size(), 1);
  const QString box = run.Value("box");
  EXPECT_TRUE(box.startsWith("Unusable File|")) << box.toStdString();
  EXPECT_TRUE(box.endsWith("This is not a regular file (a pipe, a socket or a device), so it is not read; the next "
                           "save puts a regular file in its place:\\nsettings.dat"))
      << box.toStdString();
  EXPECT_FALSE(QFileInfo::exists(settings + ".bad")) << "a pipe is never moved";
  EXPECT_EQ(run.Value("saved"), "yes");
  EXPECT_FALSE(IsFifo(settings));
  EXPECT_EQ(TestSupport::ReadFile(settings), R"({"rsiperiod":9})");
}

// Links to an endless device, as the layout, a template, a watchlist and a drawing file:
// each is named once and never read, and the start holds no more memory than an empty
// one (a read without end would take gigabytes in seconds). A save never writes through
// such a link.
TEST(SpecialFiles, LinksToAnEndlessDeviceAreNamedAndNeverRead) {
  QTemporaryDir emptyHome;
  ProductFolder(emptyHome);
  const TestSupport::ChildRun empty = TestSupport::RunBoundedChild("SpecialFilesStart", emptyHome.path());
  ASSERT_TRUE(empty.ended);
  ASSERT_TRUE(empty.Values("box").isEmpty()) << empty.Value("box").toStdString();

  QTemporaryDir home;
  const QDir product = ProductFolder(home);
  const QStringList links = {"chartlayout.dat", "templates/zero.kvs", "watchlists/zero1.wl",
                             "tlines/" + QString::number(kSecurityId) + ".tld", "settings.dat"};
  const QString zero = TestSupport::DeviceToLinkTo(home.path(), true);
  if (zero.isEmpty()) GTEST_SKIP() << "this user may not make a device";
  for (const QString& link : links) ASSERT_TRUE(QFile::link(zero, product.filePath(link))) << link.toStdString();
  TestSupport::WriteFile(product.filePath("templates/mine.kvs"), R"({"name":"Mine"})");
  TestSupport::WriteFile(product.filePath("watchlists/a1.wl"), R"({"name":"Alpha","watchlistid":0,"securities":[]})");
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("SpecialFilesStart", home.path());
  ASSERT_TRUE(run.ended) << "the start read without end";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Values("template"), QStringList{"mine.kvs"});
  EXPECT_EQ(run.Values("watchlist"), QStringList{"Alpha"});
  EXPECT_EQ(run.Values("drawing"), QStringList{"not regular"});
  ASSERT_EQ(run.Values("box").size(), 1) << "one box for the start";
  const QString box = run.Value("box");
  EXPECT_TRUE(box.contains("These are links to things that are not regular files, so they are not read, and saves "
                           "there are refused while they stay:"))
      << box.toStdString();
  for (const char* name : {"chartlayout.dat", "zero.kvs", "zero1.wl", "settings.dat"})
    EXPECT_TRUE(box.contains(name)) << name;
  const qint64 peak = run.Value("peak").toLongLong(), emptyPeak = empty.Value("peak").toLongLong();
  ASSERT_GT(emptyPeak, 0);
  EXPECT_LT(peak - emptyPeak, 100 * 1024) << "kB above an empty start";
  EXPECT_TRUE(run.Value("saved").contains("link to something that is not a regular file"))
      << run.Value("saved").toStdString();
  for (const QString& link : links) {
    SCOPED_TRACE(link.toStdString());
    EXPECT_EQ(QFileInfo(product.filePath(link)).symLinkTarget(), zero) << "left as it is";
    EXPECT_FALSE(QFileInfo::exists(product.filePath(link) + ".bad"));
  }
}

// A pipe, a socket or a device in the watchlist or the template folder is named once, in
// the start's box, as left where it is (no save goes to its name: a new file takes a free
// one), and stays as it was; a reload of the watchlists names none again. One at a system
// watchlist's name is named as one that the next update replaces, as it does. Set-aside
// names and dangling links are passed over without a word.
TEST(SpecialFiles, PipesSocketsAndDevicesInTheListFoldersAreNamedOnceAndLeftAlone) {
  struct Case {
    const char* folder;
    QStringList fifos, sockets, devices;
    QStringList passedOver;  // a pipe under a set-aside name, a dangling link
    QStringList updated;     // pipes at a system watchlist's name
  };
  const Case cases[] = {
      {"watchlists", {"p1.wl", "p2.wl"}, {"s1.wl"}, {"d1.wl"}, {"q1.wl.bad", "gone1.wl"}, {"3.swl"}},
      {"templates", {"pipe.kvs"}, {"sock.kvs"}, {"dev.kvs"}, {"old.kvs.bad", "gone.kvs"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    QTemporaryDir home;
    const QDir product = ProductFolder(home);
    const QDir folder(product.filePath(c.folder));
    TestSupport::WriteFile(product.filePath("templates/mine.kvs"), R"({"name":"Mine"})");
    TestSupport::WriteFile(product.filePath("watchlists/a1.wl"), R"({"name":"Alpha","watchlistid":0,"securities":[]})");
    // Each entry with its kind, as made.
    std::vector<std::pair<QString, mode_t>> made;
    for (const QString& name : c.fifos + c.updated) {
      ASSERT_TRUE(TestSupport::MakeFifo(folder.filePath(name)));
      made.emplace_back(name, S_IFIFO);
    }
    for (const QString& name : c.sockets) {
      if (QFile::encodeName(folder.filePath(name)).size() >= 108) {
        std::printf("note: no socket row, the temporary folder's path is too long for a socket\n");
        continue;
      }
      ASSERT_TRUE(TestSupport::MakeSocket(folder.filePath(name)));
      made.emplace_back(name, S_IFSOCK);
    }
    for (const QString& name : c.devices) {
      if (!TestSupport::MakeZeroDevice(folder.filePath(name))) {
        std::printf("note: no device row, this user may not make a device\n");
        continue;
      }
      made.emplace_back(name, S_IFCHR);
    }
    ASSERT_TRUE(TestSupport::MakeFifo(folder.filePath(c.passedOver[0])));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath(c.passedOver[1])));

    const TestSupport::ChildRun run = TestSupport::RunBoundedChild("SpecialFilesStart", home.path());
    ASSERT_TRUE(run.ended) << "the start blocked or read without end";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Values("template"), QStringList{"mine.kvs"});
    EXPECT_EQ(run.Values("watchlist"), QStringList{"Alpha"});
    ASSERT_EQ(run.Values("box").size(), 1) << "one box for the start";
    const QString box = run.Value("box");
    EXPECT_TRUE(box.startsWith(QStringLiteral("Unusable File|%1 files of the data folder").arg(made.size())))
        << box.toStdString();
    EXPECT_TRUE(box.contains("These are not regular files (pipes, sockets or devices), so they are left where they "
                             "are and not read:"))
        << box.toStdString();
    for (const QString& name : c.updated) {
      EXPECT_TRUE(box.contains(QStringLiteral("This is not a regular file (a pipe, a socket or a device), so it is not "
                                              "read; the next update of the data puts a regular file in its place:\\n"
                                              "%1/%2").arg(c.folder, name)))
          << box.toStdString();
    }
    EXPECT_TRUE(run.Values("reload box").isEmpty()) << run.Value("reload box").toStdString();
    for (const auto& [name, kind] : made) {
      SCOPED_TRACE(name.toStdString());
      EXPECT_EQ(box.count(QStringLiteral("\\n%1/%2").arg(c.folder, name)), 1) << box.toStdString();
      EXPECT_EQ(TestSupport::EntryKind(folder.filePath(name)), kind) << "left as it is";
      EXPECT_FALSE(QFileInfo::exists(folder.filePath(name) + ".bad"));
    }
    for (const QString& name : c.passedOver) EXPECT_FALSE(box.contains(name)) << name.toStdString();
    EXPECT_TRUE(IsFifo(folder.filePath(c.passedOver[0])));
    EXPECT_TRUE(QFileInfo(folder.filePath(c.passedOver[1])).isSymLink());
  }
}

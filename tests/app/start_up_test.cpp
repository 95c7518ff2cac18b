#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <future>
#include <memory>

#include "app/app_context.h"
#include "app/delete_watchlist_item.h"
#include "app/json_file.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "app/unhandled_error.h"
#include "platform/folders.h"
#include "scan/data_groups.h"
#include "scan/scan_history.h"
#include "support/base/bounded_child.h"
#include "support/base/scripted_ui.h"
#include "data_home.h"

using namespace Quorvant;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

const char* kFolders[] = {"templates", "tlines",    "grulers",   "notes",    "watchlists",
                          "slhistory", "aehistory", "tthistory", "smhistory", "data"};

std::string LayoutText(const ChartItemList& items) { return ChartItemsToJson(items).dump(); }

const std::string kDefaultLayout =
    R"([{"chart":"candlesticks","height":0.28},{"chart":"rqc1","height":0.09},)"
    R"({"chart":"heikinashi","height":0.18},{"chart":"rsi","height":0.1},{"chart":"rmi","height":0.1},)"
    R"({"chart":"stochastic","height":0.1},{"chart":"rqoscillator","height":0.1},)"
    R"({"chart":"volume","height":0.05}])";

// A pane list of n panes, as a layout file holds it.
QByteArray Panes(int n) {
  QByteArray text = "[";
  for (int i = 0; i < n; ++i) text += QByteArray(i ? "," : "") + R"({"chart":"rsi","height":1})";
  return text + "]";
}

}  // namespace

TEST(StartUp, FirstStartBuildsTheTreeAndWritesNoFileOfItsOwn) {
  TestSupport::ScopedDataHome home;
  AppContext app;
  app.Event_Open();
  const QDir product(home.Product());
  for (const char* folder : kFolders) EXPECT_TRUE(QFileInfo(product.filePath(folder)).isDir()) << folder;
  for (const char* file : {"settings.dat", "chartlayout.dat", "viewann.dat"})
    EXPECT_FALSE(QFileInfo::exists(product.filePath(file))) << file;
  EXPECT_EQ(app.DataFolder(), product.filePath("data"));
  EXPECT_EQ(app.ProductFolder(), home.Product());
  EXPECT_TRUE(app.Settings().Object().empty());
  EXPECT_EQ(LayoutText(*app.ChartLayout()), kDefaultLayout);
  EXPECT_EQ(LayoutText(*app.DefaultTemplate()), kDefaultLayout);
  EXPECT_TRUE(app.ViewedAnnouncements().empty());
  EXPECT_FALSE(app.Announcements().has_value());

  // The layout is a copy: changing it leaves the default alone.
  (*app.ChartLayout())[0]->Height = 0.5;
  app.ChartLayout()->pop_back();
  EXPECT_EQ(LayoutText(*app.DefaultTemplate()), kDefaultLayout);
}

TEST(StartUp, MissingUserDataFolderIsCreated) {
  TestSupport::ScopedDataHome home;
  const QString nested = home.Root().filePath("no/such/share");
  qputenv("XDG_DATA_HOME", nested.toLocal8Bit());
  AppContext app;
  app.Event_Open();
  EXPECT_TRUE(QFileInfo(QDir(nested).filePath("Halvorsk/Quorvant/data")).isDir());
}

TEST(StartUp, SecondStartReadsBackWhatTheFirstWrote) {
  TestSupport::ScopedDataHome home;
  {
    AppContext first;
    first.Event_Open();
    first.Settings().Set("rsiperiod", 9);
    first.Settings().Set("devmode", true);
    first.SaveSettings();
    first.ChartLayout() = ChartItemsFromJson(Platform::Json::parse(R"([{"chart":"rsi","height":1}])"));
    first.SaveChartLayout();
    first.ViewedAnnouncements()["_12"] = true;
    first.ViewedAnnouncements()["_40"] = true;
    first.SaveViewedAnnouncements();
  }
  Platform::Settings::Get().Reset();
  AppContext second;
  second.Event_Open();
  EXPECT_EQ(second.Settings().LookupInt("rsiperiod", 0), 9);
  EXPECT_TRUE(second.Settings().LookupBool("devmode", false));
  EXPECT_EQ(LayoutText(*second.ChartLayout()), R"([{"chart":"rsi","height":1.0}])");
  EXPECT_EQ(second.ViewedAnnouncements().dump(), R"({"_12":true,"_40":true})");
}

TEST(StartUp, SettingsAreWrittenAsCompactJson) {
  TestSupport::ScopedDataHome home;
  AppContext app;
  app.Event_Open();
  app.Settings().Set("rsiperiod", 9);
  app.Settings().Set("devmode", true);
  app.SaveSettings();
  const QByteArray text = ReadFile(app.SettingsFile());
  EXPECT_EQ(text, QByteArray(R"({"rsiperiod":9,"devmode":true})"));
  EXPECT_EQ(text.size(), 30);
  app.Settings().Remove("devmode");
  app.SaveSettings();
  EXPECT_EQ(ReadFile(app.SettingsFile()), QByteArray(R"({"rsiperiod":9})"));
  const QStringList files = QDir(app.ProductFolder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files, QStringList({"import.dat", "quorvant.lock", "settings.dat"})) << "no temporary file is left behind";
}

TEST(StartUp, FilesThatDoNotParse) {
  struct Case {
    const char* name;
    const char* file;
    QByteArray text;
    bool setAside;  // moved to <file>.bad and named in the box; the default is used
  } cases[] = {
      {"settings not JSON", "settings.dat", "{rsiperiod", true},
      {"chart layout not JSON", "chartlayout.dat", "[{", true},
      {"settings blank", "settings.dat", "  \n", false},
      {"viewed announcements not JSON", "viewann.dat", "nonsense", true},
      {"viewed announcements empty", "viewann.dat", "", false},
      {"viewed announcements not an object", "viewann.dat", "[12]", true},
      {"settings cut short", "settings.dat", R"({"rsiperiod":)", true},
      {"settings not UTF-8", "settings.dat", "{\"rsiperiod\":\"\xff\xfe\"}", true},
      {"settings nested past the bound", "settings.dat", "{\"a\":" + QByteArray(200, '[') + QByteArray(200, ']') + "}",
       true},
      {"settings number too large", "settings.dat", R"({"rsiperiod":1e400})", true},
      {"chart layout cut short", "chartlayout.dat", R"([{"chart":"rsi","height":)", true},
      {"chart layout not UTF-8", "chartlayout.dat", "[{\"chart\":\"\xc3\"}]", true},
      {"chart layout number too large", "chartlayout.dat", R"([{"chart":"rsi","height":1e400}])", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QDir product(home.Product());
    WriteFile(product.filePath(c.file), c.text);
    WriteFile(product.filePath("templates/mine.kvs"), R"({"name":"Mine"})");
    AppContext app;
    EXPECT_NO_THROW(app.Event_Open());
    EXPECT_TRUE(app.Settings().Object().empty());
    EXPECT_EQ(LayoutText(*app.ChartLayout()), kDefaultLayout);
    EXPECT_TRUE(app.ViewedAnnouncements().empty());
    EXPECT_EQ(app.Templates().back()->Name, "Mine") << "the rest of the start runs";
    if (c.setAside) {
      EXPECT_FALSE(QFileInfo::exists(product.filePath(c.file)));
      EXPECT_EQ(ReadFile(product.filePath(c.file) + ".bad"), c.text) << "the bytes as they were";
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].title, "Unusable File");
      EXPECT_TRUE(ui->messages[0].text.contains(QString(c.file) + ".bad")) << ui->messages[0].text.toStdString();
    } else {
      EXPECT_EQ(ReadFile(product.filePath(c.file)), c.text) << "the file is left as it is";
      EXPECT_TRUE(ui->messages.empty());
    }
  }
}

TEST(StartUp, LayoutThatIsNotAnArrayGivesTheDefault) {
  TestSupport::ScopedDataHome home;
  WriteFile(QDir(home.Product()).filePath("chartlayout.dat"), R"({"chart":"rsi"})");
  AppContext app;
  app.Event_Open();
  EXPECT_EQ(LayoutText(*app.ChartLayout()), kDefaultLayout);
}

// A file of the right syntax but the wrong shape is kept beside itself before the default
// that replaces it in memory is saved over it, and the start says so once.
TEST(StartUp, FilesOfTheWrongShapeAreKeptAsBadAndNamedOnce) {
  struct Case {
    const char* name;
    const char* file;
    QByteArray text;
  } cases[] = {
      {"settings an array", "settings.dat", "[1,2]"},
      {"settings a text", "settings.dat", R"("rsiperiod")"},
      {"layout an object", "chartlayout.dat", R"({"chart":"rsi"})"},
      {"layout with a pane of no chart", "chartlayout.dat", R"([{"chart":"rsi","height":1},{"height":1}])"},
      {"layout with a text height", "chartlayout.dat", R"([{"chart":"rsi","height":"big"}])"},
      {"layout of 1,001 panes", "chartlayout.dat", Panes(1001)},
      {"layout of a million panes", "chartlayout.dat", Panes(1'000'000)},
      {"viewed announcements an array", "viewann.dat", "[12]"},
      {"viewed announcements not JSON", "viewann.dat", "nonsense"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QDir product(home.Product());
    WriteFile(product.filePath(c.file), c.text);
    AppContext app;
    app.Event_Open();
    EXPECT_TRUE(app.Settings().Object().empty());
    EXPECT_EQ(LayoutText(*app.ChartLayout()), kDefaultLayout);
    EXPECT_TRUE(app.ViewedAnnouncements().empty());
    EXPECT_EQ(ReadFile(product.filePath(c.file) + ".bad"), c.text);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "Unusable File");
    EXPECT_TRUE(ui->messages[0].text.endsWith("moved, unchanged, to:\n" + QString(c.file) + ".bad"))
        << ui->messages[0].text.toStdString();
    app.SaveSettings();
    app.SaveChartLayout();
    app.SaveViewedAnnouncements();
    EXPECT_EQ(ReadFile(product.filePath(c.file) + ".bad"), c.text);

    AppContext again;
    again.Event_Open();
    EXPECT_EQ(ui->messages.size(), 1u) << "the saved file reads whole";
  }

  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product(home.Product());
  WriteFile(product.filePath("settings.dat"), "7");
  WriteFile(product.filePath("chartlayout.dat"), "{}");
  WriteFile(product.filePath("viewann.dat"), "[]");
  AppContext app;
  app.Event_Open();
  ASSERT_EQ(ui->messages.size(), 1u) << "one message for all";
  EXPECT_EQ(ui->messages[0].text.count(".bad"), 3);
}

// Layouts and templates of up to 1,000 panes are used; a template of more is set aside
// with the files of the start and named in the same box.
TEST(StartUp, PaneListsOfMoreThanAThousandPanesAreUnusable) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product(home.Product());
  WriteFile(product.filePath("chartlayout.dat"), Panes(1000));
  const QByteArray huge = R"({"name":"Huge","layout":)" + Panes(1001) + "}";
  WriteFile(product.filePath("templates/huge.kvs"), huge);
  WriteFile(product.filePath("templates/wide.kvs"), R"({"name":"Wide","layout":)" + Panes(1000) + "}");
  AppContext app;
  app.Event_Open();
  EXPECT_EQ(app.ChartLayout()->size(), 1000u);
  EXPECT_EQ(app.Templates().back()->Name, "Wide");
  EXPECT_EQ(app.Templates().back()->Layout->size(), 1000u);
  for (const auto& t : app.Templates()) EXPECT_NE(t->Name, "Huge");
  EXPECT_FALSE(QFileInfo::exists(product.filePath("templates/huge.kvs")));
  EXPECT_EQ(ReadFile(product.filePath("templates/huge.kvs.bad")), huge);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Unusable File");
  EXPECT_TRUE(ui->messages[0].text.contains("huge.kvs.bad")) << ui->messages[0].text.toStdString();
}

// A staged name of a save (WholeFile::IsStagedName), by a number of its own.
QString Staged(int n) { return QStringLiteral(".quorvant-save-%1").arg(n, 16, 10, QChar(u'0')); }

// A save stopped part-way leaves at most its staged file, in the folder of the file it was
// to replace; the start removes those and nothing else: in the price folder once the main
// window has painted, or at the first save there before that.
TEST(StartUp, LeftoversOfInterruptedSavesAreRemoved) {
  struct Way {
    const char* name;
    std::function<void(const QDir&)> after;
  };
  const Way ways[] = {
      {"the first save", [](const QDir& product) { ASSERT_TRUE(WholeFile::Write(product.filePath("data/8.dat"), "y")); }},
      {"the main window painted",
       [](const QDir&) {
         WholeFile::StartLaterCleanUp();
         WholeFile::WaitForCleanUp();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TestSupport::ScopedDataHome home;
    const QDir product(home.Product());
    const QStringList existing = {"settings.dat", "watchlists/a1.wl", "data/7.dat", "tlines/57.tld",
                                  "aehistory/run.json", "tlines/sub/57.tld"};
    const QByteArray kept = R"({"name":"Kept","securities":[]})";
    for (const QString& file : existing) WriteFile(product.filePath(file), kept);
    const QStringList leftovers = {Staged(1), "watchlists/" + Staged(2), "tlines/" + Staged(3),
                                   "aehistory/" + Staged(4)};
    const QString priceLeftover = "data/" + Staged(5);
    const QStringList others = {"settings.dat.bad",     "settings.dat.Xy12Zq", "orphan.dat.abc123",
                                "data/7.dat.AAAAAA",    "tlines/sub/" + Staged(6), "watchlists/a1.wl.del",
                                "notes/x.ntd.abcdef"};
    for (const QString& file : leftovers + others + QStringList{priceLeftover}) WriteFile(product.filePath(file), "x");
    // Not a first start: the earlier product's data is imported already, which writes.
    WriteFile(product.filePath("import.dat"), "true");
    AppContext app;
    app.Event_Open();
    for (const QString& file : leftovers) EXPECT_FALSE(QFileInfo::exists(product.filePath(file))) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(product.filePath(priceLeftover))) << "the price folder's clean-up is put off";
    way.after(product);
    EXPECT_FALSE(QFileInfo::exists(product.filePath(priceLeftover)));
    for (const QString& file : existing) EXPECT_EQ(ReadFile(product.filePath(file)), kept) << file.toStdString();
    for (const QString& file : leftovers) EXPECT_FALSE(QFileInfo::exists(product.filePath(file))) << file.toStdString();
    for (const QString& file : others) EXPECT_TRUE(QFileInfo::exists(product.filePath(file))) << file.toStdString();
  }
}

// The start removes a regular file of a staged name in each folder the program saves into,
// alone or beside the file its save was to replace, and nothing else: no name a person
// gives a copy of a file (".backup", ".before"), no copy the program set aside or retired
// (".bad100", ".del100"), no staged name of another form (a name and six letters or
// digits), no name near the staged form, and no link or folder of the staged form.
TEST(StartUp, OnlyTheStagedFilesOfSavesAreRemoved) {
  const QString stamp = "20240101080000";
  const struct {
    QString file;
    bool removed;
  } cases[] = {
      {Staged(1), true},
      {"templates/" + Staged(2), true},
      {"tlines/" + Staged(3), true},
      {"grulers/" + Staged(4), true},
      {"notes/" + Staged(5), true},
      {"watchlists/" + Staged(6), true},
      {"slhistory/" + Staged(7), true},
      {"aehistory/" + Staged(8), true},
      {"tthistory/" + Staged(9), true},
      {"smhistory/" + Staged(10), true},
      {"data/" + Staged(11), true},
      {".quorvant-save-abcdefghijklmnop", true},
      {"settings.dat.backup", false},
      {"chartlayout.dat.before", false},
      {"viewann.dat.hidden", false},
      {"settings.dat.copy01", false},
      {"settings.dat.Xy12Zq", false},
      {"user.db.q1w2e3", false},
      {"settings.dat.bad", false},
      {"settings.dat.bad2", false},
      {"settings.dat.bad100", false},
      {"templates/old.kvs.Backup", false},
      {"templates/mytem1.kvs.AbCdEf", false},
      {"templates/mytem1.kvs.bad100", false},
      {"watchlists/x.wl.backup", false},
      {"watchlists/a.wl.bad100", false},
      {"watchlists/x.wl.del", false},
      {"watchlists/x.wl.del2", false},
      {"watchlists/x.wl.del100", false},
      {"watchlists/3.swl.qwe123", false},
      {"notes/1.ntd.before", false},
      {"tlines/57.tld.000000", false},
      {"grulers/0.grd.cccccc", false},
      {"aehistory/" + stamp + ".aer.backup", false},
      {"aehistory/" + stamp + ".aer.Ab12Cd", false},
      {"slhistory/" + stamp + ".exchg.xY34zW", false},
      {"data/7.dat.AAAAAA", false},
      {"data/7.dat.bad100", false},
      {"data/sub/" + Staged(12), false},
      {".quorvant-save-0123456789abcde", false},
      {".quorvant-save-0123456789abcdef0", false},
      {".quorvant-save-0123456789ABCDEF", false},
      {".quorvant-save-0123456789abcdef.bad", false},
      {"quorvant-save-0123456789abcdef", false},
      {".quorvant-save--123456789abcdef", false},
  };
  TestSupport::ScopedDataHome home;
  const QDir product(home.Product());
  // A template that stays is read as one; the loader would set aside any other text.
  for (const auto& c : cases)
    WriteFile(product.filePath(c.file), c.file.startsWith("templates/") ? R"({"name":"Left"})" : "x");
  // Beside the file a save was to replace, and entries of the staged form that are no
  // regular files.
  WriteFile(product.filePath("settings.dat"), "{}");
  WriteFile(product.filePath(Staged(13)), "{\"rsiperiod\":21}");
  QDir().mkpath(product.filePath(Staged(14)));
  ASSERT_TRUE(QFile::link(product.filePath("settings.dat"), product.filePath(Staged(15))));
  ASSERT_TRUE(QFile::link(product.filePath("gone"), product.filePath("watchlists/" + Staged(16))));
  AppContext app;
  app.Event_Open();
  WholeFile::StartLaterCleanUp();
  WholeFile::WaitForCleanUp();
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo::exists(product.filePath(c.file)), !c.removed) << c.file.toStdString();
  EXPECT_FALSE(QFileInfo::exists(product.filePath(Staged(13))));
  EXPECT_TRUE(QFileInfo::exists(product.filePath("settings.dat")));
  EXPECT_TRUE(QFileInfo(product.filePath(Staged(14))).isDir());
  EXPECT_TRUE(QFileInfo(product.filePath(Staged(15))).isSymLink());
  EXPECT_TRUE(QFileInfo(product.filePath("watchlists/" + Staged(16))).isSymLink());
}

constexpr const char* kNamedStagingVariable = "QUORVANT_NAMED_STAGING";
constexpr int kStoppedAtTheStep = 7;

// Saves settings.dat of the data folder and ends at once at the first step of the save:
// once its staged file has a name, before that takes the file's.
int StoppedSaveChild() {
  WholeFile::SetUnnamedStaging(!qEnvironmentVariableIsSet(kNamedStagingVariable));
  WholeFile::SetStepHook([] { _exit(kStoppedAtTheStep); });
  return WholeFile::Write(Platform::ProductFolder().filePath("settings.dat"), R"({"rsiperiod":9})") ? 0 : 1;
}
const TestSupport::ChildEntry kStoppedSaveChild("StoppedSave", &StoppedSaveChild);

// A save stopped between the naming of its staged file and its taking the file's place
// leaves the old bytes and one file more, of a staged name, which the next start removes
// and nothing else; a new file staged unnamed is linked straight to its name, and a stop
// cannot come between.
TEST(StartUp, AStoppedSaveLeavesOnlyTheStagedFileThatTheStartRemoves) {
  const struct {
    const char* name;
    bool named, replaces;
  } cases[] = {
      {"unnamed, replacing", false, true},
      {"named, replacing", true, true},
      {"named, new", true, false},
      {"unnamed, new", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    const QDir product(home.Product());
    const QByteArray old = R"({"rsiperiod":21})";
    for (const char* file : {"chartlayout.dat.backup", "settings.dat.before", "settings.dat.Xy12Zq", "import.dat"})
      WriteFile(product.filePath(file), "true");
    if (c.replaces) WriteFile(product.filePath("settings.dat"), old);
    const QStringList before = product.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (c.named) qputenv(kNamedStagingVariable, "1");
    const TestSupport::ChildRun run = TestSupport::RunBoundedChild("StoppedSave", home.Root().path());
    qunsetenv(kNamedStagingVariable);
    ASSERT_TRUE(run.ended);
    const bool stopped = c.named || c.replaces;
    ASSERT_EQ(run.exitCode, stopped ? kStoppedAtTheStep : 0);
    QStringList after = product.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (stopped) {
      EXPECT_EQ(ReadFile(product.filePath("settings.dat")), c.replaces ? old : QByteArray());
      QStringList added;
      for (const QString& name : after)
        if (!before.contains(name)) added << name;
      ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
      EXPECT_TRUE(WholeFile::IsStagedName(added.front())) << added.front().toStdString();
      EXPECT_EQ(ReadFile(product.filePath(added.front())), R"({"rsiperiod":9})");
      AppContext app;
      app.Event_Open();
      after = product.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      after.removeAll(added.front());
      EXPECT_FALSE(QFileInfo::exists(product.filePath(added.front())));
    } else {
      EXPECT_EQ(ReadFile(product.filePath("settings.dat")), R"({"rsiperiod":9})");
    }
    for (const QString& name : before) EXPECT_TRUE(after.contains(name)) << name.toStdString();
    for (const char* file : {"chartlayout.dat.backup", "settings.dat.before", "settings.dat.Xy12Zq"})
      EXPECT_EQ(ReadFile(product.filePath(file)), "true") << file;
  }
}

TEST(StartUp, FailedSaveReachesTheCallerAndKeepsMemory) {
  TestSupport::ScopedDataHome home;
  AppContext app;
  app.Event_Open();
  QDir().mkpath(app.ChartLayoutFile());  // a folder where the file should go
  app.ChartLayout()->pop_back();
  EXPECT_THROW(app.SaveChartLayout(), std::runtime_error);
  EXPECT_EQ(app.ChartLayout()->size(), 7u);
  EXPECT_TRUE(QFileInfo(app.ChartLayoutFile()).isDir());
}

TEST(StartUp, ImportedFilesAreTheOnesThisStartUses) {
  TestSupport::ScopedDataHome home;
  const QDir korvasi(home.Korvasi());
  WriteFile(korvasi.filePath("settings.dat"), R"({"rsiperiod":21})");
  WriteFile(korvasi.filePath("chartlayout.dat"), R"([{"chart":"volume","height":1}])");
  WriteFile(korvasi.filePath("viewann.dat"), R"({"_7":true})");
  WriteFile(korvasi.filePath("templates/old.kvs"), R"({"name":"Old","layout":[]})");
  AppContext app;
  app.Event_Open();
  EXPECT_EQ(app.Settings().LookupInt("rsiperiod", 0), 21);
  EXPECT_EQ(LayoutText(*app.ChartLayout()), R"([{"chart":"volume","height":1.0}])");
  EXPECT_EQ(app.ViewedAnnouncements().dump(), R"({"_7":true})");
  EXPECT_EQ(app.Templates().back()->Name, "Old");
}

// A save started with the settings as they are writes them so, whatever changes after the
// start; it fails as SaveSettings does, through its future.
TEST(StartUp, AStartedSettingsSaveWritesTheSettingsAsAtItsStart) {
  TestSupport::ScopedDataHome home;
  AppContext app;
  app.Event_Open();
  app.Settings().Set("rsiperiod", 9);
  std::future<void> saved = app.StartSettingsSave();
  app.Settings().Set("rsiperiod", 14);
  saved.get();
  EXPECT_EQ(ReadFile(app.SettingsFile()), QByteArray(R"({"rsiperiod":9})"));
  const QStringList files = QDir(app.ProductFolder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files, QStringList({"import.dat", "quorvant.lock", "settings.dat"})) << "no temporary file is left behind";

  AppContext unset;
  EXPECT_THROW(unset.StartSettingsSave().get(), std::logic_error);
  EXPECT_FALSE(QFileInfo::exists("settings.dat"));
}

// Each scanner keeps a tick per watchlist name, never removed: long names can make a
// settings.dat past what the start reads, which the next start would set aside with
// every setting. Such a save is refused, in a window's save and in one started on a
// thread: the old file stays, a window's failed save is told once, and the started one
// fails through its future for its caller to tell.
TEST(StartUp, SettingsPastWhatTheStartReadsAreRefusedAndTheOldFileStays) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  auto app = std::make_unique<AppContext>();
  app->Event_Open();
  app->Settings().Set("rsiperiod", 9);
  app->SaveSettings();
  const QByteArray before = ReadFile(app->SettingsFile());
  // Watchlists named at the name field's limit of 32,767 characters, each ticked.
  std::vector<DataGroup> groups;
  constexpr int kNameLength = 32767;
  for (qint64 i = 0; i * kNameLength <= WholeFile::kOwnFileBound; ++i) {
    auto list = std::make_shared<Watchlist>();
    list->Name = QString::number(i).leftJustified(kNameLength, u'w');
    groups.push_back({Platform::Json(), list, true});
  }
  WriteDataGroupTicks(groups, DataGroupChecks(app->Settings(), "spotlightchecks"));

  EXPECT_FALSE(app->SaveReported(&AppContext::SaveSettings));
  EXPECT_EQ(ReadFile(app->SettingsFile()), before);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "File Error");
  EXPECT_TRUE(ui->messages[0].text.endsWith(QDir::toNativeSeparators(app->SettingsFile())))
      << ui->messages[0].text.toStdString();
  EXPECT_TRUE(ui->messages[0].explanation.startsWith("It would be too large to read back"))
      << ui->messages[0].explanation.toStdString();
  EXPECT_TRUE(ui->messages[0].explanation.endsWith("The file is left as it was."));

  std::future<void> started = app->StartSettingsSave();
  try {
    started.get();
    ADD_FAILURE() << "the started save went through";
  } catch (const FileWriteError& error) {
    EXPECT_TRUE(error.Failure().tooLarge);
    EXPECT_EQ(error.Failure().path, app->SettingsFile());
  }
  EXPECT_EQ(ReadFile(app->SettingsFile()), before);
  EXPECT_EQ(ui->messages.size(), 1u);
  const QStringList files = QDir(app->ProductFolder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files, QStringList({"import.dat", "quorvant.lock", "settings.dat"})) << "nothing staged";

  // The next start reads the settings as they were saved last, with no box.
  app.reset();
  AppContext next;
  next.Event_Open();
  EXPECT_EQ(next.Settings().LookupInt("rsiperiod", 0), 9);
  EXPECT_EQ(ui->messages.size(), 1u);
}

TEST(StartUp, NothingIsWrittenBeforeTheFoldersAreKnown) {
  AppContext app;
  EXPECT_EQ(LayoutText(*app.ChartLayout()), kDefaultLayout);
  EXPECT_EQ(LayoutText(*app.DefaultTemplate()), kDefaultLayout);
  EXPECT_NE(app.ChartLayout(), app.DefaultTemplate());
  EXPECT_THROW(app.SaveSettings(), std::logic_error);
  EXPECT_FALSE(QFileInfo::exists("settings.dat"));
}

TEST(StartUp, VersionNumbers) {
  EXPECT_EQ(AppContext::MajorVersion(), 4);
  EXPECT_EQ(AppContext::MinorVersion(), 7);
  EXPECT_EQ(AppContext::BugVersion(), 5);
}

// Settings that do not parse are set aside with one box, and the start goes on.
TEST(StartUp, UnparsableSettingsDoNotEndTheStart) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product(home.Product());
  WriteFile(product.filePath("settings.dat"), "{oops");
  AppContext app;
  bool failed = false;
  DeliverGuarded(
      [&] {
        app.Event_Open();
        return true;
      },
      failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Unusable File");
  EXPECT_EQ(ui->messages[0].text,
            "A file of the data folder could not be used, so Quorvant goes on with its default in its place.\n\n"
            "The contents were moved, unchanged, to:\nsettings.dat.bad");
  EXPECT_EQ(ReadFile(product.filePath("settings.dat.bad")), "{oops");
  app.Settings().Set("rsiperiod", 9);
  app.SaveSettings();
  EXPECT_EQ(ReadFile(product.filePath("settings.dat")), R"({"rsiperiod":9})") << "a fresh file under the old name";
  EXPECT_EQ(ReadFile(product.filePath("settings.dat.bad")), "{oops");
}

TEST(StartUp, OpensTheStoresAndLoadsWatchlistsSystemFirst) {
  TestSupport::ScopedDataHome home;
  const QDir lists(QDir(home.Product()).filePath("watchlists"));
  WriteFile(lists.filePath("7.swl"), R"({"name":"Top","watchlistid":7,"securities":[]})");
  WriteFile(lists.filePath("a1.wl"), R"({"name":"R&D","watchlistid":0,"securities":[{"securityid":5,"shares":2}]})");
  WriteFile(lists.filePath("b1.wl"), "");  // unreadable: skipped with a message
  WriteFile(lists.filePath("c1.wl.del"), R"({"name":"Parked","watchlistid":3,"securities":[]})");
  TestSupport::ScopedScriptedUi ui;
  AppContext app;
  app.Event_Open();
  ASSERT_TRUE(app.DataDriver());
  ASSERT_TRUE(app.DB());
  EXPECT_TRUE(QFileInfo::exists(QDir(home.Product()).filePath("data/securities.db")));
  ASSERT_EQ(app.Watchlists().size(), 2u);
  EXPECT_TRUE(app.Watchlists()[0]->System);
  EXPECT_EQ(app.Watchlists()[1]->Name, "R&D");
  // The catalogue is empty, so the entry of an unknown security is kept.
  EXPECT_EQ(app.Watchlists()[1]->Securities.size(), 1u);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.contains("b1.wl") || ui->messages[0].explanation.contains("b1.wl"));
  const QList<QAction*> entries = DataDeleteWatchlist()->actions();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->text(), "R&&D");
}

// Templates and watchlists that cannot be used are moved aside when the start reads them
// and named with the start's other such files in one box; set-aside names are not read.
TEST(StartUp, BrokenTemplatesAndWatchlistsAreSetAsideInOneBox) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product(home.Product());
  const std::vector<std::pair<QString, QByteArray>> broken = {
      {"settings.dat", "{x"},          {"templates/bad.kvs", "{not json"}, {"templates/list.kvs", "[1]"},
      {"watchlists/b1.wl", "{\"name\""}, {"watchlists/c1.wl", ""},           {"watchlists/7.swl", R"({"name":"Top",)"},
  };
  for (const auto& [file, text] : broken) WriteFile(product.filePath(file), text);
  WriteFile(product.filePath("templates/mine.kvs"), R"({"name":"Mine"})");
  WriteFile(product.filePath("templates/old.kvs.bad"), R"({"name":"Old"})");
  WriteFile(product.filePath("templates/old.kvs.bad2"), R"({"name":"Older"})");
  WriteFile(product.filePath("watchlists/a1.wl"), R"({"name":"Alpha","watchlistid":0,"securities":[]})");
  AppContext app;
  app.Event_Open();
  for (const auto& [file, text] : broken) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_FALSE(QFileInfo::exists(product.filePath(file)));
    EXPECT_EQ(ReadFile(product.filePath(file + ".bad")), text);
  }
  QStringList folderTemplates;
  for (const auto& t : app.Templates())
    if (!t->System) folderTemplates << t->FileName;
  EXPECT_EQ(folderTemplates, QStringList({"mine.kvs"})) << "set-aside names are never read";
  ASSERT_EQ(app.Watchlists().size(), 1u);
  EXPECT_EQ(app.Watchlists()[0]->Name, "Alpha");

  ASSERT_EQ(ui->messages.size(), 1u) << "one box for the whole start";
  const QString text = ui->messages[0].text;
  EXPECT_TRUE(text.startsWith("6 files of the data folder could not be used")) << text.toStdString();
  EXPECT_TRUE(text.contains("settings.dat.bad\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\n\u2026 and 1 more.")) << "the first five and a count";

  AppContext again;
  again.Event_Open();
  EXPECT_EQ(ui->messages.size(), 1u) << "a file set aside is named once";
}

// A file whose move fails stays where it is, the box gives the system's reason, and
// nothing writes over it in this run.
TEST(StartUp, AFileThatCannotBeMovedStaysAndIsNotWrittenOver) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product(home.Product());
  // The longest name a folder entry can take: with ".bad" added it is too long.
  const QString file = product.filePath("watchlists/" + QString(252, 'w') + ".wl");
  WriteFile(file, "{not json");
  AppContext app;
  app.Event_Open();
  EXPECT_TRUE(app.Watchlists().empty());
  EXPECT_EQ(ReadFile(file), "{not json");
  ASSERT_EQ(ui->messages.size(), 1u);
  const QString text = ui->messages[0].text;
  EXPECT_TRUE(text.contains("could not be moved and is left as it is")) << text.toStdString();
  EXPECT_TRUE(text.contains("File name too long: watchlists" + QString(QDir::separator()) + "www"))
      << text.toStdString();
  EXPECT_LT(text.size(), 400) << "the long name is cut";

  Watchlist list;
  list.Name = "Over";
  EXPECT_FALSE(list.Save(file));
  EXPECT_EQ(ReadFile(file), "{not json");
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].title, "File Error");
  app.LoadWatchlists();
  EXPECT_EQ(ui->messages.size(), 2u) << "named once in the run";
}

// A watchlist file that reads as JSON but holds no watchlist (not an object, a name that
// is no text, securities that are no array) loads as no row: it is set aside and named
// once like a file that does not parse. A name of "" (the data service gives such names)
// or a number is a watchlist's name.
TEST(StartUp, WatchlistFilesOfTheWrongShapeAreSetAside) {
  const struct {
    const char* name;
    QByteArray text;
    const char* loadsAs;  // nullptr: set aside
  } cases[] = {
      {"an array", "[1,2,3]", nullptr},
      {"a text", R"("Alpha")", nullptr},
      {"a number", "7", nullptr},
      {"a name that is an object", R"({"name":{"a":1},"watchlistid":0,"securities":[]})", nullptr},
      {"a name that is null", R"({"name":null,"watchlistid":0,"securities":[]})", nullptr},
      {"securities that are an object", R"({"name":"W","watchlistid":0,"securities":{"securityid":5}})", nullptr},
      {"securities that are a number, after a bad id",
       R"({"name":"W","watchlistid":"x","securities":5})", nullptr},
      {"the service's empty name", R"({"name":"","watchlistid":4,"securities":[]})", ""},
      {"a number as the name", R"({"name":12,"watchlistid":0,"securities":[]})", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QString file = QDir(home.Product()).filePath("watchlists/w1.wl");
    WriteFile(file, c.text);
    AppContext app;
    app.Event_Open();
    if (c.loadsAs) {
      ASSERT_EQ(app.Watchlists().size(), 1u);
      EXPECT_EQ(app.Watchlists()[0]->Name, c.loadsAs);
      EXPECT_TRUE(ui->messages.empty());
      EXPECT_EQ(ReadFile(file), c.text);
      continue;
    }
    EXPECT_TRUE(app.Watchlists().empty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(ReadFile(file + ".bad"), c.text) << "the bytes as they were";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "Unusable File");
    EXPECT_TRUE(ui->messages[0].text.endsWith("moved, unchanged, to:\nwatchlists" + QString(QDir::separator()) +
                                              "w1.wl.bad"))
        << ui->messages[0].text.toStdString();
    app.LoadWatchlists();
    AppContext again;
    again.Event_Open();
    EXPECT_EQ(ui->messages.size(), 1u) << "named once";
  }
}

// Each scanner's history as a stopped save or prune left it: the start leaves no companion
// without its report, no staged file and at most ten runs; a report saved without its
// companion stays, and so does a file of another name (a report's name and six letters).
TEST(StartUp, TheStartRepairsEveryScannersHistory) {
  const std::pair<const char*, const ScanHistoryFormat&> histories[] = {{"aehistory", kVoderovIzavarHistory},
                                                                       {"slhistory", kSpotlightHistory},
                                                                       {"smhistory", kSwingMovesHistory},
                                                                       {"tthistory", kTrendTriggersHistory}};
  TestSupport::ScopedDataHome home;
  const QDir product(home.Product());
  for (const auto& [folder, format] : histories) {
    const QDir dir(product.filePath(folder));
    for (int day = 1; day <= 12; ++day) {
      const QString stamp = QStringLiteral("202401%1").arg(day, 2, 10, QLatin1Char('0')) + "080000";
      WriteFile(dir.filePath(stamp + format.reportExtension), "[]");
      if (day != 12) WriteFile(dir.filePath(stamp + ".exchg"), "EXA");
    }
    WriteFile(dir.filePath("20240120080000.exchg"), "lone");
    WriteFile(dir.filePath(Staged(21)), "[]");
    WriteFile(dir.filePath("20240121080000" + format.reportExtension + ".aB3dE6"), "[]");
    WriteFile(dir.filePath("notes.txt"), "kept");
  }
  AppContext app;
  app.Event_Open();
  for (const auto& [folder, format] : histories) {
    SCOPED_TRACE(folder);
    const QDir dir(product.filePath(folder));
    QStringList expected;
    for (int day = 3; day <= 12; ++day) {
      const QString stamp = QStringLiteral("202401%1").arg(day, 2, 10, QLatin1Char('0')) + "080000";
      expected << stamp + format.reportExtension;
      if (day != 12) expected << stamp + ".exchg";
    }
    expected << "notes.txt" << "20240121080000" + format.reportExtension + ".aB3dE6";
    expected.sort();
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString());
  }
}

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
#include "scan/data_groups.h"
#include "scan/scan_history.h"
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

// A save killed part-way leaves its temporary file, the file's name and six letters or
// digits, beside the file; the start removes those and nothing else: in the price folder
// once the main window has painted, or at the first save before that.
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
    const QStringList leftovers = {"settings.dat.Xy12Zq", "watchlists/a1.wl.qwe123", "tlines/57.tld.000000",
                                   "aehistory/run.json.k9K9k9"};
    const QString priceLeftover = "data/7.dat.AAAAAA";
    const QStringList others = {"settings.dat.bad",     "settings.dat.1234567", "orphan.dat.abc123",
                                "data/7.dat.ab-c12",    "data/7.dat.abc12",     "tlines/sub/57.tld.abc123",
                                "watchlists/a1.wl.del", "notes/x.ntd.abcdef"};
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

// The save of a new file killed part-way leaves its staged file with nothing beside it.
// The start removes such a file where its name, without the six letters or digits, is one
// that the folder's saves give and no set-aside name, and a leftover of such a name beside
// whatever stands there; every other name of that form may be the user's and stays, as
// does an entry of the form that is no regular file.
TEST(StartUp, LoneLeftoversOfTheFoldersOwnNamesAreRemoved) {
  const struct {
    const char* file;
    bool removed;
  } cases[] = {
      {"settings.dat.Xy12Zq", true},
      {"chartlayout.dat.a1b2c3", true},
      {"viewann.dat.ZZZZZZ", true},
      {"user.db.q1w2e3", true},
      {"import.dat.abcdef", true},
      {"start.dat.123456", true},
      {"templates/mytem1.kvs.AbCdEf", true},
      {"watchlists/mine1.wl.qwe123", true},
      {"watchlists/3.swl.qwe123", true},
      {"tlines/57.tld.000000", true},
      {"tlines/57.tlw.aaaaaa", true},
      {"notes/57.ntm.bbbbbb", true},
      {"grulers/0.grd.cccccc", true},
      {"data/7.dat.AAAAAA", true},
      {"notes.backup", false},
      {"orphan.dat.abc123", false},
      {"settings.dat.bad.Xy12Zq", false},
      {"viewann.dat.bad2.Xy12Zq", false},
      {"templates/mytem1.kvs.bad.abcdef", false},
      {"templates/readme.txt.abcdef", false},
      {"watchlists/a1.swl.abcdef", false},
      {"watchlists/a1.wl.bad.abcdef", false},
      {"notes/x.ntd.abcdef", false},
      {"notes/057.ntd.abcdef", false},
      {"notes/57.tld.abcdef", false},
      {"tlines/-5.tld.abcdef", false},
      {"data/7.ntd.abcdef", false},
      {"data/prices.dat.abcdef", false},
      {"data/sub/7.dat.abcdef", false},
  };
  TestSupport::ScopedDataHome home;
  const QDir product(home.Product());
  // A template that stays is read as one; the loader would set aside any other text.
  for (const auto& c : cases)
    WriteFile(product.filePath(c.file), QByteArray(c.file).startsWith("templates/") ? R"({"name":"Left"})" : "x");
  // Beside a folder of its name, and entries of the form that are no regular files.
  QDir().mkpath(product.filePath("import.dat"));
  WriteFile(product.filePath("import.dat.Ab12Cd"), "x");
  QDir().mkpath(product.filePath("viewann.dat.abcdef"));
  ASSERT_TRUE(QFile::link(product.filePath("settings.dat.Xy12Zq"), product.filePath("start.dat.link00")));
  AppContext app;
  app.Event_Open();
  WholeFile::StartLaterCleanUp();
  WholeFile::WaitForCleanUp();
  for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(product.filePath(c.file)), !c.removed) << c.file;
  EXPECT_TRUE(QFileInfo(product.filePath("import.dat")).isDir());
  EXPECT_FALSE(QFileInfo::exists(product.filePath("import.dat.Ab12Cd")));
  EXPECT_TRUE(QFileInfo(product.filePath("viewann.dat.abcdef")).isDir());
  EXPECT_TRUE(QFileInfo(product.filePath("start.dat.link00")).isSymLink());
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

// Each scanner's history as a stopped save or prune, or an earlier build, left it: the
// start leaves no companion without its report, no staged file and at most ten runs; a
// report saved without its companion stays.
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
    expected << "notes.txt";
    expected.sort();
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString());
  }
}

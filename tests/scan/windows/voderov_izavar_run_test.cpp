// A Voderov Izavar run through its window: the ticks and the collection, the progress,
// the table in report order, a row charted in the main window, "<< Back" and the
// history, the reopening of a run, a close during a run, and what a run names after it.
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>

#include "chart/quorvant_chart.h"
#include "scan/scan_history.h"
#include "scan/windows/voderov_izavar_table.h"
#include "scanner_window_fixture.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "voderov_izavar_item.h"

namespace ScannerTest {
namespace {

using RunTest = ScannerWindowTest;

Json SettingsFile() {
  return Json::parse(ScannerWindowTest::FileBytes(App::Get().SettingsFile()).toStdString(), nullptr, false);
}

TEST_F(RunTest, DataGroupsListExchangesThenWatchlistsTickedFromTheirChecks) {
  AddWatchlist("Growth Shares", {{1, 0}});
  AddWatchlist("Income", {{2, 0}});
  Open();
  App::Get().Settings().Set("aechecks", Json::parse(R"({"abc":true,"wl:growth shares":true,"nex":false})"));
  App::Get().SaveSettings();
  const QByteArray stored = FileBytes(App::Get().SettingsFile());
  WindowVoderovIzavar* scanner = OpenScanner();
  std::vector<std::pair<QString, bool>> rows;
  for (const auto& g : scanner->DataGroups()->Groups()) rows.emplace_back(g.Name(), g.ticked);
  const std::vector<std::pair<QString, bool>> expected = {{"Alpha Board", true},      {"Example Exchange", false},
                                                          {"Harbour Board", false},   {"Northern Exchange", false},
                                                          {"Growth Shares", true},    {"Income", false}};
  EXPECT_EQ(rows, expected);
  auto* model = scanner->DataGroups();
  EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole), Qt::Checked);
  EXPECT_TRUE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
  EXPECT_EQ(FileBytes(App::Get().SettingsFile()), stored);

  // Without the key: an empty object in memory, settings.dat as it was.
  scanner->close();
  App::Get().Settings().Remove("aechecks");
  scanner = OpenScanner();
  EXPECT_EQ(App::Get().Settings().Object()["aechecks"], Json::object());
  EXPECT_EQ(FileBytes(App::Get().SettingsFile()), stored);
}

TEST_F(RunTest, ARunSavesItsPairShowsTheReportAndChartsARow) {
  AddWatchlist("Growth Shares", {{1001, 0}, {1101, 4}, {1, 2}});
  AddWatchlist("Income", {{2, 0}});
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Alpha Board", "Growth Shares"});
  std::vector<int> values;
  int maximumSeen = 0;
  OnProgress(scanner, [&](int value) {
    values.push_back(value);
    maximumSeen = scanner->progAnalysis()->maximum();
    EXPECT_TRUE(App::Get().Analyzing());
    EXPECT_FALSE(scanner->cmdAnalyse()->isEnabled());
    EXPECT_TRUE(scanner->progAnalysis()->isVisible());
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);

  // The ticks, written and saved once, before the run.
  const Json saved = SettingsFile();
  EXPECT_EQ(saved["aechecks"], Json::parse(R"({"abc":true,"exa":false,"hbx":false,"nex":false,
                                              "wl:growth shares":true,"wl:income":false})"));
  // ABC's three securities, then the watchlist's two that ABC does not hold.
  EXPECT_EQ(maximumSeen, 5);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(App::Get().Analyzing());
  EXPECT_EQ(ScannerFrame::RunningWindow(), nullptr);
  EXPECT_EQ(HistoryFiles(), (QStringList{"20240305090702.aer", "20240305090702.exchg"}));
  const QString folder = App::Get().AEHistoryFolder() + "/";
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg"), "ABC, Growth Shares");
  const QByteArray reportText = FileBytes(folder + "20240305090702.aer");
  const Json report = Json::parse(reportText.toStdString());
  EXPECT_EQ(QByteArray::fromStdString(report.dump()), reportText);
  EXPECT_EQ(report.size(), 5u);

  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(ResultIds(scanner), ReportIds(report));
  EXPECT_FALSE(SetUpEnabled(scanner));
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  EXPECT_EQ(scanner->windowTitle(), "Voderov Izavar");
  EXPECT_TRUE((*ui).messages.empty());

  // A row click charts its security in the main window.
  for (int row : {3, 0}) {
    Select(scanner->lstSecurities(), row);
    ASSERT_NE(window->chartMain()->Security(), nullptr);
    EXPECT_EQ(window->chartMain()->Security()->ID, ResultIds(scanner)[size_t(row)]);
  }

  // "<< Back": the set-up page with the new run listed first, nothing selected.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
  EXPECT_TRUE(SetUpEnabled(scanner));
  EXPECT_FALSE(scanner->progAnalysis()->isVisible());
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  ASSERT_EQ(scanner->History()->Count(), 1);
  EXPECT_EQ(scanner->History()->RowAt(0).entry.exchanges, "ABC, Growth Shares");
  EXPECT_EQ(scanner->txtCloseMin()->text(), "0");
  EXPECT_TRUE(scanner->DataGroups()->Groups()[0].ticked);
}

TEST_F(RunTest, TheDoneWhenRunWritesTheCompactReportAndElevenBytesOfGroups) {
  AddWatchlist("Growth", {{1101, 0}});
  WindowVoderovIzavar* scanner = OpenScanner();
  Tick(scanner, {"Example Exchange", "Growth"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  const QString folder = App::Get().AEHistoryFolder() + "/";
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg"), "EXA, Growth");
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg").size(), 11);
  const QByteArray text = FileBytes(folder + "20240305090702.aer");
  EXPECT_FALSE(text.contains('\n'));
  EXPECT_EQ(QByteArray::fromStdString(Json::parse(text.toStdString()).dump()), text);
}

TEST_F(RunTest, ViewAndADoubleClickReopenARunWithItsTitleAndWriteNothing) {
  AddWatchlist("Growth", {{1, 0}});
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Example Exchange", "Growth"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  const std::vector<int64_t> shown = ResultIds(scanner);
  ASSERT_EQ(shown.size(), 4u);
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  const auto& row = scanner->History()->RowAt(0);
  const QString title = "Voderov Izavar - " + row.date + ", " + row.time + ", EXA, Growth";
  const QFileInfo info(row.entry.reportPath);
  const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  EXPECT_EQ(row.date, QLocale().toString(created.date(), QLocale::LongFormat));
  EXPECT_EQ(row.time, QLocale().toString(created.time(), QLocale::LongFormat));

  ExpectReopenedBothWays(scanner, title, shown);
  // With no row selected a double-click does nothing.
  scanner->lstHistory()->clearSelection();
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  QTest::mouseDClick(scanner->lstHistory()->viewport(), Qt::LeftButton, {}, QPoint(5, 150));
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
}

TEST_F(RunTest, ACloseDuringARunSavesTheShortenedReportAndTheNextCommandOpensAFreshWindow) {
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Northern Exchange"});
  QPointer<WindowVoderovIzavar> running = scanner;
  CloseAtProgress(scanner, 3);
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  // The close came in the event pass after the fourth security: four were analysed.
  ASSERT_EQ(HistoryFiles().size(), 2u);
  const Json report = Json::parse(FileBytes(App::Get().AEHistoryFolder() + "/" + HistoryFiles()[0]).toStdString());
  EXPECT_EQ(report.size(), 4u);
  EXPECT_EQ(FileBytes(App::Get().AEHistoryFolder() + "/" + HistoryFiles()[1]), "NEX");
  EXPECT_FALSE(App::Get().Analyzing());
  EXPECT_EQ(ScannerFrame::RunningWindow(), nullptr);
  // The window was left alone after its close and goes once the run has returned.
  ASSERT_FALSE(running.isNull());
  EXPECT_FALSE(running->isVisible());
  EXPECT_EQ(running->pagAnalyst()->currentIndex(), 0);
  EXPECT_EQ(running->Results()->Count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull());

  WindowVoderovIzavar* fresh = OpenScanner();
  EXPECT_EQ(fresh->History()->Count(), 1);
  EXPECT_EQ(fresh->pagAnalyst()->currentIndex(), 0);
  EXPECT_TRUE(fresh->DataGroups()->Groups()[GroupRow(fresh, "Northern Exchange")].ticked);
  EXPECT_TRUE(SetUpEnabled(fresh));
}

TEST_F(RunTest, ClosingTheMainWindowDuringARunStopsItAndTheScannerGoesAfterTheRun) {
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Northern Exchange"});
  QPointer<WindowVoderovIzavar> running = scanner;
  QPointer<Quorvant::WindowMain> main = window;
  OnProgress(scanner, [&](int value) {
    if (value != 2) return;
    QTimer::singleShot(0, main, [&] {
      main->close();
      // The main window goes at once, in the middle of the run: the scanner stays.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(main.isNull());
      EXPECT_FALSE(running.isNull());
    });
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  window = nullptr;
  EXPECT_TRUE(main.isNull());
  ASSERT_FALSE(running.isNull());
  EXPECT_FALSE(running->isVisible());
  EXPECT_FALSE(App::Get().Analyzing());
  ASSERT_EQ(HistoryFiles().size(), 2u);
  EXPECT_EQ(Json::parse(FileBytes(App::Get().AEHistoryFolder() + "/" + HistoryFiles()[0]).toStdString()).size(), 3u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull());
}

TEST_F(RunTest, AWindowClosedBeforeItsRunBeganRunsNothing) {
  WindowVoderovIzavar* scanner = OpenScanner();
  Tick(scanner, {"Northern Exchange"});
  QPointer<WindowVoderovIzavar> running = scanner;
  QTimer::singleShot(0, scanner, [scanner] { scanner->close(); });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE(HistoryFiles().isEmpty());
  EXPECT_FALSE(App::Get().Analyzing());
  EXPECT_EQ(ScannerFrame::RunningWindow(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull());
}

TEST_F(RunTest, TheCommandWhileAClosedWindowsRunUnwindsOpensAFreshWindowAndTheOldOneGoesAfter) {
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Harbour Board"});
  QPointer<WindowVoderovIzavar> running = scanner;
  QPointer<WindowVoderovIzavar> fresh;
  OnProgress(scanner, [&](int value) {
    if (value != 2 || fresh) return;
    scanner->close();
    window->actionVoderovIzavar();
    fresh = WindowVoderovIzavar::Get(window);
    // A fresh window on its set-up page; the old one is still there under its run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(running.isNull());
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  ASSERT_FALSE(fresh.isNull());
  EXPECT_NE(fresh.data(), running.data());
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_TRUE(fresh->cmdAnalyse()->isEnabled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull());
  EXPECT_FALSE(fresh.isNull());
  EXPECT_EQ(HistoryFiles().size(), 2u);
}

// The values the progress bar showed when it was painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QProgressBar* bar) : QObject(bar), mBar(bar) { bar->installEventFilter(this); }
  std::vector<int> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.push_back(mBar->value());
    return false;
  }

 private:
  QProgressBar* mBar;
};

TEST_F(RunTest, DuringARunTheWindowRepaintsMovesAndResizes) {
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Northern Exchange", "Harbour Board"});
  auto* watch = new PaintWatch(scanner->progAnalysis());
  const QPoint from = scanner->pos();
  bool resized = false;
  OnProgress(scanner, [&](int value) {
    // Securities that take their time: the bar is drawn at most once a frame.
    QThread::msleep(5);
    if (value == 5) {
      scanner->resize(800, 480);
      scanner->move(from + QPoint(40, 30));
    }
    if (value == 10) {
      // Laid out again while the run goes on.
      EXPECT_EQ(scanner->size(), QSize(800, 480));
      EXPECT_EQ(scanner->progAnalysis()->geometry(), QRect(20, 210, 760, 20));
      EXPECT_EQ(scanner->lstHistory()->geometry(), QRect(20, 266, 625, 194));
      EXPECT_TRUE(App::Get().Analyzing());
      resized = true;
    }
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE(resized);
  EXPECT_EQ(scanner->Results()->Count(), 40);
  // The bar was drawn while the run went on, not only at its start and end.
  EXPECT_TRUE(std::any_of(watch->painted.begin(), watch->painted.end(), [](int v) { return v > 0 && v < 40; }))
      << testing::PrintToString(watch->painted);
}

TEST_F(RunTest, SkippedSecuritiesAndUnreadableDrawingsAreNamedInOneMessage) {
  auto& driver = *App::Get().DataDriver();
  // Two price files that cannot be read (a folder in their place) and a trendline file
  // that is no JSON.
  const std::vector<int64_t> broken = {1002, 1003};
  std::map<int64_t, QByteArray> prices;
  for (int64_t id : broken) {
    prices[id] = FileBytes(driver.PriceFilePath(id));
    QFile::remove(driver.PriceFilePath(id));
    ASSERT_TRUE(QDir().mkpath(driver.PriceFilePath(id)));
  }
  const QString lines = QDir(App::Get().TLineFolder()).filePath("1001.tld");
  WriteFile(lines, "{oops");
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Example Exchange"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  for (int64_t id : broken) {
    QDir(driver.PriceFilePath(id)).removeRecursively();
    WriteFile(driver.PriceFilePath(id), prices[id]);
  }
  QFile::remove(lines);

  EXPECT_EQ(ResultIds(scanner), std::vector<int64_t>{1001});
  ASSERT_EQ((*ui).messages.size(), 1u);
  const auto& message = (*ui).messages[0];
  EXPECT_EQ(message.title, "Voderov Izavar");
  EXPECT_TRUE(message.text.contains("2 securities could not be read or analysed")) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains("EXA:E1, EXA:E2")) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains("1 drawing file or item could not be read")) << message.text.toStdString();
  EXPECT_EQ(HistoryFiles().size(), 2u);
}

TEST_F(RunTest, AFailedRunIsToldOnceAndAFailedSaveKeepsTheRows) {
  ExpectFailedRunsToldOnce<WindowVoderovIzavar>([&] {
    WindowVoderovIzavar* scanner = OpenScanner();
    Tick(scanner, {"Example Exchange"});
    return scanner;
  });
}

// The report is written while the table fills: a save that fails is told once, as the
// run's failure, and leaves the run's rows shown, no file of the pair and the history as
// it was.
TEST_F(RunTest, ARunWhoseReportCannotBeSavedKeepsItsRows) {
  WindowVoderovIzavar* scanner = OpenScanner();
  Tick(scanner, {"Example Exchange"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  const std::vector<int64_t> shown = ResultIds(scanner);
  ASSERT_GT(shown.size(), 0u);
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  const QString history = App::Get().AEHistoryFolder();
  const QStringList before = HistoryFiles(history);
  // The history folder moved aside and a file in its place: no report can be written.
  const QString aside = history + ".aside";
  ASSERT_TRUE(QDir().rename(history, aside));
  WriteFile(history, "in the way");
  (*ui).messages.clear();
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_EQ(scanner->Pages()->currentIndex(), 1);
  EXPECT_EQ(ResultIds(scanner), shown);
  EXPECT_FALSE(App::Get().Analyzing());
  ASSERT_EQ((*ui).messages.size(), 1u);
  EXPECT_EQ((*ui).messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE((*ui).messages[0].text.startsWith("The analysis could not be completed.\nThe file could not be written:"))
      << (*ui).messages[0].text.toStdString();
  EXPECT_EQ(FileBytes(history), "in the way");
  ASSERT_TRUE(QFile::remove(history));
  ASSERT_TRUE(QDir().rename(aside, history));
  EXPECT_EQ(HistoryFiles(history), before);
}

// The names of the data groups ticked make an exchange-names file past its bound: the
// pair is refused before anything is written, told in one box that names the file, and
// the run's rows stay shown.
TEST_F(RunTest, AnExchangeNamesFilePastItsBoundRefusesThePairInOneBoxAndTheRowsStay) {
  // Names as long as the name field takes, enough of them to pass 1 MiB once joined.
  const int names = static_cast<int>(Quorvant::WholeFile::kCompanionBound / 32767) + 2;
  for (int i = 0; i < names; ++i)
    AddWatchlist(QString::number(i).rightJustified(32767, QLatin1Char('W')), {{1001, 0}});
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Example Exchange"});
  auto* groups = scanner->DataGroups();
  for (int row = 0; row < groups->rowCount(); ++row)
    if (groups->Groups()[size_t(row)].Name().size() == 32767) {
      ASSERT_TRUE(groups->setData(groups->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
  (*ui).messages.clear();
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_EQ(scanner->Pages()->currentIndex(), 1);
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{1001, 1002, 1003}));
  EXPECT_FALSE(App::Get().Analyzing());
  ASSERT_EQ((*ui).messages.size(), 1u);
  const QString text = (*ui).messages[0].text;
  EXPECT_EQ((*ui).messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE(text.startsWith("The analysis could not be completed.\nThe file could not be written:\n" +
                              QDir::toNativeSeparators(App::Get().AEHistoryFolder() + "/20240305090702.exchg") +
                              "\nIt would be too large to read back"))
      << text.left(400).toStdString();
  EXPECT_TRUE(HistoryFiles().isEmpty());
}

// A report of some 110,000 rows as the run writes them, past the 32 MiB that its reader
// once refused, is saved and reopens from the history with its rows, its cells and tags
// those that the same report in memory gives.
TEST_F(RunTest, AReportPastThirtyTwoMebibytesReopensFromTheHistoryWithItsRows) {
  Json report = Json::array();
  const Json base = VoderovIzavarItem();
  for (int i = 0; i < 110000; ++i) {
    Json item = base;
    item["title"] = "Security " + std::to_string(i) + " Holdings Limited";
    item["symbol"] = "XSE:S" + std::to_string(i);
    item["trendfactor"] = 100.0 - i * 0.001;
    item["securityid"] = i + 1;
    report.push_back(std::move(item));
  }
  const Quorvant::SavedScanReport saved = Quorvant::SaveScanReport(App::Get().AEHistoryFolder(), kRunTime, report,
                                                                   {"EXA"}, Quorvant::kVoderovIzavarHistory);
  ASSERT_GT(QFileInfo(saved.reportPath).size(), 32 * Quorvant::WholeFile::kMiB);
  WindowVoderovIzavar* scanner = OpenScanner();
  ASSERT_EQ(scanner->History()->Count(), 1);
  Select(scanner->lstHistory(), 0);
  (*ui).messages.clear();
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  EXPECT_TRUE((*ui).messages.empty()) << (*ui).messages[0].text.left(300).toStdString();
  EXPECT_EQ(scanner->Pages()->currentIndex(), 1);
  ASSERT_EQ(ResultIds(scanner), ReportIds(report));
  const Quorvant::ExpertTable table = Quorvant::ExpertTableRows(report);
  for (const int row : {0, 1, 54321, 109999}) {
    SCOPED_TRACE(row);
    for (int column = 0; column < scanner->Results()->ColumnCount(); ++column) {
      EXPECT_EQ(scanner->Results()->CellText(row, column), table.rows.Text(size_t(row), column));
      EXPECT_EQ(scanner->Results()->CellTag(row, column), table.rows.Tag(size_t(row), column));
    }
    EXPECT_EQ(scanner->Results()->RowTag(row), VoderovIzavarTag(report[size_t(row)]));
  }
}

TEST_F(RunTest, TheHighLowPeriodMustBeAWholeNumberFromOneBelowTwoToTheSixtyThird) {
  struct Case {
    const char* text;
    bool runs;
  };
  const std::vector<Case> cases = {{"200", true},  {"200.9", true}, {"1", true},     {"9e18", true},
                                   {"0", false},   {"-5", false},   {"-0.1", false}, {"0.5", false},
                                   {"", false},    {"abc", false},  {"1e19", false}, {"1e999", false}};
  WindowVoderovIzavar* scanner = OpenScanner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    (*ui).messages.clear();
    QDir(App::Get().AEHistoryFolder()).removeRecursively();
    QDir().mkpath(App::Get().AEHistoryFolder());
    scanner->txtHighLowPeriod()->setText(QString::fromLatin1(c.text));
    QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
    EXPECT_EQ(HistoryFiles().size(), c.runs ? 2u : 0u);
    EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_TRUE((*ui).messages.empty());
      QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
    } else {
      ASSERT_EQ((*ui).messages.size(), 1u);
      EXPECT_EQ((*ui).messages[0].title, "Invalid Parameter");
      EXPECT_EQ((*ui).messages[0].text, "High/Low period needs to be greater than zero.");
      EXPECT_EQ((*ui).messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_EQ(scanner->txtHighLowPeriod()->text(), QString::fromLatin1(c.text));
      EXPECT_TRUE(SetUpEnabled(scanner));
    }
  }
}

}  // namespace
}  // namespace ScannerTest

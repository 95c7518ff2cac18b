// A Spotlight run through its window, as the user drives it: opened from the tool bar, a
// run over the ticked groups, both alert lists in report order, rows charted and added to
// a watchlist, "<< Back" and the reopening of the run; damaged and empty reports; the
// lists filled in one go, sorted by TF as numbers and laid out again without a refill.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

#include "alert_tag.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"
#include "spotlight_window_fixture.h"
#include "store/watchlist.h"

namespace ScannerTest {
namespace {

using Quorvant::ScanResultModel;
using SpotlightRunTest = SpotlightWindowTest;

// Checks one scanner window against files on disk. A test either presses Analyse or writes a
// report with WriteReport, then compares the two result models with the JSON. Ids reads the
// security ids from the row tags, so a row can be followed through sorting and reopening whatever
// its texts say. ViewFirstRun shows a stored report on page 1 and Back returns to the form on page
// 0; WriteReport therefore comes before the window opens or before a press of Back. The helper
// here parses without exceptions, so broken text yields a discarded value for the caller to
// reject.
Json JsonFile(const QString& path) {
  return Json::parse(ScannerWindowTest::FileBytes(path).toStdString(), nullptr, false);
}

// Looks through all descendants, so an action in a submenu parented to the menu is found too.
// Gives null when no action has the name; callers assert on that before they use it.
QAction* Named(QMenu& menu, const QString& name) {
  for (QAction* a : menu.findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

TEST_F(SpotlightRunTest, FromTheToolBarARunShowsBothListsInReportOrderWhoseRowsChartAndJoinAWatchlist) {
  // Security 1 is in the list from the start with 0 shares, so the file checked further down must
  // show it first and the added security after it.
  const Quorvant::WatchlistPtr mine = AddWatchlist("Mine", {{1, 0}}, 0);
  WindowSpotlight* scanner = OpenSpotlight();
  EXPECT_EQ(scanner->windowTitle(), "Spotlight");
  Tick(scanner, {"Alpha Board", "Example Exchange", "Harbour Board", "Northern Exchange"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);

  // The ticks saved; the trend-factor periods read with their defaults and not added.
  const Json settings = JsonFile(App::Get().SettingsFile());
  // The whole object is compared: an unticked group is stored as false, not left out, and a
  // watchlist's key is "wl:" and its name in small letters.
  EXPECT_EQ(settings["slchecks"],
            Json::parse(R"({"abc":true,"exa":true,"hbx":true,"nex":true,"wl:mine":false})"));
  for (const char* key : {"trendfactorp1", "trendfactorp2", "trendfactorp3", "trendfactorp4"})
    EXPECT_FALSE(settings.contains(key)) << key;
  // The report saved before it is shown, under the run's stamp, with its groups.
  const QString folder = App::Get().SLHistoryFolder() + "/";
  // The stamp runs from year to second, so 20240305090702 is 5 March 2024, 09:07:02.
  EXPECT_EQ(HistoryFiles(App::Get().SLHistoryFolder()), (QStringList{"20240305090702.aer", "20240305090702.exchg"}));
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg"), "ABC, EXA, HBX, NEX");
  const Json report = JsonFile(folder + "20240305090702.aer");
  // Stops the test on text that did not parse, since the lookups by key below need an object.
  ASSERT_TRUE(report.is_object());

  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  // The run takes place within the click, so the busy flag has to be down again as soon as the
  // click returns.
  EXPECT_FALSE(App::Get().Analyzing());
  // Pairs each side's report key with the model that shows it, so one body checks both lists.
  for (const auto& [side, model] : {std::pair{&Quorvant::PositiveAlerts(), scanner->PositiveResults()},
                                    std::pair{&Quorvant::NegativeAlerts(), scanner->NegativeResults()}}) {
    SCOPED_TRACE(side->reportKey);
    const Json& alerts = report[side->reportKey];
    // With an empty side the row loop would pass without checking anything.
    ASSERT_GT(alerts.size(), 0u);
    EXPECT_EQ(Ids(model), ReportIds(alerts));
    for (int row = 0; row < model->Count(); ++row) {
      const Json& alert = alerts[size_t(row)];
      const std::string symbol = alert["symbol"];
      // The text after the colon is expected: "NEX:ABC" shows "ABC". Without a colon, npos + 1
      // wraps to 0 and the whole symbol would be taken.
      EXPECT_EQ(model->CellText(row, 0).toStdString(), symbol.substr(symbol.find(':') + 1));
      EXPECT_EQ(model->CellText(row, 1).toStdString(), alert["title"].get<std::string>());
      // One decimal, the trend factor rounded.
      const QString tf = model->CellText(row, 2);
      // One decimal puts the point second from the end: "12.3" has four characters and its point
      // at index 2.
      EXPECT_EQ(tf.indexOf('.'), tf.size() - 2) << tf.toStdString();
      // Rounding to one decimal moves a value by at most 0.05, as 12.34 shown as "12.3" is off by
      // 0.04.
      EXPECT_NEAR(Platform::ParseNumber(tf), alert["trendfactor"].get<double>(), 0.05);
      EXPECT_EQ(model->RowTag(row), AlertTag(alert, *side));
    }
  }

  // At the window's width of 960 the lists share it.
  EXPECT_EQ(scanner->width(), 960);
  // Margins of 20 on both sides and a gap of 20 leave 960 - 60 = 900, so each list is 450 wide and
  // the second starts at 20 + 450 + 20 = 490.
  EXPECT_EQ(scanner->lstPositive()->geometry(), QRect(20, 43, 450, 296));
  EXPECT_EQ(scanner->lstNegative()->geometry(), QRect(490, 43, 450, 296));
  EXPECT_EQ(scanner->lblNegativeAlerts()->x(), 490);

  // A row of either list charts its security.
  for (QTreeView* list : {scanner->lstNegative(), scanner->lstPositive()}) {
    auto* model = qobject_cast<ScanResultModel*>(list->model());
    // The last row is used, so a chart that took the first row whatever was selected would be
    // noticed when there are several.
    const int row = model->Count() - 1;
    Select(list, row);
    ASSERT_NE(window->chartMain()->Security(), nullptr);
    EXPECT_EQ(window->chartMain()->Security()->ID, Ids(model)[size_t(row)]);
  }
  // The row menu adds the selected alert's security to the watchlist.
  const int64_t added = Ids(scanner->PositiveResults()).back();
  // The loop above ended on the positive list, whose last row is still selected; the menu action
  // works on that selection. The handlers are called directly, so no popup waits for input.
  QMenu menu;
  EXPECT_FALSE(scanner->ResultList_ConstructContextualMenu(scanner->lstPositive(), &menu, 5, 5));
  QAction* item = Named(menu, "mnuWatchlist1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Mine");
  EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstPositive(), item));
  const Json saved = JsonFile(mine->File);
  // The addition goes to the end with 0 shares. Parsed values are compared, so spacing in the file
  // does not matter but the order of the array does.
  EXPECT_EQ(saved["securities"], Json::parse("[{\"securityid\":1,\"shares\":0},{\"securityid\":" +
                                             std::to_string(added) + ",\"shares\":0}]"));

  // "<< Back" lists the run; "View" reopens it with its title and writes nothing.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
  EXPECT_EQ(scanner->windowTitle(), "Spotlight");
  ASSERT_EQ(scanner->History()->Count(), 1);
  const auto& run = scanner->History()->RowAt(0);
  EXPECT_EQ(run.entry.exchanges, "ABC, EXA, HBX, NEX");
  const QByteArray settingsBytes = FileBytes(App::Get().SettingsFile());
  // Read after Back and before View: the models still hold the rows of the run, and the reopened
  // report must give the same ids in the same order.
  const std::vector<int64_t> positive = Ids(scanner->PositiveResults()), negative = Ids(scanner->NegativeResults());
  ViewFirstRun(scanner);
  EXPECT_EQ(scanner->windowTitle(), "Spotlight - " + run.date + ", " + run.time + ", ABC, EXA, HBX, NEX");
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(Ids(scanner->PositiveResults()), positive);
  EXPECT_EQ(Ids(scanner->NegativeResults()), negative);
  EXPECT_FALSE(App::Get().Analyzing());
  // Still the one pair of files; a reopened run is not saved a second time.
  EXPECT_EQ(HistoryFiles(App::Get().SLHistoryFolder()).size(), 2u);
  EXPECT_EQ(FileBytes(App::Get().SettingsFile()), settingsBytes);
  EXPECT_TRUE((*ui).messages.empty());
}

TEST_F(SpotlightRunTest, ARunWithNothingTickedSavesAnEmptyReportAndShowsTwoEmptyLists) {
  WindowSpotlight* scanner = OpenSpotlight();
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  const QString folder = App::Get().SLHistoryFolder() + "/";
  // Compared as bytes, so the key order counts: posalerts comes first, where an alphabetical
  // object would start with negalerts.
  EXPECT_EQ(FileBytes(folder + "20240305090702.aer"), QByteArray(R"({"posalerts":[],"negalerts":[]})"));
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg"), "");
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(scanner->PositiveResults()->Count(), 0);
  EXPECT_EQ(scanner->NegativeResults()->Count(), 0);
  EXPECT_TRUE((*ui).messages.empty());
}

// A report file that the program did not write whole: the alerts that make a row are
// shown, the rest counted in one message; nothing reaches the painters without its alert.
TEST_F(SpotlightRunTest, AReopenedReportWithDamagedAlertsShowsTheRestAndCountsThemOnce) {
  // On the positive side the symbol without a colon and the bare 7 make no row. On the negative
  // side the missing symbol, title and trend factor cost one row each. That leaves ids 1 and 3
  // against 7, and 2 + 3 = 5 items for the message.
  WriteReport("20240301120000", R"({"posalerts":[
      {"symbol":"NEX:ABC","title":"Abc","securityid":1,"trendfactor":12.34,"postriggers":"RQC1 FR P1 GAP","pospower":true},
      {"symbol":"NEXABC","title":"No colon","securityid":2,"trendfactor":1},
      7,
      {"symbol":"NEX:DEF","title":"Def","securityid":3,"trendfactor":-3.06}],
    "negalerts":[
      {"title":"No symbol","securityid":4,"trendfactor":1},
      {"symbol":"HBX:GHI","securityid":5,"trendfactor":1},
      {"symbol":"HBX:JKL","title":"No trend","securityid":6},
      {"symbol":"HBX:MNO","title":"Mno","securityid":7,"trendfactor":-20.5,"negtriggers":"GAP EB"}]})");
  WindowSpotlight* scanner = OpenSpotlight();
  ViewFirstRun(scanner);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(Ids(scanner->PositiveResults()), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(Column(scanner->PositiveResults(), 2), (QStringList{"12.3", "-3.1"}));
  // The triggers are split over two columns: of "RQC1 FR P1 GAP" the GAP goes to column 4 and the
  // rest stays here. The alert without triggers keeps its row with both texts empty.
  EXPECT_EQ(Column(scanner->PositiveResults(), 3), (QStringList{"RQC1 FR P1", ""}));
  EXPECT_EQ(Column(scanner->PositiveResults(), 4), (QStringList{"GAP", ""}));
  EXPECT_EQ(Ids(scanner->NegativeResults()), (std::vector<int64_t>{7}));
  EXPECT_EQ(Column(scanner->NegativeResults(), 4), (QStringList{"GAP EB"}));
  // Both lists share one message, so the user is not told twice about the same file.
  ASSERT_EQ((*ui).messages.size(), 1u);
  EXPECT_EQ((*ui).messages[0].title, "Spotlight");
  EXPECT_TRUE((*ui).messages[0].text.startsWith("5 items of the report could not be shown"))
      << (*ui).messages[0].text.toStdString();
  EXPECT_FALSE(App::Get().Analyzing());
  // The lists paint without a fault, rows selected or not.
  Select(scanner->lstPositive(), 0);
  // Grabbing renders the widget at once, which runs the painters here and not at some later event.
  // The positive list has a selected row at this point.
  EXPECT_FALSE(scanner->lstPositive()->grab().isNull());
  EXPECT_FALSE(scanner->lstNegative()->grab().isNull());
}

TEST_F(SpotlightRunTest, AnEmptyReportOrOneWithoutAnArrayShowsThoseListsEmptyWithoutAnError) {
  struct Case {
    const char* report;
    size_t positive;
    size_t negative;
    size_t messages;
  };
  // Blank text and an empty object count as a report without alerts, and a missing key empties
  // just its own list. An object where the posalerts array belongs, or an array at the top, brings
  // one message.
  const Case cases[] = {
      {"", 0, 0, 0},
      {"  \n ", 0, 0, 0},
      {"{}", 0, 0, 0},
      {R"({"posalerts":[{"symbol":"NEX:ABC","title":"Abc","securityid":1,"trendfactor":2}]})", 1, 0, 0},
      {R"({"negalerts":[{"symbol":"NEX:ABC","title":"Abc","securityid":1,"trendfactor":2}]})", 0, 1, 0},
      {R"({"posalerts":{},"negalerts":[]})", 0, 0, 1},
      {"[]", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    (*ui).messages.clear();
    WindowSpotlight* scanner = OpenSpotlight();
    WriteReport("20240301120000", c.report);
    // The first case's file is written after the window opened, so Back has to list the history
    // again before its first row can be viewed.
    QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
    ViewFirstRun(scanner);
    EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
    EXPECT_TRUE(scanner->windowTitle().startsWith("Spotlight - "));
    EXPECT_EQ(size_t(scanner->PositiveResults()->Count()), c.positive);
    EXPECT_EQ(size_t(scanner->NegativeResults()->Count()), c.negative);
    EXPECT_EQ((*ui).messages.size(), c.messages);
    EXPECT_FALSE(App::Get().Analyzing());
    QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  }
}

// Nothing else runs while the lists fill: each list takes its rows in one go, and an
// event posted as the first list fills waits until both are full.
TEST_F(SpotlightRunTest, BothListsFillInOneGoWithoutLettingEventsRun) {
  Json report = {{"posalerts", Json::array()}, {"negalerts", Json::array()}};
  for (int i = 0; i < 50; ++i) {
    Json alert = {{"symbol", "NEX:S" + std::to_string(i)}, {"title", "S"}, {"securityid", i + 1},
                  {"trendfactor", 50 - i}, {"postriggers", "RQC1 GAP"}, {"negtriggers", "RQC2 EB"}};
    // Even numbers go to the positive side and odd ones to the negative, so 50 alerts give 25 rows
    // each.
    report[i % 2 ? "negalerts" : "posalerts"].push_back(alert);
  }
  WriteReport("20240301120000", QByteArray::fromStdString(report.dump()));
  WindowSpotlight* scanner = OpenSpotlight();
  QSignalSpy positiveInserts(scanner->PositiveResults(), &QAbstractItemModel::rowsInserted);
  QSignalSpy negativeInserts(scanner->NegativeResults(), &QAbstractItemModel::rowsInserted);
  // The second flag starts as true, so the test also fails if the negative list never reports an
  // insertion.
  bool eventRan = false, ranBeforeTheSecondList = true;
  // A zero timer fires only when events are processed. If the filling let events run between the
  // lists, eventRan would already be true when the second list takes its rows.
  QObject::connect(scanner->PositiveResults(), &QAbstractItemModel::rowsInserted, scanner,
          [&] { QTimer::singleShot(0, scanner, [&] { eventRan = true; }); });
  QObject::connect(scanner->NegativeResults(), &QAbstractItemModel::rowsInserted, scanner,
          [&] { ranBeforeTheSecondList = eventRan; });
  ViewFirstRun(scanner);
  // Rows added one by one would give 25 signals here.
  EXPECT_EQ(positiveInserts.count(), 1);
  EXPECT_EQ(negativeInserts.count(), 1);
  EXPECT_FALSE(ranBeforeTheSecondList);
  EXPECT_EQ(scanner->PositiveResults()->Count(), 25);
  EXPECT_EQ(scanner->NegativeResults()->Count(), 25);
  // Lets the event loop run until the timer fires, which proves that an event really was waiting
  // while the lists filled.
  QTRY_VERIFY(eventRan);
}

TEST_F(SpotlightRunTest, AHeaderClickSortsTFByTheNumbersItShowsAndTheOthersByText) {
  WriteReport("20240301120000", R"({"posalerts":[
      {"symbol":"X:B","title":"b","securityid":1,"trendfactor":10.0},
      {"symbol":"X:a","title":"a","securityid":2,"trendfactor":-1.0},
      {"symbol":"X:C","title":"c","securityid":3,"trendfactor":12.34},
      {"symbol":"X:D","title":"d","securityid":4,"trendfactor":9.5},
      {"symbol":"X:E","title":"e","securityid":5,"trendfactor":-10.0},
      {"symbol":"X:F","title":"f","securityid":6,"trendfactor":12.31}],"negalerts":[
      {"symbol":"Y:G","title":"g","securityid":7,"trendfactor":-2},
      {"symbol":"Y:H","title":"h","securityid":8,"trendfactor":-11}]})");
  WindowSpotlight* scanner = OpenSpotlight();
  ViewFirstRun(scanner);
  struct Case {
    QTreeView* list;
    int column;
    Qt::SortOrder order;
    std::vector<int64_t> ids;
  };
  // By number -10.0 comes before -1.0 and 9.5 before 10.0; as texts "10.0" would precede "9.5".
  // 12.34 and 12.31 both show "12.3", so ids 3 and 6 are equal and keep their order in both
  // directions. Column 0 ignores letter case, which puts "a" before "B".
  const Case cases[] = {
      {scanner->lstPositive(), 2, Qt::AscendingOrder, {5, 2, 4, 1, 3, 6}},
      {scanner->lstPositive(), 2, Qt::DescendingOrder, {3, 6, 1, 4, 2, 5}},
      {scanner->lstPositive(), 0, Qt::AscendingOrder, {2, 1, 3, 4, 5, 6}},
      {scanner->lstNegative(), 2, Qt::AscendingOrder, {8, 7}},
      {scanner->lstNegative(), 2, Qt::DescendingOrder, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.order == Qt::AscendingOrder ? " ascending" : " descending"));
    // Setting the indicator makes the view sort just as a click does, without having to find the
    // header section on screen.
    c.list->header()->setSortIndicator(c.column, c.order);
    EXPECT_EQ(Ids(qobject_cast<ScanResultModel*>(c.list->model())), c.ids);
  }
  // A new showing stands in the report's order again.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  ViewFirstRun(scanner);
  EXPECT_EQ(Ids(scanner->PositiveResults()), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(scanner->lstPositive()->header()->sortIndicatorSection(), -1);
}

TEST_F(SpotlightRunTest, AResizeLaysTheListsOutAgainWithoutRefillingThem) {
  WriteReport("20240301120000", R"({"posalerts":[{"symbol":"X:B","title":"b","securityid":1,"trendfactor":10.0}],
                                    "negalerts":[{"symbol":"Y:G","title":"g","securityid":7,"trendfactor":-2}]})");
  WindowSpotlight* scanner = OpenSpotlight();
  ViewFirstRun(scanner);
  // The spies are attached after the first showing, so they count only what the resize causes.
  QSignalSpy removed(scanner->PositiveResults(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(scanner->NegativeResults(), &QAbstractItemModel::rowsInserted);
  scanner->resize(1200, 400);
  // Lets the resize and the layout it brings take effect before the positions are read.
  QCoreApplication::processEvents();
  // The same division as at 960: (1200 - 60) / 2 = 570, and the second list starts at 20 + 570 +
  // 20 = 610.
  EXPECT_EQ(scanner->lstPositive()->width(), 570);
  EXPECT_EQ(scanner->lstNegative()->x(), 610);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(scanner->PositiveResults()->Count(), 1);
}

}  // namespace
}  // namespace ScannerTest

// A Trend Triggers run through its window, on lines drawn through the main window's chart:
// the breaks listed newest first, their cells and colours, a row charted in its line's
// period, the addition to a watchlist, "<< Back" and the reopening of the run; the period
// a reopened row names, the items a report holds that make no row, and a run that fails.
#include <QMenu>
#include <QSignalSpy>

#include <algorithm>

#include "chart/quorvant_chart.h"
#include "core/security.h"
#include "net/socket.h"
#include "scanner_window_fixture.h"
#include "store/drawing_items.h"
#include "support/fake_service.h"

namespace ScannerTest {
namespace {

using Quorvant::TrendlineItem;

// A line that the closes cross on bar k and on no later bar: it meets the close of bar
// k - 1 and stands far past the close of bar k, so that it runs far off every later close.
std::shared_ptr<TrendlineItem> BreakAt(const std::vector<double>& closes, size_t k, bool up) {
  const double before = closes[k - 1];
  const double at = up ? 0.5 * std::min(before, closes[k]) : 2 * std::max(before, closes[k]);
  auto line = std::make_shared<TrendlineItem>();
  line->Start = {static_cast<int64_t>(k) - 1, before};
  line->End = {static_cast<int64_t>(k), at};
  return line;
}

class TriggersRunTest : public ScannerWindowTest {
 protected:
  // Charts the security in the main window and saves these lines as its daily and weekly
  // trendlines, placed on the chart's daily series and on its weeks.
  using Placing = std::function<std::vector<std::shared_ptr<TrendlineItem>>(const std::vector<double>& closes)>;
  void DrawLines(int64_t id, const Placing& daily, const Placing& weekly) {
    window->DisplaySecurity(id);
    QuorvantChart* chart = window->chartMain();
    ASSERT_TRUE(chart->Security());
    ASSERT_EQ(chart->Security()->ID, id);
    const Quorvant::SecurityPtr weeks = chart->Security()->WeekData();
    const auto closes = [](const Quorvant::Security& s) { return std::vector<double>(s.Close.begin(), s.Close.end()); };
    chart->TrendLinesDaily() = daily(closes(*chart->Security()));
    chart->TrendLinesWeekly() = weekly(closes(*weeks));
    chart->TrendLinesMonthly().clear();
    ASSERT_TRUE(chart->SaveTrendlines());
  }
  static std::vector<std::vector<QString>> Rows(WindowTrendTriggers* scanner) {
    std::vector<std::vector<QString>> rows;
    for (int row = 0; row < scanner->Results()->Count(); ++row) {
      std::vector<QString> cells;
      for (int c = 0; c < 5; ++c) cells.push_back(scanner->Results()->CellText(row, c));
      rows.push_back(cells);
    }
    return rows;
  }
  static QColor CellPixel(WindowTrendTriggers* scanner, int row, int column) {
    QTreeView* list = scanner->lstTriggers();
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = list->visualRect(list->model()->index(row, column));
    return QColor(shot.pixel(QPoint(cell.right() - 3, cell.center().y())));
  }
  static void AddTo(WindowTrendTriggers* scanner, const QString& item) {
    QMenu menu;
    EXPECT_FALSE(scanner->ResultList_ConstructContextualMenu(scanner->lstTriggers(), &menu, 10, 10));
    for (QAction* a : menu.findChildren<QAction*>()) {
      if (a->objectName() == item) {
        EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstTriggers(), a));
        return;
      }
    }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
};

TEST_F(TriggersRunTest, AnalyseListsTheBreaksNewestFirstAndEachRowChartsItsLinesPeriod) {
  TestSupport::FakeService service;
  service.SetRequireToken(false);
  const auto growth = AddWatchlist("Growth", {}, 11);
  Open();
  window->APISocket()->SetApiUrl(service.Url());
  // E0: a daily line broken upward on the last bar and a weekly one three weeks back; E1:
  // a weekly line broken downward in the last week; E2: a daily line broken upward four
  // bars back. Each security's last bar is 5 March 2024.
  using Lines = std::vector<std::shared_ptr<TrendlineItem>>;
  const auto none = [](const std::vector<double>&) { return Lines{}; };
  DrawLines(
      1001, [](const std::vector<double>& c) { return Lines{BreakAt(c, c.size() - 1, true)}; },
      [](const std::vector<double>& c) { return Lines{BreakAt(c, c.size() - 3, true)}; });
  DrawLines(1002, none, [](const std::vector<double>& c) { return Lines{BreakAt(c, c.size() - 1, false)}; });
  DrawLines(1003, [](const std::vector<double>& c) { return Lines{BreakAt(c, c.size() - 4, true)}; }, none);
  ASSERT_EQ(window->chartMain()->Security()->Date.back(), 20240305);

  WindowTrendTriggers* scanner = OpenTrendTriggers();
  Tick(scanner, {"Example Exchange"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE((*ui).messages.empty());
  EXPECT_EQ(scanner->pagTriggers()->currentIndex(), 1);
  EXPECT_FALSE(App::Get().Analyzing());
  const std::vector<std::vector<QString>> expected = {
      {"E0 Works", "E0", "2024-03-05", "Daily", "Up"},
      {"E1 Works", "E1", "2024-03-05", "Weekly", "Down"},
      {"E2 Works", "E2", "2024-02-29", "Daily", "Up"},
      {"E0 Works", "E0", "2024-02-23", "Weekly", "Up"},
  };
  EXPECT_EQ(Rows(scanner), expected);
  EXPECT_EQ(scanner->Results()->RowTag(0), Json({{"securityid", 1001}}));
  const QString folder = App::Get().TTHistoryFolder() + "/";
  EXPECT_EQ(HistoryFiles(App::Get().TTHistoryFolder()), (QStringList{"20240305090702.exchg", "20240305090702.ttl"}));
  EXPECT_EQ(FileBytes(folder + "20240305090702.exchg"), "EXA");
  EXPECT_EQ(Json::parse(FileBytes(folder + "20240305090702.ttl").toStdString()).size(), 4u);
  EXPECT_EQ(Json::parse(FileBytes(App::Get().SettingsFile()).toStdString())["ttchecks"],
            Json::parse(R"({"abc":false,"exa":true,"hbx":false,"nex":false,"wl:growth":false})"));

  // The TBreak cells: green for "Up", red for "Down".
  QCoreApplication::processEvents();
  EXPECT_EQ(CellPixel(scanner, 0, 4), QColor(0, 200, 0));
  EXPECT_EQ(CellPixel(scanner, 1, 4), QColor(200, 0, 0));

  // A weekly row charts its security on the chart's weekly row, a daily one on the daily.
  QuorvantChart* chart = window->chartMain();
  for (int row : {1, 2, 3, 0}) {
    SCOPED_TRACE(row);
    Select(scanner->lstTriggers(), row);
    ASSERT_TRUE(chart->Security());
    EXPECT_EQ(chart->Security()->ID, scanner->Results()->RowTag(row)["securityid"].get<int64_t>());
    EXPECT_EQ(chart->comPeriod()->currentIndex(), expected[size_t(row)][3] == "Weekly" ? 1 : 0);
  }

  // The menu adds the selected break's security to a watchlist, which the service is told.
  Select(scanner->lstTriggers(), 1);
  AddTo(scanner, "mnuWatchlist1");
  ASSERT_EQ(growth->Securities.size(), 1u);
  EXPECT_EQ(growth->Securities[0].SecurityID(), 1002);
  EXPECT_TRUE(service.WaitForRequests(1));
  EXPECT_EQ(service.Last().endpoint, "watchlists/addsecurities");
  EXPECT_EQ(service.Last().Field("securities"), R"([{"securityid":1002,"shares":0}])");

  // "<< Back": the set-up page, the run listed; "View" reopens it under the run's title.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_EQ(scanner->pagTriggers()->currentIndex(), 0);
  EXPECT_TRUE(SetUpEnabled(scanner));
  EXPECT_FALSE(scanner->progAnalysis()->isVisible());
  ASSERT_EQ(scanner->History()->Count(), 1);
  const auto& run = scanner->History()->RowAt(0);
  EXPECT_EQ(run.entry.exchanges, "EXA");
  Select(scanner->lstHistory(), 0);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  EXPECT_EQ(scanner->windowTitle(), "Trend Triggers - " + run.date + ", " + run.time + ", EXA");
  EXPECT_EQ(scanner->pagTriggers()->currentIndex(), 1);
  EXPECT_EQ(Rows(scanner), expected);
  EXPECT_EQ(HistoryFiles(App::Get().TTHistoryFolder()).size(), 2u) << "a reopened run writes nothing";
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_EQ(scanner->windowTitle(), "Trend Triggers");
}

// The window's ticks are its own: read from "ttchecks" as it opens, whatever the other
// scanners keep.
TEST_F(TriggersRunTest, TheDataGroupsAreTickedFromTheirOwnChecks) {
  AddWatchlist("Growth", {{1001, 0}});
  Open();
  App::Get().Settings().Set("ttchecks", Json::parse(R"({"exa":true,"wl:growth":true,"nex":false})"));
  App::Get().Settings().Set("aechecks", Json::parse(R"({"abc":true,"hbx":true})"));
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  QStringList ticked;
  for (const auto& g : scanner->DataGroups()->Groups()) {
    if (g.ticked) ticked << g.Name();
  }
  EXPECT_EQ(ticked, (QStringList{"Example Exchange", "Growth"}));
}

// A reopened report is outside input: its Period cell picks the chart's period whatever its
// letter case; any other text keeps the chart's period. Items the list cannot show are
// left out and counted once.
TEST_F(TriggersRunTest, AReopenedReportsRowsPickThePeriodTheyNameAndBadItemsAreCounted) {
  struct Case {
    const char* period;
    int row;  // the chart's period row after the selection; it was 2 before
  };
  const std::vector<Case> cases = {{"Daily", 0}, {"weekly", 1}, {"MONTHLY", 2}, {"WeeKLy", 1},
                                   {"Yearly", 2}, {"Week", 2},  {"", 2}};
  Json report = Json::array();
  for (const Case& c : cases) {
    report.push_back({{"symbol", "E0"}, {"title", "E0 Works"}, {"date", 20240305}, {"period", c.period},
                      {"break", "Up"}, {"securityid", 1001}});
  }
  report.push_back(7);
  report.push_back({{"symbol", "E1"}, {"date", 20240305}, {"period", "Daily"}, {"break", "Up"}, {"securityid", 1002}});
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  scanner->ShowTriggers(&report);
  ASSERT_EQ(scanner->Results()->Count(), static_cast<int>(cases.size()));
  ASSERT_EQ((*ui).messages.size(), 1u);
  EXPECT_EQ((*ui).messages[0].icon, Platform::MessageIcon::Caution);
  EXPECT_TRUE((*ui).messages[0].text.startsWith("2 items of the report could not be shown"))
      << (*ui).messages[0].text.toStdString();
  QuorvantChart* chart = window->chartMain();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].period);
    window->DisplaySecurity(2);
    chart->SetPeriodRow(2);
    Select(scanner->lstTriggers(), static_cast<int>(i));
    ASSERT_TRUE(chart->Security());
    EXPECT_EQ(chart->Security()->ID, 1001);
    EXPECT_EQ(chart->PeriodRow(), cases[i].row);
    EXPECT_EQ(chart->comPeriod()->currentIndex(), cases[i].row);
    scanner->lstTriggers()->clearSelection();
  }
  EXPECT_TRUE(HistoryFiles(App::Get().TTHistoryFolder()).isEmpty());
}

// The results page comes before the history is written; a run that fails, before the page
// switch (settings.dat) or at the save after it, brings the set-up page back and says why
// once, so that no failure leaves the first page locked.
TEST_F(TriggersRunTest, TheResultsPageComesBeforeTheSaveAndAFailedRunIsToldOnce) {
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  Tick(scanner, {"Example Exchange"});
  QStringList filesAtSwitch{"<no switch>"};
  QObject::connect(scanner->pagTriggers(), &QStackedWidget::currentChanged, scanner, [&](int page) {
    if (page == 1) filesAtSwitch = HistoryFiles(App::Get().TTHistoryFolder());
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE(filesAtSwitch.isEmpty()) << filesAtSwitch.join(", ").toStdString();
  EXPECT_EQ(HistoryFiles(App::Get().TTHistoryFolder()).size(), 2u);
  scanner->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ExpectFailedRunsToldOnce<WindowTrendTriggers>([&] {
    WindowTrendTriggers* reopened = OpenTrendTriggers();
    Tick(reopened, {"Example Exchange"});
    return reopened;
  });
}

}  // namespace
}  // namespace ScannerTest

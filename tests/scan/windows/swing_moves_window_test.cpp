// The Swing Moves window: its form at the opening and the smallest size, opened from the
// Tools menu and the tool bar; a run with its three fields handed to the engine, its pair
// of history files and its checks; the list in report order, sorted both ways by a header
// click and reordered by a drag; a row charted; "<< Back", "View" and its title; report
// items that make no row; a close during a run.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "app/main_menu_bar.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"
#include "scan/scan_history.h"
#include "scan/scan_host.h"
#include "scan/security_scan.h"
#include "scan/swing_moves.h"
#include "scan/windows/window_swing_moves.h"
#include "scanner_window_fixture.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace ScannerTest {
namespace {

using Quorvant::WindowSwingMoves;

// Runs the scanner window over the test market and compares its list, files and settings with what
// the engine gives for the same input. A test presses Analyse or views a report stored by SaveRun;
// both lead to the result list on page 1, and Back returns to the form and the history on page 0.
// EngineReport repeats a run without the window, so the expected values are computed and not
// written down. The tests call SaveRun before they open the window, so that its history lists the
// run from the start.
class SwingMovesTest : public ScannerWindowTest {
 protected:
  // The window as the main window's command opens it.
  WindowSwingMoves* OpenSwingMoves() {
    // The main window is opened only once, so a test can call this again after closing the scanner
    // and get a new scanner on the same main window.
    if (!window) Open();
    window->actionSwingMoves();
    auto* scanner = WindowSwingMoves::Get(window);
    // Sizes and clicks are dependable only once the window is on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(scanner));
    return scanner;
  }
  static QString History(const QString& name) { return App::Get().SMHistoryFolder() + "/" + name; }
  static QStringList Files() { return HistoryFiles(App::Get().SMHistoryFolder()); }
  static QStringList Column(WindowSwingMoves* scanner, int column) {
    QStringList texts;
    for (int row = 0; row < scanner->Results()->Count(); ++row) texts << scanner->Results()->CellText(row, column);
    return texts;
  }
  static bool SetUpEnabled(WindowSwingMoves* s) {
    // One disabled control is enough for false, so an expected false says that the form is locked
    // somewhere, not that all ten controls are.
    for (QWidget* w : std::initializer_list<QWidget*>{s->lblCloseMin(), s->txtCloseMin(), s->lblVCMin(),
                                                      s->txtVCMin(), s->lblZigZagPers(), s->txtZigZagPers(),
                                                      s->cmdAnalyse(), s->lstDataGroups(), s->lblHistory(),
                                                      s->lstHistory()}) {
      if (!w->isEnabled()) return false;
    }
    return true;
  }
  // The headless engine over the securities of the groups, as the window collects them.
  static Json EngineReport(ScannerFrame* scanner, double closeMin, double vcMin, double zigZag) {
    // A local object that is dropped on return, so working out an expected report leaves no ticks
    // behind.
    Json checks = Json::object();
    const auto selection =
        Quorvant::CollectDataGroups(scanner->DataGroups()->Groups(), checks, *App::Get().DataDriver());
    const Quorvant::ScanSources sources(*App::Get().DataDriver(), *App::Get().DB(), App::Get().Settings());
    Quorvant::HeadlessScanHost host;
    // The engine works under the application's busy flag here, as it does in a run from the
    // window. The flag is cleared straight afterwards because the tests expect it down between
    // runs.
    App::Get().Analyzing() = true;
    Json report =
        Quorvant::AnalyseMarketSwings(sources, host, selection.securities, closeMin, vcMin, zigZag).report;
    App::Get().Analyzing() = false;
    return report;
  }
  // A saved run of the items, listed first.
  static void SaveRun(const Json& report, QTime at = QTime(8, 0)) {
    // The window's own history description is passed, so the pair of files is named as a run of
    // the window would name it. Two runs in one test need different times, or they would share a
    // stamp.
    Quorvant::SaveScanReport(App::Get().SMHistoryFolder(), QDateTime(QDate(2024, 3, 1), at), report, {"EXA"},
                             WindowSwingMoves::Description().history);
  }
  static Json Item(int64_t id, const char* title, double bullup, double beardown = 0) {
    // The fall of -1 and the rise of 2 are the same for every item; the two values passed in are
    // the ones that the sorting tests tell rows apart by.
    return Json{{"symbol", std::string("EXA:") + title}, {"title", title},   {"securityid", id},
                {"close", 10.0},                         {"volumeclose", 5e6}, {"bullup", bullup},
                {"bulldown", -1.0},                      {"bearup", 2.0},      {"beardown", beardown}};
  }
  static void ClickHeader(QTreeView* list, int column) {
    QHeaderView* header = list->header();
    // The middle of the section is hit, away from the edges where a press would start resizing a
    // column. The viewport position allows for a scrolled header, and the viewport is the widget
    // that takes the mouse.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(SwingMovesTest, ControlsStandWhereTheFormPlacesThemAtTheOpeningAndTheSmallestSize) {
  // Each row gives the name, the class, the page (-1 for the stack itself) and the place at 914 x
  // 500 and at 640 x 450. The window loses 274 in width and 50 in height: lstSecurities shrinks by
  // both, from 874 x 419 to 600 x 369, cmdView moves by both, and the filter fields stay where
  // they are.
  const std::vector<Placed> form = {
      {"pagAnalyst", "QStackedWidget", -1, {0, 0, 914, 500}, {0, 0, 640, 450}},
      {"cmdAnalyse", "QPushButton", 0, {497, 152, 120, 29}, {497, 152, 120, 29}},
      {"lblVCMin", "QLabel", 0, {326, 86, 159, 20}, {326, 86, 159, 20}},
      {"txtVCMin", "QLineEdit", 0, {497, 85, 120, 22}, {497, 85, 120, 22}},
      {"cmdBack", "QPushButton", 1, {20, 451, 120, 29}, {20, 401, 120, 29}},
      {"lblCloseMin", "QLabel", 0, {326, 53, 159, 20}, {326, 53, 159, 20}},
      {"txtCloseMin", "QLineEdit", 0, {497, 52, 56, 22}, {497, 52, 56, 22}},
      {"lstSecurities", "QTreeView", 1, {20, 17, 874, 419}, {20, 17, 600, 369}},
      {"progAnalysis", "QProgressBar", 0, {20, 230, 874, 20}, {20, 180, 600, 20}},
      {"lblZigZagPers", "QLabel", 0, {326, 120, 159, 20}, {326, 120, 159, 20}},
      {"txtZigZagPers", "QLineEdit", 0, {497, 119, 120, 22}, {497, 119, 120, 22}},
      {"lstDataGroups", "QTreeView", 0, {20, 20, 294, 198}, {20, 20, 294, 148}},
      {"lstHistory", "QTreeView", 0, {20, 286, 739, 194}, {20, 236, 465, 194}},
      {"cmdView", "QPushButton", 0, {771, 286, 123, 29}, {497, 236, 123, 29}},
      {"lblHistory", "QLabel", 0, {20, 262, 237, 20}, {20, 212, 237, 20}},
      {"canHalvorsk1", "QLabel", 0, {771, 448, 123, 32}, {497, 398, 123, 32}},
      {"canHalvorsk2", "QLabel", 1, {771, 448, 123, 32}, {497, 398, 123, 32}},
      {"lblFilter", "QLabel", 0, {497, 20, 160, 20}, {497, 20, 160, 20}},
  };
  WindowSwingMoves* scanner = OpenSwingMoves();
  ExpectForm(scanner, "Swing Moves", form);
  // The table finds only the controls it names; these two counts catch an extra button or field.
  EXPECT_EQ(scanner->findChildren<QPushButton*>().size(), 3);
  EXPECT_EQ(scanner->findChildren<QLineEdit*>().size(), 3);
}

TEST_F(SwingMovesTest, TextsColumnsStatesAndTheTabOrderAreTheFormsWhenTheWindowOpens) {
  WindowSwingMoves* scanner = OpenSwingMoves();
  auto label = [&](const char* name) { return scanner->findChild<QLabel*>(name); };
  EXPECT_EQ(label("lblFilter")->text(), "Filter");
  EXPECT_TRUE(scanner->lblFilter()->font().bold());
  EXPECT_EQ(label("lblCloseMin")->text(), "Close Minimum");
  EXPECT_EQ(label("lblVCMin")->text(), "Volume * Close Minimum");
  EXPECT_EQ(label("lblZigZagPers")->text(), "Zig Zag Percentage");
  EXPECT_EQ(label("lblHistory")->text(), "Analysis History");
  for (const char* name : {"lblCloseMin", "lblVCMin", "lblZigZagPers"}) {
    EXPECT_TRUE(label(name)->alignment().testFlag(Qt::AlignRight)) << name;
    // Plain text keeps a label from being read as markup.
    EXPECT_EQ(label(name)->textFormat(), Qt::PlainText) << name;
  }
  EXPECT_EQ(scanner->txtCloseMin()->text(), "1");
  EXPECT_EQ(scanner->txtVCMin()->text(), "4000000");
  EXPECT_EQ(scanner->txtZigZagPers()->text(), "4");
  EXPECT_EQ(scanner->cmdAnalyse()->text(), "Analyse");
  EXPECT_EQ(scanner->cmdView()->text(), "View");
  EXPECT_EQ(scanner->cmdBack()->text(), "<< Back");
  // An automatic default button could be pressed by the Return key while the user is typing in a
  // field.
  for (QPushButton* button : scanner->findChildren<QPushButton*>()) EXPECT_FALSE(button->autoDefault());
  EXPECT_FALSE(scanner->progAnalysis()->isVisible());
  EXPECT_EQ(scanner->progAnalysis()->maximum(), 100);
  // No run is selected yet, so there is nothing to view.
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  EXPECT_FALSE(scanner->canHalvorsk1()->pixmap().isNull());
  EXPECT_FALSE(scanner->canHalvorsk2()->pixmap().isNull());

  QStringList headers;
  for (int c = 0; c < scanner->Results()->columnCount(); ++c)
    headers << scanner->Results()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(headers, (QStringList{"Security", "Symbol", "Bull Up %", "Bull Down %", "Bear Up %", "Bear Down %"}));
  scanner->pagAnalyst()->setCurrentIndex(1);
  // The result page must be the current one and laid out before its viewport has the width that
  // the columns are measured against.
  QCoreApplication::processEvents();
  const int width = scanner->lstSecurities()->viewport()->width();
  const std::vector<int> shares = {18, 10, 18, 18, 18};
  // The division drops the remainder: at a width of 870, a share of 18 gives 15660 / 100 = 156.
  // The check ends with the fifth column and expects no exact width for the sixth.
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(scanner->lstSecurities()->header()->sectionSize(c), width * shares[size_t(c)] / 100) << c;
  // Only the result list lets the user sort and drag rows; no column is sorted at first.
  EXPECT_TRUE(scanner->lstSecurities()->isSortingEnabled());
  EXPECT_EQ(scanner->lstSecurities()->header()->sortIndicatorSection(), -1);
  EXPECT_EQ(scanner->lstSecurities()->dragDropMode(), QAbstractItemView::InternalMove);
  for (QTreeView* list : {scanner->lstDataGroups(), scanner->lstHistory()}) {
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::NoDragDrop);
  }

  scanner->pagAnalyst()->setCurrentIndex(0);
  QApplication::setActiveWindow(scanner);
  // Tab moves the focus only within an active window, so the test cannot go on without it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(scanner));
  // Tabbing skips disabled controls; View is enabled by hand here so that its place in the order
  // can be checked.
  scanner->cmdView()->setEnabled(true);
  // Seven steps from the first field end on that field again, which shows that the circle is
  // closed and that nothing from the hidden result page is in it.
  EXPECT_EQ(TabVisits(scanner->txtCloseMin(), 7), (QStringList{"txtCloseMin", "txtVCMin", "txtZigZagPers", "cmdAnalyse",
                                                           "lstDataGroups", "lstHistory", "cmdView", "txtCloseMin"}));
  scanner->pagAnalyst()->setCurrentIndex(1);
  EXPECT_EQ(TabVisits(scanner->lstSecurities(), 2), (QStringList{"lstSecurities", "cmdBack", "lstSecurities"}));
}

TEST_F(SwingMovesTest, TheToolsMenuAndTheToolBarShowTheOneWindowAndANewOneAfterAClose) {
  Open();
  QAction* item = Quorvant::MainMenuBar::Get()->Item("ToolsSwingMoves");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  WindowSwingMoves* first = WindowSwingMoves::Get(window);
  EXPECT_TRUE(first->isVisible());
  // A value other than the default "4" marks this window, so the checks below can tell it from a
  // new one.
  first->txtZigZagPers()->setText("7");
  // The tool bar's fifth button, while the window is open: the same window.
  window->canToolbar_MouseMove(window->canToolbar(), 20, 270);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 270);
  EXPECT_EQ(WindowSwingMoves::Get(window), first);
  EXPECT_EQ(first->txtZigZagPers()->text(), "7");

  QPointer<WindowSwingMoves> closed = first;
  first->close();
  // Closing only schedules the deletion. Sending the deferred deletes here carries it out without
  // an event loop, and the guarded pointer then turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  window->canToolbar_MouseMove(window->canToolbar(), 20, 270);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 270);
  WindowSwingMoves* second = WindowSwingMoves::Get(window);
  EXPECT_TRUE(second->isVisible());
  // The default is back, so the typed "7" went with the closed window.
  EXPECT_EQ(second->txtZigZagPers()->text(), "4");
  EXPECT_EQ(second->windowTitle(), "Swing Moves");
}

TEST_F(SwingMovesTest, TheEngineGetsTheThreeFieldsAsTheyReadAndTheListShowsItsReportInOrder) {
  struct Case {
    const char* closeMin;
    const char* vcMin;
    const char* zigZag;
    double closeRead, vcRead, zigZagRead;
  };
  // A field is read as far as it is a number: leading blanks are skipped and text behind it is
  // ignored, so "  2.5 shares" gives 2.5 and "3%" gives 3. An exponent counts, so "1e6" is
  // 1000000. Empty text or "abc" gives 0, not an error.
  const std::vector<Case> cases = {
      {"1", "4000000", "4", 1, 4000000, 4},  // the fields as the window opens
      {"0", "0", "6.5", 0, 0, 6.5},
      {"  2.5 shares", "1e6", "3%", 2.5, 1e6, 3},
      {"", "abc", "", 0, 0, 0},
  };
  WindowSwingMoves* scanner = OpenSwingMoves();
  Tick(scanner, {"Example Exchange", "Alpha Board", "Northern Exchange"});
  // The cases tell the engine's arguments apart.
  EXPECT_NE(EngineReport(scanner, 1, 4000000, 4), EngineReport(scanner, 1, 4000000, 5));
  EXPECT_NE(EngineReport(scanner, 1, 4000000, 4), EngineReport(scanner, 1, 0, 4));
  // An empty report would let the row checks below pass without looking at a single row.
  EXPECT_FALSE(EngineReport(scanner, 1, 4000000, 4).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.closeMin << " / " << c.vcMin << " / " << c.zigZag);
    // Each case must find its own pair of files and nothing from the case before. The removal
    // takes the folder itself as well, so it is made again.
    QDir(App::Get().SMHistoryFolder()).removeRecursively();
    QDir().mkpath(App::Get().SMHistoryFolder());
    scanner->txtCloseMin()->setText(c.closeMin);
    scanner->txtVCMin()->setText(c.vcMin);
    scanner->txtZigZagPers()->setText(c.zigZag);
    QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
    // The count is asserted before indexing. In name order ".exchg" comes before ".smr", so the
    // report is the second file.
    ASSERT_EQ(Files().size(), 2u);
    ASSERT_TRUE(Files()[1].endsWith(".smr"));
    const QByteArray saved = FileBytes(History(Files()[1]));
    // The ticks are still set after the run, so the engine gets the same securities; the numbers
    // passed are those the fields should have been read as.
    const Json expected = EngineReport(scanner, c.closeRead, c.vcRead, c.zigZagRead);
    EXPECT_EQ(saved, QByteArray::fromStdString(expected.dump()));

    // The list: the report's rows in its order, each tagged with its item's security, the
    // numbers with one decimal and right-aligned.
    EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
    ASSERT_EQ(scanner->Results()->Count(), static_cast<int>(expected.size()));
    for (int row = 0; row < scanner->Results()->Count(); ++row) {
      const Json& item = expected[size_t(row)];
      EXPECT_EQ(scanner->Results()->RowTag(row), Json({{"securityid", item["securityid"]}}));
      EXPECT_EQ(scanner->Results()->CellText(row, 0), QString::fromStdString(item["title"].get<std::string>()));
      EXPECT_EQ(scanner->Results()->CellText(row, 1), QString::fromStdString(item["symbol"].get<std::string>()));
      int column = 2;
      // The keys stand in the order of the columns, from column 2 on.
      for (const char* key : {"bullup", "bulldown", "bearup", "beardown"}) {
        EXPECT_EQ(scanner->Results()->CellText(row, column),
                  Platform::FormatNumber(item[key].get<double>(), "-#######0.0"));
        ++column;
      }
    }
    for (int column = 0; column < 6; ++column)
      EXPECT_EQ(scanner->Results()->ColumnAlignment(column), column >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    // The form stays locked while the results are shown; Back unlocks it.
    EXPECT_FALSE(SetUpEnabled(scanner));
    EXPECT_FALSE(App::Get().Analyzing());
    EXPECT_TRUE((*ui).messages.empty());
    QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  }
}

TEST_F(SwingMovesTest, ARunOverEXAAndGrowthWritesTheCompactReportAndTenBytesOfGroups) {
  // Growth shares one of its two securities with EXA. A security held by both groups is analysed
  // once, so the run has 3 + 2 - 1 = 4 steps.
  AddWatchlist("Growth", {{1101, 0}, {1001, 3}});
  // Never ticked, so it has to appear as false among the saved checks and add nothing to the run.
  AddWatchlist("Income", {{2, 0}});
  WindowSwingMoves* scanner = OpenSwingMoves();
  scanner->txtVCMin()->setText("0");
  Tick(scanner, {"Example Exchange", "Growth"});
  std::vector<int> values;
  // Attached before the click, since the whole run happens inside it.
  OnProgress(scanner, [&](int value) { values.push_back(value); });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  // EXA's three securities, then the one of Growth's that EXA does not hold.
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(scanner->progAnalysis()->maximum(), 4);
  EXPECT_EQ(Files(), (QStringList{"20240305090702.exchg", "20240305090702.smr"}));
  EXPECT_EQ(FileBytes(History("20240305090702.exchg")), "EXA,Growth");
  // "EXA," has four bytes and "Growth" six, so there is no room for a blank after the comma or a
  // line end.
  EXPECT_EQ(FileBytes(History("20240305090702.exchg")).size(), 10);
  const QByteArray text = FileBytes(History("20240305090702.smr"));
  EXPECT_FALSE(text.contains('\n'));
  // Text that parses and dumps to the same bytes holds no extra blanks and keeps its key order.
  EXPECT_EQ(QByteArray::fromStdString(Json::parse(text.toStdString()).dump()), text);
  const Json settings = Json::parse(FileBytes(App::Get().SettingsFile()).toStdString());
  EXPECT_EQ(settings["smchecks"], Json::parse(R"({"abc":false,"exa":true,"hbx":false,"nex":false,
                                               "wl:growth":true,"wl:income":false})"));
  // The ticks go under smchecks alone, and the other history folder gets no file.
  EXPECT_FALSE(settings.contains("aechecks"));
  EXPECT_TRUE(HistoryFiles(App::Get().AEHistoryFolder()).isEmpty());
}

TEST_F(SwingMovesTest, RowsChartTheirSecurityBackListsTheRunAndViewReopensItWithItsTitle) {
  // Security 1 is not one of EXA's three, so the two groups together give the four rows expected
  // below, once both minimums are 0.
  AddWatchlist("Growth", {{1, 0}});
  WindowSwingMoves* scanner = OpenSwingMoves();
  scanner->txtCloseMin()->setText("0");
  scanner->txtVCMin()->setText("0");
  Tick(scanner, {"Example Exchange", "Growth"});
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  const std::vector<int64_t> shown = ResultIds(scanner);
  ASSERT_EQ(shown.size(), 4u);
  // The rows are picked out of order, so the chart has to follow each selection and cannot pass by
  // stepping forward.
  for (int row : {2, 0, 3}) {
    Select(scanner->lstSecurities(), row);
    ASSERT_NE(window->chartMain()->Security(), nullptr);
    EXPECT_EQ(window->chartMain()->Security()->ID, shown[size_t(row)]);
  }

  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
  EXPECT_TRUE(SetUpEnabled(scanner));
  EXPECT_FALSE(scanner->progAnalysis()->isVisible());
  // Back leaves no history row selected, so View has to wait for a choice.
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  ASSERT_EQ(scanner->History()->Count(), 1);
  EXPECT_EQ(scanner->History()->RowAt(0).entry.exchanges, "EXA,Growth");
  // The typed minimum survives the run and the way back; only a new window starts with the
  // defaults.
  EXPECT_EQ(scanner->txtVCMin()->text(), "0");

  const auto& row = scanner->History()->RowAt(0);
  const QString title = "Swing Moves - " + row.date + ", " + row.time + ", EXA,Growth";
  ExpectReopenedBothWays(scanner, title, shown);
}

TEST_F(SwingMovesTest, AHeaderClickSortsByTheNumbersShownBothWaysAndTheNextShowingIsInReportOrder) {
  // 12.96 shows "13.0"; 12.34 and 12.31 both show "12.3" and compare equal.
  SaveRun(Json::array({Item(1001, "E0", 12.34, -4), Item(1002, "E1", -3, 0), Item(1101, "A0", 12.96, -27.04),
                       Item(1102, "a1", 0, 5), Item(1, "B", 12.31, -0.5)}));
  WindowSwingMoves* scanner = OpenSwingMoves();
  Select(scanner->lstHistory(), 0);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  QTreeView* list = scanner->lstSecurities();
  ASSERT_EQ(ResultIds(scanner), (std::vector<int64_t>{1001, 1002, 1101, 1102, 1}));
  EXPECT_EQ(Column(scanner, 2), (QStringList{"12.3", "-3.0", "13.0", "0.0", "12.3"}));
  EXPECT_EQ(Column(scanner, 5), (QStringList{"-4.0", "0.0", "-27.0", "5.0", "-0.5"}));

  struct Step {
    int column;
    Qt::SortOrder order;
    std::vector<int64_t> ids;
  };
  // The order of the steps matters: the first click on a column sorts upwards and the second turns
  // it round. Ids 1001 and 1 both show "12.3" and keep their order in both directions. In column
  // 5, -27.0 comes before -4.0 and -0.5, as numbers do.
  const std::vector<Step> steps = {
      {2, Qt::AscendingOrder, {1002, 1102, 1001, 1, 1101}},
      {2, Qt::DescendingOrder, {1101, 1001, 1, 1102, 1002}},
      {5, Qt::AscendingOrder, {1101, 1001, 1, 1002, 1102}},
      {5, Qt::DescendingOrder, {1102, 1002, 1, 1001, 1101}},
      // The texts, letter case ignored: "a1" after "A0".
      {0, Qt::AscendingOrder, {1101, 1102, 1, 1001, 1002}},
      {0, Qt::DescendingOrder, {1002, 1001, 1, 1102, 1101}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "column " << step.column << (step.order ? " down" : " up"));
    ClickHeader(list, step.column);
    EXPECT_EQ(list->header()->sortIndicatorSection(), step.column);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), step.order);
    EXPECT_EQ(ResultIds(scanner), step.ids);
  }

  // A sorted row charts its own security; a dragged row keeps its tag.
  Select(list, 0);
  // The last step left column 0 descending, so the first row is now "E1" with id 1002 and no
  // longer the report's first item.
  ASSERT_NE(window->chartMain()->Security(), nullptr);
  EXPECT_EQ(window->chartMain()->Security()->ID, 1002);
  auto* model = scanner->Results();
  QMimeData* dragged = model->mimeData({model->index(0, 0)});
  // The drop row counts positions before the dragged row is taken out. With 1002 at row 0, a drop
  // at row 3 puts it before 1102, so it ends at index 2, behind 1001 and 1.
  model->dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex());
  // The model hands out a new object that belongs to the caller; in a real drag the view would
  // dispose of it.
  delete dragged;
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{1001, 1, 1002, 1102, 1101}));
  EXPECT_EQ(Column(scanner, 0), (QStringList{"E0", "B", "E1", "a1", "A0"}));
  Select(list, 1);
  EXPECT_EQ(window->chartMain()->Security()->ID, 1);

  // The next showing: the report's order, no column sorted.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  Select(scanner->lstHistory(), 0);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  // No column is marked, so the sort and the drag ended with the former showing and are not stored
  // with the run.
  EXPECT_EQ(list->header()->sortIndicatorSection(), -1);
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{1001, 1002, 1101, 1102, 1}));
}

// The list's row menu (the frame's own): the selected row's security, after a sort as
// before it, goes last in the chosen watchlist and the file is written.
TEST_F(SwingMovesTest, TheRowMenuAddsTheSelectedRowsSecurityToTheChosenWatchlist) {
  // The 4 shares show whether adding a security that is already held would overwrite its entry.
  const auto mine = AddWatchlist("Mine", {{1001, 4}}, 0);
  SaveRun(Json::array({Item(1001, "E0", 1), Item(1002, "E1", 9), Item(1101, "A0", 5)}));
  WindowSwingMoves* scanner = OpenSwingMoves();
  Select(scanner->lstHistory(), 0);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  // Works on the row the list shows at the time of the call, with a fresh menu each time. A failed
  // assertion leaves only this lambda, not the test.
  auto choose = [&](int row) {
    Select(scanner->lstSecurities(), row);
    QMenu menu;
    EXPECT_FALSE(scanner->ResultList_ConstructContextualMenu(scanner->lstSecurities(), &menu, 10, 40));
    QAction* item = nullptr;
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == "mnuWatchlist1") item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Mine");
    EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), item));
  };
  // In report order row 2 is security 1101. After the sort below the same row number means 1002,
  // so a menu that used the report's index would add the wrong one.
  choose(2);
  ClickHeader(scanner->lstSecurities(), 2);  // ascending: 1.0, 5.0, 9.0
  ASSERT_EQ(ResultIds(scanner), (std::vector<int64_t>{1001, 1101, 1002}));
  choose(2);
  choose(0);  // held already: nothing changes
  // Additions are listed in the order they were chosen, 1101 before 1002, each with 0 shares. The
  // bytes are compared, so the key order and the compact form count too.
  EXPECT_EQ(FileBytes(mine->File), QByteArray(R"({"name":"Mine","watchlistid":0,"securities":[)"
                                              R"({"securityid":1001,"shares":4},{"securityid":1101,"shares":0},)"
                                              R"({"securityid":1002,"shares":0}]})"));
}

TEST_F(SwingMovesTest, ReportItemsThatMakeNoRowAreCountedInOneMessageAndTheOthersShown) {
  Json report = Json::array({Item(1001, "E0", 1), 7, Item(1002, "E1", 2), Item(1003, "E2", 3), "x"});
  // With the 7 and the "x", which are no objects, this item makes the third one left out.
  report[2].erase("beardown");
  report[3].erase("securityid");  // not shown: the row stands
  SaveRun(report);
  SaveRun(Json::object(), QTime(9, 0));  // an empty file's object: no rows, nothing said
  WindowSwingMoves* scanner = OpenSwingMoves();
  ASSERT_EQ(scanner->History()->Count(), 2);

  // The later run is listed first, so the one saved at 8:00 is row 1 and the empty one of 9:00 is
  // row 0.
  Select(scanner->lstHistory(), 1);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  EXPECT_EQ(Column(scanner, 0), (QStringList{"E0", "E2"}));
  ASSERT_EQ((*ui).messages.size(), 1u);
  EXPECT_EQ((*ui).messages[0].title, "Swing Moves");
  EXPECT_TRUE((*ui).messages[0].text.startsWith("3 items of the report could not be shown"))
      << (*ui).messages[0].text.toStdString();
  // The row without an id charts nothing.
  Select(scanner->lstSecurities(), 0);
  ASSERT_NE(window->chartMain()->Security(), nullptr);
  Select(scanner->lstSecurities(), 1);
  // The chart still holds the security of the row selected before; a row without an id neither
  // clears nor replaces it.
  EXPECT_EQ(window->chartMain()->Security()->ID, 1001);

  (*ui).messages.clear();
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  Select(scanner->lstHistory(), 0);
  QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(scanner->Results()->Count(), 0);
  EXPECT_TRUE((*ui).messages.empty());
}

TEST_F(SwingMovesTest, ACloseDuringARunSavesTheShortenedReportAndTheNextCommandOpensAFreshWindow) {
  WindowSwingMoves* scanner = OpenSwingMoves();
  scanner->txtCloseMin()->setText("0");
  scanner->txtVCMin()->setText("0");
  Tick(scanner, {"Northern Exchange"});
  // Turns null when the window is destroyed, so the test can tell a closed window from a deleted
  // one.
  QPointer<WindowSwingMoves> running = scanner;
  // Set up before the click, because the close has to come from within the run, at progress 3.
  CloseAtProgress(scanner, 3);
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  ASSERT_EQ(Files().size(), 2u);
  EXPECT_EQ(FileBytes(History(Files()[0])), "NEX");
  const Json report = Json::parse(FileBytes(History(Files()[1])).toStdString());
  // An upper bound only: the test requires that the report was cut short, not which items it
  // holds.
  EXPECT_LE(report.size(), 4u);
  EXPECT_FALSE(App::Get().Analyzing());
  // The window must outlive the click. It is closed while its own run is still on the stack, and
  // deleting it there would leave that code working on a dead object.
  ASSERT_FALSE(running.isNull());
  // The shortened report is saved but not shown, as its window is already closed.
  EXPECT_EQ(running->Results()->Count(), 0);
  // Nothing of the run is active any more, so the pending deletion can be carried out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull());

  WindowSwingMoves* fresh = OpenSwingMoves();
  // The shortened run is listed like a complete one.
  EXPECT_EQ(fresh->History()->Count(), 1);
  // The tick comes from the saved checks, since the window that held it is gone.
  EXPECT_TRUE(fresh->DataGroups()->Groups()[size_t(GroupRow(fresh, "Northern Exchange"))].ticked);
  EXPECT_TRUE(SetUpEnabled(fresh));
}

}  // namespace
}  // namespace ScannerTest

// The Voderov Izavar table sorted by a header click: each kind of column in both
// directions, a new run in the report's order again, and rows still dragged into a new
// order, never into one another.
#include <QHeaderView>
#include <QMimeData>

#include "scanner_window_fixture.h"

namespace ScannerTest {
namespace {

// Four securities whose values order differently in every column.
Json Report() {
  const char* items = R"([
    {"securityid":1,"title":"beta","symbol":"NEX:BB","close":12,"hlstatus":"H","volumeclose":950000,
     "persday":-3.5,"persweek":0,"trendfactor":40,"rqc1":5,"rqc1signal":"d","rqc2":50,"rqc2signal":"-",
     "ema8":0,"dtrends":-2,"frmabreak":1,"macdbreak":0,"frdivergence":"Sell"},
    {"securityid":2,"title":"Alpha","symbol":"NEX:AA","close":7,"hlstatus":"-","volumeclose":1200000,
     "persday":2.1,"persweek":0,"trendfactor":0,"rqc1":85,"rqc1signal":"u","rqc2":10,"rqc2signal":"u",
     "ema8":1,"dtrends":1,"frmabreak":0,"macdbreak":-1,"frdivergence":""},
    {"securityid":3,"title":"gamma","symbol":"NEX:CC","close":12,"hlstatus":"L","volumeclose":300000,
     "persday":0,"persweek":0,"trendfactor":-11,"rqc1":50,"rqc1signal":"-","rqc2":70,"rqc2signal":"d",
     "ema8":-1,"dtrends":0,"frmabreak":-1,"macdbreak":1,"frdivergence":"Buy"},
    {"securityid":4,"title":"delta","symbol":"NEX:AB","close":100,"hlstatus":"h","volumeclose":4000000,
     "persday":10,"persweek":0,"trendfactor":39.9,"rqc1":14,"rqc1signal":"u","rqc2":99,"rqc2signal":"d",
     "ema8":1,"dtrends":5,"frmabreak":1,"macdbreak":0,"frdivergence":"buy"}])";
  return Json::parse(items);
}

class SortTest : public ScannerWindowTest {
 protected:
  // A click on a column's header, as the user makes it.
  static void ClickHeader(QTreeView* list, int column) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(SortTest, EachKindOfColumnSortsBothWaysByAHeaderClick) {
  struct Case {
    int column;
    const char* kind;
    std::vector<int64_t> ascending;
    std::vector<int64_t> descending;
  };
  const std::vector<Case> cases = {
      // Texts, letter case ignored; equal texts keep their order in both directions.
      {0, "Security", {2, 1, 4, 3}, {3, 4, 1, 2}},
      {1, "Symbol", {2, 4, 1, 3}, {3, 1, 4, 2}},
      {3, "HL", {2, 1, 4, 3}, {3, 1, 4, 2}},  // "-", "H" = "h", "L"
      // Numbers, as the texts show them.
      {2, "Close", {2, 1, 3, 4}, {4, 1, 3, 2}},
      {4, "Volume * Close", {3, 1, 2, 4}, {4, 2, 1, 3}},  // 950000 before 1200000
      {5, "Day %", {1, 3, 2, 4}, {4, 2, 3, 1}},           // -3.5, 0.0, 2.1, 10.0
      {7, "Trend", {3, 2, 4, 1}, {1, 4, 2, 3}},
      {8, "RQC1", {1, 4, 3, 2}, {2, 3, 4, 1}},
      {13, "DTrends", {1, 3, 2, 4}, {4, 2, 3, 1}},
      // Tags: "u", then "d", then "-", then none.
      {9, "Signal", {2, 4, 1, 3}, {3, 1, 2, 4}},
      {11, "Signal", {2, 3, 4, 1}, {1, 3, 4, 2}},
      {12, "EMA8", {2, 4, 3, 1}, {1, 3, 2, 4}},
      {14, "FR", {1, 4, 3, 2}, {2, 3, 1, 4}},
      {15, "MACD", {3, 2, 1, 4}, {1, 4, 2, 3}},
      // Div by its tag: "Sell", then "Buy" in any case, then none.
      {16, "Div", {1, 3, 4, 2}, {2, 3, 4, 1}},
  };
  WindowVoderovIzavar* scanner = OpenScanner();
  const Json report = Report();
  QTreeView* list = scanner->lstSecurities();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " " << c.kind);
    scanner->AnalyzeMarket(&report);
    ASSERT_EQ(ResultIds(scanner), (std::vector<int64_t>{1, 2, 3, 4})) << "each run in the report's order";
    EXPECT_EQ(list->header()->sortIndicatorSection(), -1);
    ClickHeader(list, c.column);
    EXPECT_EQ(list->header()->sortIndicatorSection(), c.column);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(ResultIds(scanner), c.ascending);
    ClickHeader(list, c.column);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(ResultIds(scanner), c.descending);
  }
}

TEST_F(SortTest, ASortedTableStillTakesDraggedRowsInFrontOfTheRowDroppedOn) {
  WindowVoderovIzavar* scanner = OpenScanner();
  const Json report = Report();
  scanner->AnalyzeMarket(&report);
  QTreeView* list = scanner->lstSecurities();
  ClickHeader(list, 7);
  ASSERT_EQ(ResultIds(scanner), (std::vector<int64_t>{3, 2, 4, 1}));
  auto* model = scanner->Results();
  EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);
  EXPECT_FALSE(list->dragDropOverwriteMode());
  for (int row = 0; row < model->Count(); ++row)
    EXPECT_FALSE(model->flags(model->index(row, 0)) & Qt::ItemIsDropEnabled) << "no row takes a drop into it";
  EXPECT_TRUE(model->flags(QModelIndex()) & Qt::ItemIsDropEnabled);

  // Security 1 dropped onto the row of security 2: in front of it, the table still flat.
  Select(list, 3);
  std::unique_ptr<QMimeData> data(model->mimeData(list->selectionModel()->selectedIndexes()));
  EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(1, 0)))
      << "the view removes no row of its own";
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{3, 1, 2, 4}));
  EXPECT_EQ(model->rowCount(model->index(1, 0)), 0);
  EXPECT_EQ(ScannerFrame::SelectedRow(list), 1) << "the selection goes with its row";
  EXPECT_EQ(model->CellText(1, 0), "beta");
  EXPECT_EQ(model->CellTag(1, 16), "Sell");

  // A click sorts the moved row back into place.
  ClickHeader(list, 7);
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{1, 4, 2, 3}));
}

}  // namespace
}  // namespace ScannerTest

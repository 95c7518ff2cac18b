// The Voderov Izavar table's cells beneath their texts: the band of each value, the
// arrow of each signal, the cells left to the list, the arrows' place in a cell, and the
// table as the window paints it on plain and on selected rows.
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/scale_picture.h"
#include "scanner_window_fixture.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/voderov_izavar_table.h"

namespace ScannerTest {
namespace {

using Quorvant::CellPaint;
using Quorvant::PicturePtr;
using Quorvant::ScanResultModel;

Json Item(int id) {
  Json item = Json::parse(R"({"symbol":"XSE:ABC","title":"Abc Holdings","close":12,"volumeclose":4000000,
    "persday":2.34,"persweek":0,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"-","rqc1":5,
    "rqc1signal":"u","rqc2":1.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0})");
  item["securityid"] = id;
  return item;
}

// A model of the table holding the rows of the items.
std::unique_ptr<ScanResultModel> TableOf(const Json& items) {
  auto model = std::make_unique<ScanResultModel>(Quorvant::ExpertTableHeaders());
  model->AppendRows(Quorvant::ExpertTableRows(items).rows);
  return model;
}

// A model of one row made from the item whose row tag is then replaced by tag, as no
// fill would leave it.
std::unique_ptr<ScanResultModel> TableWithTag(const Json& item, Json tag) {
  auto model = std::make_unique<ScanResultModel>(Quorvant::ExpertTableHeaders());
  auto rows = Quorvant::ExpertTableRows(Json::array({item})).rows;
  if (rows.empty()) throw std::logic_error("the item makes no row");
  rows.RowTag(0) = std::move(tag);
  model->AppendRows(std::move(rows));
  return model;
}

std::string Described(const CellPaint& paint) {
  struct Named {
    PicturePtr (*picture)();
    const char* name;
  };
  static const Named pictures[] = {{&Quorvant::imgBuyArrow, "buy"},     {&Quorvant::imgSellArrow, "sell"},
                                   {&Quorvant::imgBuyArrow2, "buy2"},   {&Quorvant::imgSellArrow2, "sell2"},
                                   {&Quorvant::imgUpArrow, "up"},       {&Quorvant::imgDownArrow, "down"}};
  switch (paint.kind) {
    case CellPaint::Kind::List: return "list";
    case CellPaint::Kind::Fill:
      return "fill " + std::to_string(paint.fill.red()) + "," + std::to_string(paint.fill.green()) + "," +
             std::to_string(paint.fill.blue()) + (paint.fill.alpha() == 255 ? "" : " translucent");
    case CellPaint::Kind::Picture:
      for (const Named& n : pictures)
        if (n.picture == paint.picture) return n.name;
      return "another picture";
  }
  return "?";
}

const char* const kDarkGreen = "fill 0,150,0";
const char* const kGreen = "fill 0,200,0";
const char* const kYellow = "fill 200,200,0";
const char* const kRed = "fill 200,0,0";
const char* const kDarkRed = "fill 150,0,0";

// One key of the item set (null: removed), and what a column then paints.
struct PaintCase {
  int column;
  const char* key;
  Json value;
  const char* paint;
};

// Each case's item filled into the table, the cell tags made from it; where the fill
// refuses the item, the row made from the whole item and tagged with it all the same.
void ExpectPaints(const std::vector<PaintCase>& cases) {
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", " << c.key << " = " << c.value.dump());
    Json item = Item(1);
    if (c.value.is_null()) {
      item.erase(c.key);
    } else {
      item[c.key] = c.value;
    }
    const bool filled = !Quorvant::ExpertTableRows(Json::array({item})).rows.empty();
    auto model = TableWithTag(filled ? item : Item(1), item);
    EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 0, c.column)), c.paint);
  }
}

TEST(ExpertCells, EachValuePaintsItsBand) {
  ExpectPaints({
      {3, "hlstatus", "H", kDarkGreen},   {3, "hlstatus", "h", kDarkGreen}, {3, "hlstatus", "L", kDarkRed},
      {3, "hlstatus", "l", kDarkRed},     {3, "hlstatus", "-", kYellow},    {3, "hlstatus", "", kYellow},
      {3, "hlstatus", "HL", kYellow},
      // Day % and Week %: 2 or more, 1, 0, -4 to -1, -5 or less; the fraction dropped.
      {5, "persday", 2, kDarkGreen},      {5, "persday", 1, kGreen},        {5, "persday", 1.99, kGreen},
      {5, "persday", 0, kYellow},         {5, "persday", 0.7, kYellow},     {5, "persday", -0.7, kYellow},
      {5, "persday", -1, kRed},           {5, "persday", -4, kRed},         {5, "persday", -4.9, kRed},
      {5, "persday", -5, kDarkRed},       {6, "persweek", 2, kDarkGreen},   {6, "persweek", 1, kGreen},
      {6, "persweek", 0, kYellow},        {6, "persweek", -1, kRed},        {6, "persweek", -5, kDarkRed},
      {6, "persweek", 250.5, kDarkGreen},
      // Trend: 40 or more, 20 to 39, 0 to 19, -10 to -1, -11 or less.
      {7, "trendfactor", 40, kDarkGreen}, {7, "trendfactor", 39.9, kGreen}, {7, "trendfactor", 20, kGreen},
      {7, "trendfactor", 19, kYellow},    {7, "trendfactor", 0, kYellow},   {7, "trendfactor", -1, kRed},
      {7, "trendfactor", -10, kRed},      {7, "trendfactor", -11, kDarkRed},
      // RQC1 and RQC2: high is red; the outer bands open.
      {8, "rqc1", 85, kDarkRed},          {8, "rqc1", 84, kRed},            {8, "rqc1", 84.6, kRed},
      {8, "rqc1", 70, kRed},              {8, "rqc1", 69, kYellow},         {8, "rqc1", 30, kYellow},
      {8, "rqc1", 29, kGreen},            {8, "rqc1", 15, kGreen},          {8, "rqc1", 14, kDarkGreen},
      {8, "rqc1", 120, kDarkRed},         {8, "rqc1", -3, kDarkGreen},      {8, "rqc1", 0, kDarkGreen},
      {10, "rqc2", 85, kDarkRed},         {10, "rqc2", 70, kRed},           {10, "rqc2", 30, kYellow},
      {10, "rqc2", 15, kGreen},           {10, "rqc2", 14, kDarkGreen},
      {13, "dtrends", 1, kDarkGreen},     {13, "dtrends", 5, kDarkGreen},   {13, "dtrends", 0, kYellow},
      {13, "dtrends", -1, kDarkRed},      {13, "dtrends", -3, kDarkRed},
      // Beyond the 64-bit range: the band of its sign.
      {7, "trendfactor", 1e300, kDarkGreen}, {7, "trendfactor", -1e300, kDarkRed},
      {13, "dtrends", Json(uint64_t(18446744073709551615u)), kDarkGreen},
      // A value that is no number paints nothing, nor does a missing key.
      {5, "persday", Json::array(), "list"}, {7, "trendfactor", "steep", "list"}, {8, "rqc1", Json(), "list"},
      {3, "hlstatus", Json(), "list"},
  });
}

TEST(ExpertCells, EachSignalDrawsItsColumnsArrow) {
  ExpectPaints({
      {9, "rqc1signal", "u", "buy"},   {9, "rqc1signal", "U", "buy"},    {9, "rqc1signal", "d", "sell"},
      {9, "rqc1signal", "D", "sell"},  {9, "rqc1signal", "-", "list"},   {9, "rqc1signal", "", "list"},
      {9, "rqc1signal", "up", "list"}, {11, "rqc2signal", "u", "buy2"},  {11, "rqc2signal", "d", "sell2"},
      {11, "rqc2signal", "-", "list"},
      {12, "ema8", 1, "up"},           {12, "ema8", 7, "up"},            {12, "ema8", -1, "down"},
      {12, "ema8", -3, "down"},        {12, "ema8", 0, "list"},          {12, "ema8", Json(), "list"},
      {14, "frmabreak", 1, "up"},      {14, "frmabreak", -1, "down"},    {14, "frmabreak", 0, "list"},
      {14, "frmabreak", Json(), "list"},
      {15, "macdbreak", 1, "up"},      {15, "macdbreak", -1, "down"},    {15, "macdbreak", 0, "list"},
      // Div fills and counts as painted; its colour follows the tag the fill stored.
      {16, "frdivergence", "Buy", kGreen}, {16, "frdivergence", "bUY", kGreen}, {16, "frdivergence", "Sell", kRed},
      {16, "frdivergence", "SELL", kRed},  {16, "frdivergence", "", "list"},    {16, "frdivergence", "Hold", "list"},
  });
  // A row shows the first signal column's buy arrow beside the second's sell arrow.
  Json item = Item(1);
  item["rqc2signal"] = "d";
  auto model = TableOf(Json::array({item}));
  EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 0, 9)), "buy");
  EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 0, 11)), "sell2");
}

TEST(ExpertCells, CellsLeftToTheListAndRowsWithoutAnItemPaintNothing) {
  auto model = TableOf(Json::array({Item(1)}));
  for (int column : {0, 1, 2, 4}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 0, column)), "list");
  }
  for (int column : {-1, 17}) EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 0, column)), "list");
  EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*model, 1, 3)), "list") << "a row the list does not hold";

  // Rows whose tag is no object: the columns that read the item paint nothing; the tag
  // columns still show their signals.
  for (const Json& tag : {Json(), Json::array({1}), Json(7), Json("item"), Json::object()}) {
    SCOPED_TRACE(tag.dump());
    auto broken = TableWithTag(Item(1), tag);
    for (int column : {3, 5, 6, 7, 8, 10, 12, 13})
      EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*broken, 0, column)), "list") << "column " << column;
    EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*broken, 0, 9)), "buy");
    EXPECT_EQ(Described(Quorvant::ExpertCellPaint(*broken, 0, 16)), kGreen);
  }
}

TEST(ArrowPlacement, ScaledToTheRowHeightAndCentredAcrossTheCell) {
  struct Case {
    QSizeF cell;
    QSize picture;
    qreal ratio;
    QSize size;
    QPointF at;
  };
  const std::vector<Case> cases = {
      {{60, 18}, {16, 24}, 1, {12, 18}, {24, 0}},
      {{60, 17}, {16, 24}, 1, {11, 17}, {24.5, 0}},  // 17 / 24 * 16 = 11.33
      {{8, 18}, {16, 24}, 1, {12, 18}, {-2, 0}},     // wider than its cell: still centred
      {{200, 18}, {16, 24}, 1, {12, 18}, {94, 0}},   // the width plays no part in the size
      {{60, 18}, {11, 13}, 1, {15, 18}, {22.5, 0}},  // 18 / 13 * 11 = 15.23
      {{60, 18}, {16, 24}, 2, {24, 36}, {24, 0}},    // device pixels at twice the density
      {{60, 0}, {16, 24}, 1, {0, 0}, {0, 0}},        // no height: nothing to draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell.width() << "x" << c.cell.height() << " ratio " << c.ratio);
    const Quorvant::ArrowPlacement place = Quorvant::PlaceArrow(c.cell, c.picture, c.ratio);
    EXPECT_EQ(place.size, c.size);
    EXPECT_EQ(place.at, c.at);
  }
}

// The table as the window paints it: a plain row and a selected one.
class CellsRenderTest : public ScannerWindowTest {
 protected:
  static Json Report() {
    Json plain = Item(1);
    plain.update(Json::parse(R"({"hlstatus":"H","persday":-3.5,"persweek":2,"trendfactor":40,"rqc1":5,
      "rqc1signal":"d","rqc2":50,"rqc2signal":"-","ema8":0,"dtrends":-2,"frmabreak":1,"macdbreak":0,
      "frdivergence":""})"));
    Json selected = Item(2);
    selected.update(Json::parse(R"({"hlstatus":"-","persday":2.1,"persweek":-7,"trendfactor":0,"rqc1":85,
      "rqc1signal":"u","rqc2":10,"rqc2signal":"u","ema8":1,"dtrends":1,"frmabreak":0,"macdbreak":-1,
      "frdivergence":"Buy"})"));
    return Json::array({plain, selected});
  }

  // The share of the cell's pixels that have that colour.
  static double Share(const QImage& image, const QRect& cell, QColor colour) {
    int same = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) same += image.pixelColor(x, y).rgb() == colour.rgb();
    return double(same) / (cell.width() * cell.height());
  }
  // The cell as the arrow alone on the list's base colour makes it.
  static QImage ArrowCell(QSize cell, PicturePtr (*picture)(), QColor base) {
    QImage expected(cell, QImage::Format_ARGB32_Premultiplied);
    expected.fill(base);
    const PicturePtr source = picture();
    const auto place = Quorvant::PlaceArrow(QSizeF(cell), source->size());
    QPainter painter(&expected);
    painter.drawPixmap(place.at, QPixmap::fromImage(Quorvant::ScalePicture(*source, place.size.width(),
                                                                            place.size.height())));
    return expected;
  }
};

TEST_F(CellsRenderTest, BandsAndArrowsShowOnPlainAndSelectedRowsAndEmptyCellsAreTheLists) {
  WindowVoderovIzavar* scanner = OpenScanner();
  const Json report = Report();
  scanner->AnalyzeMarket(&report);
  QTreeView* list = scanner->lstSecurities();
  ASSERT_EQ(scanner->Results()->Count(), 2);
  Select(list, 1);
  list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  auto cell = [&](int row, int column) { return list->visualRect(scanner->Results()->index(row, column)); };
  const QColor base = list->palette().color(QPalette::Base);
  // The list's highlight, where column 0's text leaves it: the selected row's own colour.
  const QRect security = cell(1, 0);
  const QColor highlight = image.pixelColor(security.right() - 2, security.top() + 1);
  ASSERT_NE(highlight.rgb(), base.rgb());

  struct Fill {
    int row;
    int column;
    QColor colour;
  };
  const std::vector<Fill> fills = {
      {0, 3, {0, 150, 0}},  {0, 5, {200, 0, 0}},   {0, 6, {0, 150, 0}}, {0, 7, {0, 150, 0}},
      {0, 8, {0, 150, 0}},  {0, 10, {200, 200, 0}}, {0, 13, {150, 0, 0}},
      {1, 3, {200, 200, 0}}, {1, 5, {0, 150, 0}},   {1, 6, {150, 0, 0}}, {1, 7, {200, 200, 0}},
      {1, 8, {150, 0, 0}},  {1, 10, {0, 150, 0}},   {1, 13, {0, 150, 0}}, {1, 16, {0, 200, 0}},
  };
  for (const Fill& f : fills) {
    SCOPED_TRACE(testing::Message() << "row " << f.row << ", column " << f.column);
    // The text takes a little of the cell; the fill the rest, the highlight none.
    EXPECT_GT(Share(image, cell(f.row, f.column), f.colour), 0.6);
    EXPECT_EQ(Share(image, cell(f.row, f.column), highlight), 0);
  }

  struct Arrow {
    int row;
    int column;
    PicturePtr (*picture)();
  };
  const std::vector<Arrow> arrows = {
      {0, 9, &Quorvant::imgSellArrow}, {0, 14, &Quorvant::imgUpArrow},    {1, 9, &Quorvant::imgBuyArrow},
      {1, 11, &Quorvant::imgBuyArrow2}, {1, 12, &Quorvant::imgUpArrow},   {1, 15, &Quorvant::imgDownArrow},
  };
  for (const Arrow& a : arrows) {
    SCOPED_TRACE(testing::Message() << "row " << a.row << ", column " << a.column);
    const QRect rect = cell(a.row, a.column);
    const QImage expected = ArrowCell(rect.size(), a.picture, base).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.copy(rect), expected) << "the arrow alone, centred, on the list's base";
  }

  // No signal: the list's own background, plain or highlighted.
  for (int column : {11, 12, 15, 16}) EXPECT_EQ(Share(image, cell(0, column), base), 1.0) << column;
  EXPECT_EQ(Share(image, cell(1, 14), highlight), 1.0);
}

TEST_F(CellsRenderTest, EachArrowIsScaledOncePerRowHeight) {
  WindowVoderovIzavar* scanner = OpenScanner();
  Json report = Json::array();
  for (int id = 1; id <= 60; ++id) {
    Json item = Item(id);
    item["rqc1signal"] = id % 2 ? "u" : "d";
    item["rqc2signal"] = id % 3 ? "u" : "d";
    item["frmabreak"] = id % 2 ? 1 : -1;
    report.push_back(item);
  }
  scanner->AnalyzeMarket(&report);
  QTreeView* list = scanner->lstSecurities();
  list->viewport()->grab();
  // Six pictures: buy and sell, the second buy and sell, up and down.
  EXPECT_EQ(scanner->Cells()->Scalings(), 6);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  list->viewport()->grab();
  EXPECT_EQ(scanner->Cells()->Scalings(), 6) << "kept, not scaled again";

  // A taller row scales each picture once more.
  QFont font = list->font();
  font.setPointSizeF(font.pointSizeF() * 2);
  list->setFont(font);
  list->doItemsLayout();
  list->viewport()->grab();
  EXPECT_EQ(scanner->Cells()->Scalings(), 12);
}

}  // namespace
}  // namespace ScannerTest

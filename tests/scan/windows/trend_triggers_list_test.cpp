// The Trend Triggers result list: the row each report item gives and the items that give
// none, the break colours, the period a Period cell names, and the TBreak cells as the
// list paints them, on plain and selected rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include "kit/multi_column_list.h"
#include "scan/windows/trend_triggers_list.h"

namespace {

using Platform::Json;
using Quorvant::ScanResultModel;

// A complete item that the tests change one field at a time. It is parsed anew on each call, so a
// change in one case cannot reach the next. The date is one number, year, month and day in turn:
// 20240305 is 5 March 2024.
Json Item() {
  return Json::parse(
      R"({"symbol":"E0","title":"E0 Works","date":20240305,"period":"Daily","break":"Up","securityid":1001})");
}

// The row's tag holds the item's "securityid" alone, which the selection and the row menu
// read.
TEST(TriggerList, EachItemGivesItsFiveCellsAndItsSecurityTagsTheRow) {
  struct Case {
    const char* name;
    const char* key;
    Json value;  // null: the key removed; "keep": as Item() has it
    std::vector<QString> texts;  // empty: no row, the item left out
  };
  const QString kept[] = {"E0 Works", "E0", "2024-03-05", "Daily", "Up"};
  // The expected row with one cell replaced, so that a case also proves that its field leaves the
  // other four cells alone. Passing the cell's usual text, as with(0, "E0 Works"), expects the
  // unchanged row.
  auto with = [&](int column, const QString& text) {
    std::vector<QString> texts(std::begin(kept), std::end(kept));
    texts[size_t(column)] = text;
    return texts;
  };
  // The date is split by its digits and not checked against a calendar: 20241305 gives 2024, 13
  // and 05, and 0 gives a year written "0" with month and day padded to two digits. Numbers and
  // texts stand in for each other where they can be read, as the title 12 and the date "20240305"
  // show; arrays and objects cost the item its row.
  const std::vector<Case> cases = {
      {"the engine's item", "securityid", 1001, with(0, "E0 Works")},
      {"a date in March 2020", "date", 20200305, with(2, "2020-03-05")},
      {"a date at the year's end", "date", 20251231, with(2, "2025-12-31")},
      {"a date 0 is written as its digit groups", "date", 0, with(2, "0-00-00")},
      {"a month 13 stays 13", "date", 20241305, with(2, "2024-13-05")},
      {"a date as a text of digits", "date", "20240305", with(2, "2024-03-05")},
      {"a weekly item", "period", "Weekly", with(3, "Weekly")},
      {"a period in other letters is shown as written", "period", "weekly", with(3, "weekly")},
      {"a downward break", "break", "Down", with(4, "Down")},
      {"a title as a number", "title", 12, with(0, "12")},
      {"no securityid: the list does not read it", "securityid", Json(), with(0, "E0 Works")},
      {"no title", "title", Json(), {}},
      {"no symbol", "symbol", Json(), {}},
      {"no date", "date", Json(), {}},
      {"no period", "period", Json(), {}},
      {"no break", "break", Json(), {}},
      {"a date that is no number", "date", "soon", {}},
      {"a date that is an array", "date", Json::array({2024}), {}},
      {"a title that is an object", "title", Json::object({{"a", 1}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json item = Item();
    if (c.value.is_null()) {
      item.erase(c.key);
    } else {
      item[c.key] = c.value;
    }
    // The report holds this one item, so it ends either as a single row or as a leftOut of 1.
    const Quorvant::TriggerList list = Quorvant::TriggerListRows(Json::array({item}));
    if (c.texts.empty()) {
      EXPECT_TRUE(list.rows.empty());
      EXPECT_EQ(list.leftOut, 1);
      continue;
    }
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.leftOut, 0);
    EXPECT_EQ(list.rows[0].texts, c.texts);
    // The expected tag is built from the item as changed: without a "securityid" the row is still
    // listed, and its tag is an empty object, not null.
    EXPECT_EQ(list.rows[0].tag, item.contains("securityid") ? Json({{"securityid", item["securityid"]}}) : Json::object());
  }
}

TEST(TriggerList, RowsKeepTheReportsOrderAndBadItemsAreCountedNotShown) {
  Json second = Item();
  second["date"] = 20240228;
  second["securityid"] = 1002;
  // Seven elements, two of them good. The number, the empty array, the empty object, the null and
  // the text make the five left out, and the bad ones between the good rows must not disturb their
  // order.
  const Json report = Json::array({Item(), 7, Json::array(), second, Json::object(), nullptr, "Up"});
  const Quorvant::TriggerList list = Quorvant::TriggerListRows(report);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].tag, Json({{"securityid", 1001}}));
  EXPECT_EQ(list.rows[1].tag, Json({{"securityid", 1002}}));
  EXPECT_EQ(list.rows[1].texts[2], "2024-02-28");
  EXPECT_EQ(list.leftOut, 5);

  struct Whole {
    const char* name;
    Json report;
    int leftOut;
  };
  // A report that is not an array gives no rows. Null and an empty object count as nothing left
  // out, while any other value here counts as one bad item: Item() has six fields but gives 1.
  const Whole wholes[] = {{"an empty report", Json::array(), 0},
                          {"an empty file reads as an empty object", Json::object(), 0},
                          {"null", Json(), 0},
                          {"one item that is no report", Item(), 1},
                          {"a number", 5, 1}};
  for (const Whole& w : wholes) {
    SCOPED_TRACE(w.name);
    const Quorvant::TriggerList whole = Quorvant::TriggerListRows(w.report);
    EXPECT_TRUE(whole.rows.empty());
    EXPECT_EQ(whole.leftOut, w.leftOut);
  }
}

TEST(TriggerList, BreakColoursAndPeriodRows) {
  const std::pair<QString, QColor> colours[] = {
      {"Up", QColor(0, 200, 0)},   {"up", QColor(0, 200, 0)},    {"UP", QColor(0, 200, 0)},
      {"Down", QColor(200, 0, 0)}, {"", QColor(200, 0, 0)},       {"Upward", QColor(200, 0, 0)},
      {" Up", QColor(200, 0, 0)},
  };
  // Letter case does not matter, but the whole text must match: "Upward" and " Up" are not "Up".
  // Whatever is not "Up" is red, the empty text included.
  for (const auto& [text, colour] : colours) EXPECT_EQ(Quorvant::TriggerBreakColor(text), colour) << text.toStdString();
  const std::pair<QString, int> periods[] = {{"Daily", 0},  {"daily", 0},   {"Weekly", 1},   {"weekly", 1},
                                             {"WEEKLY", 1}, {"Monthly", 2}, {"mOnThLy", 2},   {"", -1},
                                             {"Week", -1},  {"Daily ", -1}, {"Yearly", -1}};
  // The rows are 0, 1 and 2 for daily, weekly and monthly, and -1 for a text that names none of
  // them. Blanks are not trimmed, so "Daily " gives -1.
  for (const auto& [text, row] : periods) EXPECT_EQ(Quorvant::TriggerPeriodRow(text), row) << text.toStdString();
}

// The list as it paints: the TBreak cells filled whole in their colour, on a selected row
// too; every other cell keeps the list's own background.
TEST(TriggerList, TheListPaintsTheBreakCellsInTheirColourAlsoWhenSelected) {
  auto* model = new ScanResultModel(Quorvant::TriggerListHeaders());
  std::unique_ptr<QTreeView> list(Quorvant::NewMultiColumnList(nullptr, "lstTriggers", model));
  // A view does not take ownership of its delegate, so the list is made its parent and deletes it.
  list->setItemDelegate(new Quorvant::ResultCellDelegate(&Quorvant::TriggerCellPaint, list.get()));
  std::vector<ScanResultModel::Row> rows;
  for (const char* breakText : {"Up", "Down", "", "up"}) {
    ScanResultModel::Row row = model->NewRow();
    row.texts = {"Security", "SYM", "2024-03-05", "Daily", breakText};
    rows.push_back(row);
  }
  model->AppendRows(std::move(rows));
  list->resize(600, 200);
  // Five columns of 110 make 550, within the list's 600, so the TBreak column is on screen when
  // its pixels are read.
  for (int c = 0; c < 5; ++c) list->header()->resizeSection(c, 110);
  // Row 1, a "Down" row, is selected across all its columns: a highlight painted over the cell
  // would show there instead of red.
  list->selectionModel()->select(model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->show();
  QApplication::processEvents();
  // RGB32 leaves no transparency in the shot, so a pixel can be compared with a colour exactly.
  const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor green(0, 200, 0), red(200, 0, 0);
  // In the order of the break texts above: the empty one is red, and the lower-case "up" is green.
  const QColor expected[] = {green, red, red, green};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const QRect cell = list->visualRect(model->index(row, Quorvant::kTriggerBreakColumn));
    // The cell's corners and its right end, where no text stands.
    for (const QPoint p : {cell.topLeft(), cell.bottomRight(), QPoint(cell.right() - 3, cell.center().y())})
      EXPECT_EQ(QColor(shot.pixel(p)), expected[row]) << p.x() << "," << p.y();
    // The Period cell beside it, read near its right end as well, shows that the fill stops at the
    // column's edge, on the selected row too.
    const QRect before = list->visualRect(model->index(row, Quorvant::kTriggerBreakColumn - 1));
    const QColor plain(shot.pixel(QPoint(before.right() - 3, before.center().y())));
    EXPECT_NE(plain, green);
    EXPECT_NE(plain, red);
  }
  // Below the last row nothing is filled.
  const QRect last = list->visualRect(model->index(3, Quorvant::kTriggerBreakColumn));
  // A point one row height below the last row, in the same column: a fill of the whole column
  // instead of its cells would show here.
  const QColor under(shot.pixel(QPoint(last.center().x(), last.bottom() + last.height())));
  EXPECT_NE(under, green);
  EXPECT_NE(under, red);
}

}  // namespace

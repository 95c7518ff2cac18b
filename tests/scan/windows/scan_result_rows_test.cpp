// The result lists' row store: every cell written into it reads back as the text and tag
// the list's rules give, through the model's roles as through the rows; rows appended
// after a sort, rows of another width or digit pattern, and a model emptied and filled
// again keep their own cells.
#include <gtest/gtest.h>

#include <string>

#include "platform/display_text.h"
#include "platform/number_format.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/voderov_izavar_table.h"
#include "voderov_izavar_item.h"

namespace {

using Platform::Json;
using Quorvant::ScanResultModel;
using Quorvant::ScanResultRows;

// The status column at "H": a high in its period.
Json Base() {
  Json item = VoderovIzavarItem();
  item["hlstatus"] = "H";
  return item;
}

// Takes the item by value, so the caller's copy stays as it was. A null in changes removes that
// member instead of storing a null: {"ema8", nullptr} gives an item with no "ema8" at all.
Json With(Json item, const Json& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_null()) {
      item.erase(it.key());
    } else {
      item[it.key()] = it.value();
    }
  }
  return item;
}

// The same members in the reverse order.
Json Reversed(const Json& item) {
  // The members go in from last to first, so the result has the same keys and values and differs
  // only where their order counts.
  Json reversed = Json::object();
  for (auto it = item.rbegin(); it != item.rend(); ++it) reversed[it.key()] = it.value();
  return reversed;
}

// The texts and tags of an item's row, each cell made on its own as a string.
struct Cells {
  // One entry for each of the table's 17 columns, filled with null strings. ExpectedCells writes
  // only the cells that have something, and the others compare equal to "" because Qt treats null
  // and empty strings as equal.
  std::vector<QString> texts = std::vector<QString>(17);
  std::vector<QString> tags = std::vector<QString>(17);
};

// Gives the tag for the sign of a whole number: -4 gives "d", 2 gives "u", 0 gives an empty tag. A
// missing member or a value that ToInt64 refuses gives an empty tag too, so the key has to be
// looked up before item[key] is read.
QString Direction(const Json& item, const char* key) {
  int64_t n = 0;
  if (!item.contains(key) || !Platform::ToInt64(item[key], n)) return QString();
  return n > 0 ? "u" : n < 0 ? "d" : "";
}

// Works out a row straight from the item, without the row store, so that the store can be compared
// with it. Only "ema8", "frmabreak" and "macdbreak" may be missing, since Direction checks for
// them; the other members are read with [] on a const item and must be there.
Cells ExpectedCells(const Json& item) {
  using Quorvant::ReportCellNumber;
  using Quorvant::ReportCellText;
  const QString oneDecimal = "-######0.0";
  Cells c;
  c.texts[0] = ReportCellText(item["title"]);
  const QString symbol = ReportCellText(item["symbol"]);
  const qsizetype colon = symbol.indexOf(u':');
  // Keeps what lies between the first and the second colon: "XSÉ:ÄB:C" is cut to "ÄB:C" and then
  // to "ÄB". "XSE:" and ":" give an empty text, and a symbol without a colon, such as the number
  // 5, is shown whole.
  c.texts[1] = colon < 0 ? symbol : symbol.mid(colon + 1).section(u':', 0, 0);
  c.texts[2] = ReportCellText(item["close"]);
  c.texts[3] = ReportCellText(item["hlstatus"]);
  c.texts[4] = ReportCellText(item["volumeclose"]);
  c.texts[5] = ReportCellNumber(item["persday"], oneDecimal);
  c.texts[6] = ReportCellNumber(item["persweek"], oneDecimal);
  c.texts[7] = ReportCellNumber(item["trendfactor"], oneDecimal);
  c.texts[8] = ReportCellNumber(item["rqc1"], oneDecimal);
  // Columns 9, 11, 14 and 15 carry a tag and no text.
  c.tags[9] = ReportCellText(item["rqc1signal"]);
  c.texts[10] = ReportCellNumber(item["rqc2"], oneDecimal);
  c.tags[11] = ReportCellText(item["rqc2signal"]);
  // The text is one space in every row, even when "ema8" is missing; only the tag tells the
  // direction.
  c.texts[12] = " ";
  c.tags[12] = Direction(item, "ema8");
  c.texts[13] = ReportCellText(item["dtrends"]);
  c.tags[14] = Direction(item, "frmabreak");
  c.tags[15] = Direction(item, "macdbreak");
  const QString divergence = ReportCellText(item["frdivergence"]);
  // The comparison ignores case but the tag keeps the item's own spelling, so "sELL" gives the
  // text "FR" with the tag "sELL". Qt compares case-folded characters, and the long s of "ſell"
  // folds to s, so that item counts as a sell as well.
  if (divergence.compare("buy", Qt::CaseInsensitive) == 0 || divergence.compare("sell", Qt::CaseInsensitive) == 0) {
    c.texts[16] = "FR";
    c.tags[16] = divergence;
  }
  return c;
}

// Items whose cells take every way into the store: plain and other UTF-8, integers of
// both signs and widths, fractions, texts where numbers are expected, members in
// another order or among others, and the optional members missing.
std::vector<Json> VariedItems() {
  // The base item stands both first and last, so two equal rows lie apart with different ones
  // between them. The two integer extremes, the largest unsigned and the smallest signed 64-bit
  // value, are there because neither fits the other's type. The title with a null character is
  // given its length, 3, or it would end after "a".
  const Json base = Base();
  return {
      base,
      With(base, {{"title", "Åbc Ünited 株式 😀"}, {"symbol", "XSÉ:ÄB:C"}, {"hlstatus", "L"}, {"rqc1signal", "d"},
                  {"frdivergence", "sELL"}}),
      With(base, {{"close", 12.5}, {"volumeclose", 18446744073709551615u}, {"dtrends", -2}, {"persday", -0.0},
                  {"trendfactor", 1e300}, {"rqc1", "7.25"}, {"rqc2", -0.05}}),
      With(base, {{"title", 42}, {"symbol", 5}, {"hlstatus", ""}, {"close", -9223372036854775807LL - 1}}),
      With(base, {{"title", std::string("a\0b", 3)}, {"symbol", ":"}, {"frdivergence", "ſell"}}),
      With(base, {{"symbol", "XSE:"}, {"frdivergence", ""}, {"rqc2signal", "Up"}, {"ema8", -4}}),
      Reversed(With(base, {{"title", "Reversed"}, {"frmabreak", 2}})),
      With(base, {{"zzz", 1}, {"title", "Among others"}, {"ema8", nullptr}, {"macdbreak", nullptr}}),
      Json::parse(R"({"title":"Z","aaa":"x","symbol":"Q:R","close":1,"volumeclose":2,"persday":1,"persweek":2,
        "trendfactor":3,"rqc1":4,"rqc1signal":"","rqc2":5,"rqc2signal":"","frdivergence":"buy","dtrends":0,
        "hlstatus":"H","frmabreak":0})"),
      base,
  };
}

// Expects items in the order the model shows its rows now, so a caller that sorts or moves rows
// must rearrange its own list first.
void ExpectRowsOf(const ScanResultModel& model, const std::vector<Json>& items) {
  // A wrong count ends this function before items is indexed past its end, but the calling test
  // goes on.
  ASSERT_EQ(model.Count(), static_cast<int>(items.size()));
  for (int row = 0; row < model.Count(); ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    const Cells expected = ExpectedCells(items[static_cast<size_t>(row)]);
    EXPECT_EQ(model.RowTag(row), VoderovIzavarTag(items[static_cast<size_t>(row)]));
    for (int column = 0; column < model.ColumnCount(); ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column);
      const QModelIndex index = model.index(row, column);
      // The display role gives the text cut for display, while CellText below gives it whole; the
      // tag is the same both ways.
      EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(),
                Platform::CutForDisplay(expected.texts[static_cast<size_t>(column)]));
      EXPECT_EQ(model.data(index, ScanResultModel::CellTagRole).toString(), expected.tags[static_cast<size_t>(column)]);
      EXPECT_EQ(model.CellText(row, column), expected.texts[static_cast<size_t>(column)]);
      EXPECT_EQ(model.CellTag(row, column), expected.tags[static_cast<size_t>(column)]);
    }
  }
}

TEST(ScanResultRows, EveryCellOfATableReadsBackAsItsValueGives) {
  const std::vector<Json> items = VariedItems();
  const auto table = Quorvant::ExpertTableRows(items);
  // Both checks come before the loop: an item left out would shift the later rows against items,
  // or let the loop read past the last row.
  ASSERT_EQ(table.leftOut, 0);
  ASSERT_EQ(table.rows.size(), items.size());
  for (size_t row = 0; row < items.size(); ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    const Cells expected = ExpectedCells(items[row]);
    EXPECT_EQ(table.rows[row].texts, expected.texts);
    EXPECT_EQ(table.rows[row].tags, expected.tags);
  }
  ScanResultModel model(Quorvant::ExpertTableHeaders());
  model.AppendRows(Quorvant::ExpertTableRows(items).rows);
  ExpectRowsOf(model, items);
}

TEST(ScanResultRows, RowsAppendedAfterASortAndAfterAnEmptyingKeepTheirCells) {
  std::vector<Json> items = VariedItems();
  ScanResultModel model(Quorvant::ExpertTableHeaders());
  const auto keys = Quorvant::ExpertTableSortKeys();
  // The keys have to be set before the sort below, which orders column 7 by its key.
  for (int column = 0; column < model.ColumnCount(); ++column) model.SetColumnSortKey(column, keys[size_t(column)]);
  const std::vector<Json> first(items.begin(), items.begin() + 5);
  const std::vector<Json> second(items.begin() + 5, items.end());
  model.AppendRows(Quorvant::ExpertTableRows(first).rows);
  model.sort(7, Qt::DescendingOrder);  // trend factor: 1e300, then the four of -12.36 in their order
  // The four equal rows keep the order they were appended in, so items 0, 1, 3 and 4 follow item
  // 2.
  std::vector<Json> shown = {first[2], first[0], first[1], first[3], first[4]};
  ASSERT_EQ(model.RowTag(0), VoderovIzavarTag(first[2]));
  model.AppendRows(Quorvant::ExpertTableRows(second).rows);
  // Rows appended after a sort stay at the end in their own order; the model does not sort them
  // in.
  shown.insert(shown.end(), second.begin(), second.end());
  ExpectRowsOf(model, shown);

  // A row dragged to the front takes its cells along.
  ASSERT_TRUE(model.moveRows(QModelIndex(), model.Count() - 1, 1, QModelIndex(), 0));
  // Follows the move in the expected list: the last item is copied to the front, then its old
  // place is dropped. The standard lets insert take a reference to an element of the same vector.
  shown.insert(shown.begin(), shown.back());
  shown.pop_back();
  ExpectRowsOf(model, shown);

  model.RemoveAllRows();
  EXPECT_EQ(model.Count(), 0);
  model.AppendRows(Quorvant::ExpertTableRows(second).rows);
  // The refilled rows stand in the order they were given, so the earlier sort is not applied to
  // them.
  ExpectRowsOf(model, second);
  model.sort(0, Qt::AscendingOrder);  // by title: "Abc Holdings" twice, "Among others", "Reversed", "Z"
  EXPECT_EQ(model.CellText(0, 0), "Abc Holdings");
}

// Rows written by hand: any texts and tags, rows shorter or longer than the model.
TEST(ScanResultRows, HandWrittenRowsReadBackCellByCell) {
  ScanResultModel model(QStringList{"A", "B", "C"});
  std::vector<ScanResultModel::Row> rows(4);
  rows[0].texts = {"one", "", "😀 two"};
  rows[0].tags = {"", "u", ""};
  // The row has one text and no tags; the cells it lacks read back empty.
  rows[1].texts = {"short"};
  // The fourth text and tag lie past the model's three columns and are dropped.
  rows[2].texts = {"a", "b", "c", "beyond"};
  rows[2].tags = {"x", "y", "z", "beyond"};
  rows[3].texts = {QString(300, u'w'), QString::fromUtf8("é"), QString()};
  for (size_t i = 0; i < rows.size(); ++i) rows[i].tag = Json{{"securityid", int(i)}};
  model.AppendRows(rows);
  const std::vector<std::vector<QString>> texts = {
      {"one", "", "😀 two"}, {"short", "", ""}, {"a", "b", "c"}, {QString(300, u'w'), "é", ""}};
  const std::vector<std::vector<QString>> tags = {{"", "u", ""}, {"", "", ""}, {"x", "y", "z"}, {"", "", ""}};
  ASSERT_EQ(model.Count(), 4);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(model.RowTag(row)["securityid"], row);
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(testing::Message() << row << "," << column);
      EXPECT_EQ(model.CellText(row, column), texts[size_t(row)][size_t(column)]);
      EXPECT_EQ(model.data(model.index(row, column), Qt::DisplayRole).toString(),
                Platform::CutForDisplay(texts[size_t(row)][size_t(column)]));
      EXPECT_EQ(model.data(model.index(row, column), ScanResultModel::CellTagRole).toString(),
                tags[size_t(row)][size_t(column)]);
    }
  }
}

// Numbers are written by their own digit pattern, whichever fill they came in; rows of
// another width keep the columns both have.
TEST(ScanResultRows, EachFillKeepsItsPatternsAndItsWidth) {
  ScanResultModel model(QStringList{"A", "B", "C"});
  ScanResultRows first(3);
  first.AddRow(Json(1));
  // The two fills use the same two patterns in swapped columns. If a pattern were remembered by
  // its place within its fill and not matched up when the fills are joined, 7.25 would be written
  // with the first fill's patterns.
  first.SetTextNumber(0, 2.345, "0.00");
  first.SetTextNumber(1, 2.345, "0.0");
  first.SetText(2, u"first");
  ScanResultRows second(3);
  second.AddRow(Json(2));
  second.SetTextNumber(0, 7.25, "0.0");
  second.SetTextNumber(1, 7.25, "0.00");
  second.SetTextNumber(2, -7.25, "-0");
  ScanResultRows narrow(2);
  narrow.AddRow(Json(3));
  narrow.SetTextNumber(0, 1.5, "0.000");
  narrow.SetTag(1, u"d");
  ScanResultRows wide(4);
  wide.AddRow(Json(4));
  wide.SetText(0, u"w0");
  wide.SetTag(2, u"w2");
  // The model has no fourth column, so this text is not kept.
  wide.SetText(3, u"w3");
  model.AppendRows(std::move(first));
  model.AppendRows(std::move(second));
  model.AppendRows(std::move(narrow));
  model.AppendRows(std::move(wide));
  using Platform::FormatNumber;
  // 2.345 and 7.25 lie halfway at the shorter or longer pattern, so FormatNumber itself supplies
  // their expected texts and the test does not settle the rounding. 1.5 and -7.25 have no such tie
  // here and are written out.
  const std::vector<std::vector<QString>> texts = {
      {FormatNumber(2.345, "0.00"), FormatNumber(2.345, "0.0"), "first"},
      {FormatNumber(7.25, "0.0"), FormatNumber(7.25, "0.00"), "-7"},
      {"1.500", "", ""},
      {"w0", "", ""}};
  // Were the two patterns to give the same text, swapped patterns would pass unnoticed.
  ASSERT_NE(texts[0][0], texts[0][1]);
  ASSERT_NE(texts[1][0], texts[1][1]);
  const std::vector<std::vector<QString>> tags = {{"", "", ""}, {"", "", ""}, {"", "d", ""}, {"", "", "w2"}};
  ASSERT_EQ(model.Count(), 4);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(model.RowTag(row), row + 1);
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(testing::Message() << row << "," << column);
      EXPECT_EQ(model.CellText(row, column), texts[size_t(row)][size_t(column)]);
      EXPECT_EQ(model.CellTag(row, column), tags[size_t(row)][size_t(column)]);
    }
  }
  // Sorted downwards by number, column 0 runs 7.25, 2.345, 1.5, and then "w0", which is no number.
  // Finding "-7" in the top row also shows that the other cells moved with it.
  model.SetColumnSortKey(0, ScanResultModel::SortKey::Number);
  model.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(model.CellText(0, 2), "-7");
  EXPECT_EQ(model.CellText(3, 0), "w0");
}

}  // namespace

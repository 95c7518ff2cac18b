// The Voderov Izavar result table's rows: the texts and cell tags each report value
// gives, the row tag, the order, and the items that make no row.
#include <gtest/gtest.h>

#include <numeric>

#include "scan/windows/voderov_izavar_table.h"
#include "voderov_izavar_item.h"

namespace {

using Platform::Json;

// Returns a fresh item by value, so a test can change or erase its keys without touching another
// case. TheWholeRowOfAnItem spells out the row it gives, and changes to the item must be carried
// over there.
Json Base() { return VoderovIzavarItem(); }

TEST(ExpertTable, EachValueGivesTheTextAndTagOfItsColumn) {
  // A case changes one key of the base item and checks only the text and tag of the given column.
  struct Case {
    const char* key;
    Json value;  // null: the key removed
    int column;
    const char* text;
    const char* tag;
  };
  // The symbol's text is the part between the first colon and the next, so "XSE:AB:C" gives "AB";
  // without a colon it is the whole symbol. 1.25 is exact in binary, so its "1.3" demands that
  // halves round away from zero, where half-to-even would give "1.2". For ema8 the sign alone
  // picks the tag, 7 giving "u" and -3 "d", and the text stays one space even without the key.
  // frdivergence matches in any letter case and its tag keeps the report's spelling, but a
  // trailing space as in "Buy " spoils the match.
  const std::vector<Case> cases = {
      {"title", "Abc Holdings", 0, "Abc Holdings", ""},
      {"symbol", "XSE:ABC", 1, "ABC", ""},
      {"symbol", "XSE:AB:C", 1, "AB", ""},
      {"symbol", "ABC", 1, "ABC", ""},
      {"close", 12, 2, "12", ""},
      {"close", -3, 2, "-3", ""},
      {"hlstatus", "-", 3, "-", ""},
      {"hlstatus", "H", 3, "H", ""},
      {"volumeclose", 4000000, 4, "4000000", ""},
      {"persday", 2.34, 5, "2.3", ""},
      {"persweek", 0, 6, "0.0", ""},
      {"trendfactor", -12.36, 7, "-12.4", ""},
      {"rqc1", 5, 8, "5.0", ""},
      {"rqc1signal", "u", 9, "", "u"},
      {"rqc1signal", "-", 9, "", "-"},
      {"rqc2", 1.25, 10, "1.3", ""},
      {"rqc2signal", "d", 11, "", "d"},
      {"ema8", 1, 12, " ", "u"},
      {"ema8", -1, 12, " ", "d"},
      {"ema8", 0, 12, " ", ""},
      {"ema8", 7, 12, " ", "u"},
      {"ema8", -3, 12, " ", "d"},
      {"ema8", Json(), 12, " ", ""},
      {"dtrends", -2, 13, "-2", ""},
      {"dtrends", 0, 13, "0", ""},
      {"dtrends", 10, 13, "10", ""},
      {"frmabreak", 1, 14, "", "u"},
      {"frmabreak", -1, 14, "", "d"},
      {"frmabreak", Json(), 14, "", ""},
      {"macdbreak", 0, 15, "", ""},
      {"macdbreak", -1, 15, "", "d"},
      {"frdivergence", "Buy", 16, "FR", "Buy"},
      {"frdivergence", "Sell", 16, "FR", "Sell"},
      {"frdivergence", "sELL", 16, "FR", "sELL"},
      {"frdivergence", "buy", 16, "FR", "buy"},
      {"frdivergence", "", 16, "", ""},
      {"frdivergence", "-", 16, "", ""},
      {"frdivergence", "Buy ", 16, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " = " << c.value.dump());
    Json item = Base();
    // Assigning the null would leave the key present with a null value, which is a different input
    // from a missing key.
    if (c.value.is_null()) {
      item.erase(c.key);
    } else {
      item[c.key] = c.value;
    }
    const Quorvant::ExpertTable table = Quorvant::ExpertTableRows(Json::array({item}));
    // The ASSERT lines guard the indexing below them; a failure ends the whole test, so later
    // cases don't run.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.leftOut, 0);
    const auto& row = table.rows[0];
    ASSERT_EQ(row.texts.size(), 17u);
    ASSERT_EQ(row.tags.size(), 17u);
    EXPECT_EQ(row.texts[size_t(c.column)], QString::fromUtf8(c.text));
    EXPECT_EQ(row.tags[size_t(c.column)], QString::fromUtf8(c.tag));
    // The expected row tag is worked out from the changed item, not from the base one.
    EXPECT_EQ(row.tag, VoderovIzavarTag(item));
  }
}

TEST(ExpertTable, TheWholeRowOfAnItem) {
  const auto table = Quorvant::ExpertTableRows(Json::array({Base()}));
  ASSERT_EQ(table.rows.size(), 1u);
  const std::vector<QString> texts = {"Abc Holdings", "ABC", "12",  "-", "4000000", "2.3", "0.0", "-12.4", "5.0",
                                      "",             "1.3", "",    " ", "3", "",   "",    "FR"};
  // Columns 9, 11 and 14 carry their value in the tag alone, their text being empty.
  const std::vector<QString> tags = {"", "", "", "", "", "", "", "", "", "u", "", "-", "u", "", "d", "", "Buy"};
  EXPECT_EQ(table.rows[0].texts, texts);
  EXPECT_EQ(table.rows[0].tags, tags);
  EXPECT_EQ(Quorvant::ExpertRightAlignedColumns(), (std::vector<int>{2, 4, 5, 6, 7, 8, 10, 12, 13}));
  const auto shares = Quorvant::ExpertTableShares();
  // The shares must add up to exactly 100, so widening one column means narrowing another.
  EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), 100);
  EXPECT_EQ(Quorvant::ExpertTableHeaders().size(), 17);
}

TEST(ExpertTable, RowsKeepTheReportsOrderAndItemsThatAreNoRowsAreCounted) {
  struct Case {
    const char* name;
    Json report;
    std::vector<std::string> titles;
    int leftOut;
  };
  auto item = [](const char* title) {
    Json i = Base();
    i["title"] = title;
    return i;
  };
  auto without = [&](const char* title, const char* key) {
    Json i = item(title);
    i.erase(key);
    return i;
  };
  // A report that is no array counts as one item left out, except the empty object, which counts
  // as none. An item without close, dtrends, frdivergence or symbol makes no row, while ema8 and
  // macdbreak may be missing.
  const std::vector<Case> cases = {
      {"in order", Json::array({item("A"), item("B"), item("C")}), {"A", "B", "C"}, 0},
      {"an empty report", Json::array(), {}, 0},
      {"an empty object", Json::object(), {}, 0},
      {"no objects", Json::array({1, "x", Json::array(), nullptr, item("B")}), {"B"}, 4},
      {"a key the table reads is missing",
       Json::array({item("A"), without("B", "close"), without("C", "dtrends"), without("D", "frdivergence"),
                    without("E", "symbol"), item("F")}),
       {"A", "F"}, 4},
      {"the optional keys missing", Json::array({without("A", "ema8"), without("B", "macdbreak")}), {"A", "B"}, 0},
      {"an array or object where a value is read",
       Json::array({[&] {
                      Json i = item("A");
                      i["close"] = Json::array({12});
                      return i;
                    }(),
                    [&] {
                      Json i = item("B");
                      // ema8 may be missing, yet an object in its place still costs the item its
                      // row.
                      i["ema8"] = Json::object();
                      return i;
                    }()}),
       {"B"}, 1},
      {"no array", Json::parse(R"({"a":1})"), {}, 1},
      {"a number", Json(5), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = Quorvant::ExpertTableRows(c.report);
    std::vector<std::string> titles;
    for (const auto& row : table.rows) titles.push_back(row.texts[0].toStdString());
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(table.leftOut, c.leftOut);
  }
}

// A long report: every row as the same item makes it alone, in the report's order, items
// that make no row counted wherever they lie, and the report only read.
TEST(ExpertTable, ALongReportGivesTheRowsOfItsItemsOneByOne) {
  for (const size_t size : {511u, 1024u, 2049u, 4415u, 12001u}) {
    SCOPED_TRACE(size);
    Json report = Json::array();
    for (size_t i = 0; i < size; ++i) {
      Json item = Base();
      item["title"] = "Security " + std::to_string(i);
      // Runs from -60 up to about 79.4 and then starts over; item 500 gets 71.43 - 60, about
      // 11.43.
      item["trendfactor"] = static_cast<double>(i % 977) / 7.0 - 60;
      item["rqc1signal"] = i % 3 == 0 ? "u" : i % 3 == 1 ? "d" : "-";
      item["frdivergence"] = i % 5 == 0 ? "Sell" : "";
      // Without close an item makes no row. With 511 items this hits the six multiples of 97, item
      // 127 and the last one, 510; the next line adds 5, 216 and 427, so 11 are left out and 500
      // rows remain.
      if (i % 97 == 0 || i == size / 4 || i + 1 == size) item.erase("close");
      // Comes after the other changes, since a string has no keys to set or erase.
      if (i % 211 == 5) item = Json("no object");
      report.push_back(std::move(item));
    }
    // Copied before the call, so the comparison below can show a change made to the report.
    const Json original = report;
    std::vector<Quorvant::ExpertTable> alone;
    int leftOut = 0;
    for (const Json& item : original) {
      // Each one-item report gives one row or none, which makes these tables the expected result
      // for the long one.
      alone.push_back(Quorvant::ExpertTableRows(Json::array({item})));
      leftOut += alone.back().leftOut;
    }
    const auto table = Quorvant::ExpertTableRows(report);
    EXPECT_EQ(report, original);
    EXPECT_EQ(table.leftOut, leftOut);
    size_t row = 0;
    for (size_t i = 0; i < original.size(); ++i) {
      // row stays put for an item without a row, so it trails i by the number left out so far.
      if (alone[i].rows.empty()) continue;
      ASSERT_LT(row, table.rows.size());
      const auto one = alone[i].rows[0];
      const auto many = table.rows[row];
      EXPECT_TRUE(many.texts == std::vector<QString>(one.texts.begin(), one.texts.end())) << "item " << i;
      EXPECT_TRUE(many.tags == std::vector<QString>(one.tags.begin(), one.tags.end())) << "item " << i;
      EXPECT_EQ(many.tag, VoderovIzavarTag(original[i])) << "item " << i;
      ++row;
    }
    // Catches surplus rows at the end of the table, which the loop over the items would never look
    // at.
    EXPECT_EQ(row, table.rows.size());
  }
}

}  // namespace

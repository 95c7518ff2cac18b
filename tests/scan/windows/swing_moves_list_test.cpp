// The Swing Moves result list's rows: the texts each report value gives (one decimal,
// the same in every locale), the row tag, the order, and the items that make no row.
#include <QLocale>
#include <gtest/gtest.h>


#include "scan/windows/swing_moves_list.h"

namespace {

using Platform::Json;

// Hands report JSON straight to SwingListRows, without a window, and compares the rows and the
// count of items left out with fixed tables. Item gives one complete report item; the tests
// overwrite or erase single keys of a copy, so a different result comes from that key alone.
Json Item() {
  return Json::parse(R"({"symbol":"XSE:ABC","title":"Abc Holdings","securityid":7,"close":12.5,
    "volumeclose":5000000,"bullup":12.96,"bulldown":-8.04,"bearup":5,"beardown":0})");
}

TEST(SwingList, EachValueGivesTheTextOfItsColumnInEveryLocale) {
  struct Case {
    const char* key;
    Json value;
    int column;
    const char* text;
  };
  // Each case changes one key and reads the column it feeds. 12.96 rounds up to "13.0", whole
  // numbers gain ".0", large ones get no group separators, and the exact half 2.25 rounds away
  // from zero to "2.3".
  const std::vector<Case> cases = {
      {"title", "Abc Holdings", 0, "Abc Holdings"},
      {"title", "", 0, ""},
      {"symbol", "XSE:ABC", 1, "XSE:ABC"},
      {"symbol", "XSE:AB:C", 1, "XSE:AB:C"},
      {"bullup", 12.34, 2, "12.3"},
      {"bullup", 12.96, 2, "13.0"},
      {"bullup", 0, 2, "0.0"},
      {"bulldown", -0.5, 3, "-0.5"},
      {"bulldown", -27.04, 3, "-27.0"},
      {"bearup", 0.5, 4, "0.5"},
      {"bearup", 123456789.04, 4, "123456789.0"},
      {"bearup", 7, 4, "7.0"},  // an integer in a saved report
      {"beardown", -1000000, 5, "-1000000.0"},
      {"beardown", 2.25, 5, "2.3"},
  };
  // German writes a decimal comma, so a text made with the default locale would read "12,3" in the
  // second pass and fail.
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German)}) {
    QLocale::setDefault(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " " << c.key << " = " << c.value.dump());
      Json item = Item();
      item[c.key] = c.value;
      const Quorvant::ReportRows list = Quorvant::SwingListRows(Json::array({item}));
      ASSERT_EQ(list.rows.size(), 1u);
      EXPECT_EQ(list.leftOut, 0);
      ASSERT_EQ(list.rows[0].texts.size(), 6u);
      EXPECT_EQ(list.rows[0].texts[size_t(c.column)], QString::fromUtf8(c.text));
      EXPECT_EQ(list.rows[0].tag, Json({{"securityid", item["securityid"]}}));
    }
  }
  // The default locale belongs to the whole process; without this, later tests would run under the
  // German one.
  QLocale::setDefault(QLocale::c());
}

TEST(SwingList, TheWholeRowOfAnItemAndTheColumns) {
  const auto list = Quorvant::SwingListRows(Json::array({Item()}));
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].texts, (std::vector<QString>{"Abc Holdings", "XSE:ABC", "13.0", "-8.0", "5.0", "0.0"}));
  EXPECT_EQ(Quorvant::SwingListHeaders(),
            (QStringList{"Security", "Symbol", "Bull Up %", "Bull Down %", "Bear Up %", "Bear Down %"}));
  // The shares are percentages that add up to 100: 10 for the symbol and 18 for each of the other
  // five columns.
  EXPECT_EQ(Quorvant::SwingListShares(), (std::vector<int>{18, 10, 18, 18, 18, 18}));
  EXPECT_EQ(Quorvant::SwingNumberColumns(), (std::vector<int>{2, 3, 4, 5}));
}

TEST(SwingList, RowsKeepTheReportsOrderAndItemsThatAreNoRowsAreCounted) {
  struct Case {
    const char* name;
    Json report;
    std::vector<std::string> titles;
    int leftOut;
  };
  auto item = [](const char* title) {
    Json i = Item();
    i["title"] = title;
    return i;
  };
  auto without = [&](const char* title, const char* key) {
    Json i = item(title);
    i.erase(key);
    return i;
  };
  // Elements that are not objects count one each, so 1, "x", the empty array and null make 4. An
  // item lacking a key that feeds a column is left out, while one without securityid, close or
  // volumeclose stays. An empty object passes as an empty report; a filled object or a number
  // counts as one item.
  const std::vector<Case> cases = {
      {"in order", Json::array({item("C"), item("A"), item("B")}), {"C", "A", "B"}, 0},
      {"an empty report", Json::array(), {}, 0},
      {"an empty or blank file", Json::object(), {}, 0},
      {"no objects", Json::array({1, "x", Json::array(), nullptr, item("B")}), {"B"}, 4},
      {"each key the list reads missing once",
       Json::array({item("A"), without("B", "title"), without("C", "symbol"), without("D", "bullup"),
                    without("E", "bulldown"), without("F", "bearup"), without("G", "beardown"), item("H")}),
       {"A", "H"}, 6},
      {"keys the list does not read missing",
       Json::array({without("A", "securityid"), without("B", "close"), without("C", "volumeclose")}),
       {"A", "B", "C"}, 0},
      {"no array", Json::parse(R"({"a":1})"), {}, 1},
      {"a number", Json(5), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = Quorvant::SwingListRows(c.report);
    std::vector<std::string> titles;
    for (const auto& row : list.rows) titles.push_back(row.texts[0].toStdString());
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(list.leftOut, c.leftOut);
  }
}

}  // namespace

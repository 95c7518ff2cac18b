// The overlay record: the writers' key order, the dialog's reading, the menu captions and
// the reference into a shared overlay list.
#include "chart_core/indicator_item.h"

#include <gtest/gtest.h>

using namespace Quorvant;
using Platform::Json;

// The expected texts fix the key order: a new record gets its type first and its line width last,
// while an existing one keeps each key where it stands and takes a missing key at the end. In the
// edited case "period" therefore follows "type", and "note" stays untouched. Colours come out as
// six upper-case hex digits of the low 24 bits, so 0xFF102030 is written as 102030.
TEST(IndicatorItem, WritersGiveNewRecordsTheirKeyOrderAndReplaceInPlace) {
  struct Case {
    const char* name;
    const char* before;
    std::function<void(Json&)> write;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"new simple average", "{}", [](Json& r) { WriteMovingAverage(r, false, 20, 0x00CC00, 1); },
       R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})"},
      {"new exponential average", "{}", [](Json& r) { WriteMovingAverage(r, true, 99999, 0xFF8000, 99); },
       R"({"type":"expma","period":99999,"color":"FF8000","linewidth":99})"},
      {"an edited record keeps its key order and other keys",
       R"({"linewidth":3,"note":"mine","color":"abcdef","type":"simplema"})",
       [](Json& r) { WriteMovingAverage(r, true, 50, 0x0000FF, 2); },
       R"({"linewidth":2,"note":"mine","color":"0000FF","type":"expma","period":50})"},
      {"new zig-zag", "{}", [](Json& r) { WriteZigZag(r, 4, 0x000000, 1); },
       R"({"type":"zigzag","percentage":4,"color":"000000","linewidth":1})"},
      {"colour digits carry no transparency", "{}", [](Json& r) { WriteZigZag(r, 5, 0xFF102030, 1); },
       R"({"type":"zigzag","percentage":5,"color":"102030","linewidth":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json record = Json::parse(c.before);
    c.write(record);
    // Compared as text, because the dump shows the order of the keys as well as their values.
    EXPECT_EQ(record.dump(), c.after);
  }
}

// Each field falls back on its own: period to 0, colour to black, line width to 1, kind to Other.
// Type names match in either case, 50.9 is cut to 50 and the string "3" reads as 3. A colour with
// a leading #, with five digits or with a letter beyond F reads as black, and a record that is an
// array gives all the defaults.
TEST(IndicatorItem, DialogReadingNeverFails) {
  struct Case {
    const char* record;
    IndicatorKind kind;
    int64_t period;
    uint32_t color;
    int64_t lineWidth;
  } cases[] = {
      {R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})", IndicatorKind::SimpleAverage, 20, 0x00CC00,
       1},
      {R"({"type":"EXPMA","period":50.9,"color":"ff8000","linewidth":"3"})", IndicatorKind::ExponentialAverage, 50,
       0xFF8000, 3},
      {R"({"type":"simplema"})", IndicatorKind::SimpleAverage, 0, 0x000000, 1},
      {R"({"type":"zigzag","period":7})", IndicatorKind::ZigZag, 7, 0x000000, 1},
      {R"({"type":"bands","color":"#00CC00"})", IndicatorKind::Other, 0, 0x000000, 1},
      {R"({"color":"00CC0","period":[1],"linewidth":{}})", IndicatorKind::Other, 0, 0x000000, 1},
      {R"({"type":5,"color":"GG0000"})", IndicatorKind::Other, 0, 0x000000, 1},
      {R"([1,2])", IndicatorKind::Other, 0, 0x000000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const MovingAverageForm form = ReadMovingAverageForm(Json::parse(c.record));
    EXPECT_EQ(form.kind, c.kind);
    EXPECT_EQ(form.period, c.period);
    EXPECT_EQ(form.color, c.color);
    EXPECT_EQ(form.lineWidth, c.lineWidth);
  }
}

// An average shows its period, 0 when missing; a zig-zag shows its percentage, 4 when missing.
// Another type is shown by its own name, and a record without a type has an empty caption.
TEST(IndicatorItem, CaptionsOfTheChartMenu) {
  struct Case {
    const char* record;
    const char* caption;
  } cases[] = {
      {R"({"type":"simplema","period":20})", "Simple Moving Average (20)"},
      {R"({"type":"expma","period":50})", "Exponential Moving Average (50)"},
      {R"({"type":"simplema"})", "Simple Moving Average (0)"},
      {R"({"type":"zigzag","percentage":5})", "ZigZag (5)"},
      {R"({"type":"zigzag","percentage":2.5})", "ZigZag (2.5)"},
      {R"({"type":"zigzag"})", "ZigZag (4)"},
      {R"({"type":"bollinger","period":20})", "bollinger"},
      {R"({"period":20})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(IndicatorCaption(Json::parse(c.record)), c.caption);
  }
}

TEST(IndicatorItem, ReferenceFollowsTheSharedListAndNeverDangles) {
  auto list = std::make_shared<Json>(Json::parse(R"([{"type":"simplema"},{"type":"expma"},7])"));
  const IndicatorRef second{list, 1};
  // Stops the test here if the reference is empty, since the next statement writes through
  // Record().
  ASSERT_TRUE(second);
  (*second.Record())["period"] = 9;
  EXPECT_EQ((*list)[1].dump(), R"({"type":"expma","period":9})") << "the list's own record";
  // Growing the list moves its storage; the reference still finds the record.
  for (int i = 0; i < 100; ++i) list->push_back(Json::object());
  ASSERT_TRUE(second);
  EXPECT_EQ((*second.Record())["period"], 9);
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's argument
  // at the comma inside the braces.
  EXPECT_FALSE((IndicatorRef{list, 2})) << "not an object";
  // The list holds 103 entries by now, 3 parsed and 100 added.
  EXPECT_FALSE((IndicatorRef{list, 500})) << "beyond the end";
  EXPECT_FALSE((IndicatorRef{nullptr, 0}));
  list->clear();
  // The reference itself has not changed since it was made, so its test must look at the list anew
  // each time rather than remember an earlier answer.
  EXPECT_FALSE(second) << "the record is gone";
  *list = Json::object();
  EXPECT_FALSE(second) << "not a list any more";
}

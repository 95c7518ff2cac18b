/*
 * Pins how the typed lookups of a settings object treat absent, convertible and unconvertible
 * values, and the order in which stored keys are written out. Each test builds its own Settings,
 * so no state passes between them.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

using Platform::Json;
using Platform::Settings;

TEST(Settings, LookupReturnsDefaultForAbsentKeyAndChangesNothing) {
  Settings s;
  EXPECT_EQ(s.LookupInt("rq1rsiperiod", 9), 9);
  EXPECT_EQ(s.LookupText("signalgenerator", "rqc1"), "rqc1");
  EXPECT_FALSE(s.Has("rq1rsiperiod"));
  EXPECT_EQ(s.Object().dump(), "{}");
}

TEST(Settings, LookupConvertsStoredValues) {
  struct Case {
    const char* name;
    Json stored;
    int64_t asInt;
    double asDouble;
    const char* asText;
  };
  const std::vector<Case> cases = {
      {"integer", 14, 14, 14.0, "14"},
      {"double truncates", 14.9, 14, 14.9, "14.9"},
      {"numeric text", "21", 21, 21.0, "21"},
      {"boolean", true, 1, 1.0, "True"},
      {"unconvertible text", "abc", -7, -7.5, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    s.Set("k", c.stored);
    // The defaults -7 and -7.5 match no convertible row, so the "abc" row proves the fallback,
    // while LookupText still returns the stored text.
    EXPECT_EQ(s.LookupInt("k", -7), c.asInt);
    EXPECT_DOUBLE_EQ(s.LookupDouble("k", -7.5), c.asDouble);
    EXPECT_EQ(s.LookupText("k", "x"), QString(c.asText));
  }
}

TEST(Settings, ArrayOrObjectFallsBackToDefault) {
  Settings s;
  s.Set("k", Json::array({1, 2}));
  EXPECT_EQ(s.LookupInt("k", 5), 5);
  EXPECT_EQ(s.LookupText("k", "d"), "d");
  EXPECT_TRUE(s.LookupBool("missing", true));
}

TEST(Settings, KeepsInsertionOrder) {
  Settings s;
  s.Set("zeta", 1);
  s.Set("alpha", 2);
  EXPECT_EQ(s.Object().dump(), R"({"zeta":1,"alpha":2})");
  // Resetting with an array leaves an empty object, not the array.
  s.Reset(Json::array());
  EXPECT_EQ(s.Object().dump(), "{}");
}

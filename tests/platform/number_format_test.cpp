#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <limits>

using Platform::FormatNumber;
using Platform::ParseNumber;

TEST(NumberFormat, Patterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const std::vector<Case> cases = {
      {12.345, "-###########0.00", "12.35"},
      {-12.345, "-###########0.00", "-12.35"},
      {-3.14, "##########0.0", "3.1"},
      {0.04, "##########0.0", "0.0"},
      {-0.04, "-#####0.0", "0.0"},
      {2.675, "-###########0.00", "2.68"},
      {0.5, "-###########0", "1"},
      {-0.5, "-###########0", "-1"},
      {1234567, "-###########0", "1234567"},
      {7, "00", "07"},
      {123, "00", "123"},
      {0, "#####", ""},
      {0.25, "#.00", ".25"},
      {99999.95, "-#####0.0", "100000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatNumber(c.value, c.pattern), QString(c.text));
  }
}

TEST(NumberFormat, NumberTextAndNonFinite) {
  EXPECT_EQ(Platform::NumberText(500), "500");
  EXPECT_EQ(Platform::NumberText(1.5), "1.5");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "##0.0"), "INF");
  EXPECT_EQ(FormatNumber(std::nan(""), "##0.0"), "NaN");
}

TEST(NumberFormat, LenientParse) {
  struct Case {
    const char* text;
    double value;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"12", 12, true},      {"  -3.5 ", -3.5, true}, {"14abc", 14, true}, {"abc", 0, false},
      {"", 0, false},        {"1e3", 1000, true},     {"1e", 1, true},     {"&hFF", 255, true},
      {"-", 0, false},       {".5", 0.5, true},       {"+7", 7, true},     {"3,5", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool ok = !c.ok;
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
  }
}

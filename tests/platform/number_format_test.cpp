#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using Platform::FormatNumber;
using Platform::ParseNumber;

namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* text;
};

void ExpectFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + QString::number(c.value, 'g', 17).toStdString());
    EXPECT_EQ(FormatNumber(c.value, c.pattern).toStdString(), c.text);
  }
}

}  // namespace

TEST(NumberFormat, Patterns) {
  ExpectFormats({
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
  });
}

// Every pattern the program writes numbers with, and what it must write for values a
// double holds exactly (whole numbers up to 2^53, and fractions of a power of two) and
// for decimals it cannot hold, which are rounded as a user reads them.
TEST(NumberFormat, ExactDigitsUpTo2Pow53InEveryPatternInUse) {
  const char* patterns[] = {"################", "#############0.00", "###########0", "##########0.0",
                            "#########0.0",     "########0.00",      "-###########0", "-###########0.00",
                            "-#####0.0"};
  const double wholes[] = {0, 1, 7, 999, 12345678, 99999999, 536870913, 5000000000, 1e12 + 1,
                           4503599627370495, 4503599627370497, 9007199254740991, 9007199254740992};
  for (const char* pattern : patterns) {
    const QString p = QString::fromLatin1(pattern);
    const qsizetype dot = p.indexOf('.');
    const int decimals = dot < 0 ? 0 : static_cast<int>(p.size() - dot - 1);
    for (const double whole : wholes) {
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(whole));
      QString expected = QString::number(static_cast<qulonglong>(whole));
      if (whole == 0 && !p.contains('0')) expected.clear();
      if (decimals > 0) expected += '.' + QString(decimals, '0');
      EXPECT_EQ(FormatNumber(whole, p).toStdString(), expected.toStdString());
      if (p.startsWith('-') && whole != 0) {
        EXPECT_EQ(FormatNumber(-whole, p).toStdString(), ('-' + expected).toStdString());
      }
    }
  }
}

TEST(NumberFormat, LastPlaceRoundsAsWritten) {
  ExpectFormats({
      // The volume and price columns of the export and the table.
      {5000000000, "###########0", "5000000000"},
      {5000000000, "################", "5000000000"},
      {12345678, "########0.00", "12345678.00"},
      {12345678, "#############0.00", "12345678.00"},
      {12345678, "-###########0.00", "12345678.00"},
      {12345678.25, "########0.00", "12345678.25"},
      {2251799813685248.5, "########0.00", "2251799813685248.50"},
      {2251799813685248.5, "###########0", "2251799813685249"},
      {1125899906842624.25, "###########0", "1125899906842624"},
      {1125899906842624.75, "-#####0.0", "1125899906842624.8"},
      {999999999.5, "###########0", "1000000000"},
      {0.125, "########0.00", "0.13"},
      // Decimals that binary cannot hold: the half still rounds away from zero.
      {2.675, "-###########0.00", "2.68"},
      {1.005, "########0.00", "1.01"},
      {0.995, "#############0.00", "1.00"},
      {1000000.675, "########0.00", "1000000.68"},
      {123456789.125, "-###########0.00", "123456789.13"},
      {9999999.995, "########0.00", "10000000.00"},
      {-2.675, "-###########0.00", "-2.68"},
      {0.45, "-#####0.0", "0.5"},
      {8.25, "##########0.0", "8.3"},
      {2.5, "-###########0", "3"},
      // Just below a half by more than a unit in the last place: rounded down.
      {2.67499999, "-###########0.00", "2.67"},
      {0.4999999999, "###########0", "0"},
      {2.6749999999999994, "-###########0.00", "2.67"},
  });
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
      {"5.", 5, true},       {"-.25", -0.25, true},   {"+-1", 0, false},   {"1.2.3", 1.2, true},
      {"123456789012345678901234567890123456789012345", 1.2345678901234568e44, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool ok = !c.ok;
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
  }
}

// Plain decimals are read exactly as Qt's own reader reads them, to the last bit.
TEST(NumberFormat, PlainDecimalsReadAsQtReadsThem) {
  for (const char* text : {"0.1", "-0.3", "2.675", "1234567.8", "-0.0", "0.30000000000000004", "9007199254740993",
                           "00012.3400", "999999999999999999999999.5"}) {
    SCOPED_TRACE(text);
    bool ok = false;
    const double read = ParseNumber(text, &ok);
    EXPECT_TRUE(ok);
    const double qt = QString::fromLatin1(text).toDouble();
    EXPECT_EQ(std::memcmp(&read, &qt, sizeof read), 0);
  }
}

// A text too wide for its room loses digits, the most digits that fit winning: measured
// here in characters, one unit each.
TEST(NumberFormat, NumberTextWithinKeepsTheMostDigitsThatFit) {
  const auto characters = [](const QString& text) { return static_cast<double>(text.size()); };
  const struct {
    double value;
    const char* text;
    double room;
    const char* within;
  } cases[] = {
      {-0.01730241, "-0.01730241", 11, "-0.01730241"},  // fits as it is
      {-0.01730241, "-0.01730241", 10, "-0.0173024"},
      {-0.01730241, "-0.01730241", 7, "-0.0173"},
      {-0.01730241, "-0.01730241", 6, "-0.017"},
      {-0.01730241, "-0.01730241", 5, "-0.02"},
      {-0.01730241, "-0.01730241", 2, "-0.02"},  // nothing fits: the narrowest, never "-0"
      {0.0000123456, "1.23456e-05", 7, "1.23e-5"},  // more digits than "0.00001"
      {1234.567, "1234.57", 6, "1234.6"},
      {1234.567, "1234.57", 4, "1235"},
      {1234.567, "1234.57", 3, "1e3"},
      {-1234.567, "-1234.57", 6, "-1235"},
      {-1234.567, "-1234.57", 4, "-1e3"},
      {9.996, "9.996", 3, "10"},
      {5012345678, "5012345678", 9, "5.01235e9"},
      {5012345678, "5012345678", 6, "5.01e9"},
      {5012345678, "5012345678", 3, "5e9"},
      {-987654321098, "-987654321098", 7, "-9.9e11"},
      {-987654321098, "-987654321098", 6, "-1e12"},  // rounded up into the next power
      {1e20, "100000000000000000000", 4, "1e20"},
      {0, "0", 0, "0"},
      {std::nan(""), "NaN", 1, "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
    EXPECT_EQ(Platform::NumberTextWithin(c.value, c.text, c.room, characters).toStdString(), c.within);
  }
}

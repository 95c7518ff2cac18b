// The JSON reader's check of a text before its parser reads it, held to the parser's own
// answer (Json::accept) and to the calls it makes of a SAX handler before its fault, over
// every corner of the grammar, whole and as an array's elements.
#include "store/json_check.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "store/json_read.h"
#include "support/base/sax_calls.h"

using namespace Quorvant;

namespace {

using Json = Platform::Json;

JsonRead::TextCheck Checked(const std::string& text) {
  return JsonRead::CheckJsonText(text.data(), text.data() + text.size());
}
JsonRead::TextCheck CheckedElements(const std::string& text) {
  return JsonRead::CheckJsonElements(text.data(), text.data() + text.size());
}

// The exact decimal digits of a double that is a whole number.
std::string Digits(double whole) {
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

// a + b, both digits of the same length whose sum keeps it.
std::string Sum(const std::string& a, std::string b) {
  b.insert(0, a.size() - b.size(), '0');
  std::string sum(a.size(), '0');
  int carry = 0;
  for (size_t i = a.size(); i-- > 0;) {
    const int digit = (a[i] - '0') + (b[i] - '0') + carry;
    sum[i] = char('0' + digit % 10);
    carry = digit / 10;
  }
  return sum;
}

// Numbers about the least magnitude that a double rounds to infinity: the largest double
// and half its last place, 2^970.
std::vector<std::string> NumbersAtOverflow() {
  const std::string limit = Sum(Digits(DBL_MAX), Digits(std::ldexp(1.0, 970)));
  std::string below = limit;
  below.back() = char(below.back() - 1);
  const std::string mantissa = limit.substr(0, 1) + "." + limit.substr(1);
  return {limit,
          below,
          "-" + limit,
          below + ".999999999",
          limit + ".0",
          below + "9e-1",
          mantissa + "e308",
          "0." + limit + "e309",
          "0.000" + below + "e312",
          "0.000" + limit + "e312",
          Digits(DBL_MAX),
          mantissa.substr(0, 30) + "e308",
          std::string(309, '9'),
          "1" + std::string(308, '0'),
          "1" + std::string(308, '0') + "." + std::string(400, '0') + "1"};
}

std::vector<std::string> Cases() {
  using namespace std::string_literals;
  std::vector<std::string> cases = {
      // structure
      "", " ", "[]", "{}", "[ ]", "{ }", "[1,]", "[,1]", "[1,,2]", "[1 2]", R"({"a":1})", R"({"a"})", R"({"a":})",
      R"({"a" 1})", "{a:1}", "{1:1}", R"({"a":1,})", R"({,"a":1})", R"({"a":1 "b":2})", "[}", "{]", "[1}",
      R"({"a":1])", "[[[]]]", "[[[]]", "]]", "]", "[", "{", "[1]]", "[1] 2", "[1][2]", "1 2", R"("a" "b")", "{}{}",
      R"({"a":{"b":[1,{"c":null}]},"d":[]})", R"({"":0})", R"(["a",""])", "1,2", "1,", ",1", "1],[2",
      R"("a",{"b":[1]})", "[1],[2]",
      // literals
      "true", "false", "null", "tru", "nul", "fals", "True", "NULL", "truex", "true1", "[true,false,null]", "nulll",
      "[tru]", "t", "n\"",
      // numbers
      "0", "-0", "1e5", "01", "1.", ".5", "-", "1e", "1E+2", "1e-2", "-01", "+1", "1.5e", "1.5e+", "00", "0.0",
      "-0.0e-0", "1ee5", "1.2.3", "0x10", "1e5.5", "-.5", "-a", "Infinity", "NaN", "-Infinity", "12345678901234567890",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1e308",
      "1e309", "-1e309", "1e-400", "0e99999", "0.0e99999", "0.000e400", "0.1e310", "0.1e309", "0.01e310",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e99999999999999999999999",
      "1e-99999999999999999999999", "[1e999]", "[-0,0.5,1E3,2e-3]", "1 ", "[1]", "[-]", "[1.]", "[1e]", "1.0E+0",
      // strings and escapes
      R"("")", R"("a")", R"("\"")", R"("\\")", R"("\/")", R"("\b\f\n\r\t")", R"("\a")", R"("\'")", R"("\0")",
      R"("\x41")", R"("\u0041")", R"("\u00e9")", R"("\uABCD")", R"("\uabcd")", R"("\u00G0")", R"("\u004")",
      R"("\u")", R"("\U0041")", R"("\u0000")", R"("\ud83d\ude00")", R"("\uD83D\uDE00")",
      R"("\uDBFF\uDFFF")", R"("\ud800\udc00")", R"("\ud83d")", R"("\ude00")", R"("\udfff")", R"("\ud83d\u0041")",
      R"("\ud83d\ud83d")", R"("\ud83dx")", R"("\ud83d\")", R"("\ud83d\u")", R"("\ud83d\ude0")", R"("\ude00\ud83d")",
      R"("\ud7ff")", R"("\ue000")", "\"\\", "\"abc", R"("\")", R"("a\\"b")", R"(["a\"b",1])",
      // control characters and the bytes after them
      "\"\t\"", "\"\n\"", "\"\r\"", "\"\x01\"", "\"\x1f\"", "\"\x7f\"", "\" ~\"", "\"\0\""s,
      // UTF-8 in strings, the edges of each length
      "\"\xC2\x80\"", "\"\xDF\xBF\"", "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xC2\"", "\"\xC2\x7F\"", "\"\xC2\xC0\"",
      "\"\xE0\xA0\x80\"", "\"\xE0\x9F\xBF\"", "\"\xE1\x80\x80\"", "\"\xEC\xBF\xBF\"", "\"\xED\x80\x80\"",
      "\"\xED\x9F\xBF\"", "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"", "\"\xEE\x80\x80\"", "\"\xEF\xBF\xBF\"",
      "\"\xEF\xBF\"", "\"\xE1\x80\x7F\"", "\"\xF0\x90\x80\x80\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xF1\x80\x80\x80\"",
      "\"\xF3\xBF\xBF\xBF\"", "\"\xF4\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
      "\"\xF8\x88\x80\x80\x80\"", "\"\xFF\"", "\"\xFE\"", "\"\x80\"", "\"\xBF\"", "\"\xE2\x82\xAC\"",
      "\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\"", "\"\xF0\x9F\x98\x80", "\"\xF1\x80\x80\xC0\"", "\xC3\xA9",
      "[\"\xC3\xA9\",\"\xE2\x82\xAC\"]", "{\"\xC3\x28\":1}",
      // the byte order mark
      "\xEF\xBB\xBF[1]", "\xEF\xBB\xBF", "\xEF\xBB\xBF 1 ", " \xEF\xBB\xBF[1]", "[1]\xEF\xBB\xBF", "\xEF\xBB[1]",
      "\xEF[1]", "\xEF", "\xEF\xBB\xBF\xEF\xBB\xBF[1]", "[\xEF\xBB\xBF]", "\"\xEF\xBB\xBF\"", "\xEF\xBB\xBF\"a\"",
      "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBE[1]",
      // white space
      " 1 ", "\t\n\r 1\r\n", "\f1", "\v1", "1\f", "[1\f]", "[1,\t2\n]", "{ \"a\" : 1 , \"b\" :[ ] }", "\xC2\xA0" "1",
      // what follows the value; a NUL byte ends the text
      "[1]x", "[1] x", "1x", "1 ,", "\"a\"x", "[1]\0xyz"s, "\0"s, "1\0"s, " 1 \0 x"s, "[1,\0]"s, "[\0]"s,
      "tr\0ue"s, "\0[1]"s, "{\"a\"\0:1}"s, "1\0\0"s, "1,\0"s, "1,2\0,3"s, "1\0]"s, "\"a\0b\""s, "1.\0"s,
      // no comments
      "/* */1", "1 // c", "# x", "1 /**/",
  };
  for (const std::string& number : NumbersAtOverflow()) {
    cases.push_back(number);
    cases.push_back("[" + number + "]");
  }
  return cases;
}

std::string Shown(const std::string& text) {
  std::string shown;
  for (const unsigned char c : text.substr(0, 80)) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
    shown += escaped;
  }
  return shown;
}

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace

TEST(JsonCheck, AnswersAsTheParserDoes) {
  for (const std::string& text : Cases()) {
    SCOPED_TRACE(Shown(text));
    const JsonRead::TextCheck whole = Checked(text);
    EXPECT_EQ(whole.json, Json::accept(text));
    EXPECT_EQ(whole.calls, TestSupport::ParserSaxCalls(text).calls);
    const std::string bracketed = "[" + text + "]";
    const JsonRead::TextCheck elements = CheckedElements(text);
    EXPECT_EQ(elements.json, Json::accept(bracketed)) << "as elements";
    EXPECT_EQ(elements.calls, TestSupport::ParserSaxCalls(bracketed).calls) << "as elements";
  }
}

// Nesting past the reader's bound is refused, which the parser alone would read.
TEST(JsonCheck, RefusesNestingPastTheReadersBound) {
  constexpr int kMax = JsonRead::kMaxJsonDepth;
  struct Case {
    std::string text;
    bool checked;
  };
  const std::vector<Case> cases = {
      {Nested(kMax, "[", "", "]"), true},
      {Nested(kMax + 1, "[", "", "]"), false},
      {Nested(kMax, "{\"a\":", "0", "}"), true},
      {Nested(kMax + 1, "{\"a\":", "0", "}"), false},
      {Nested(kMax / 2, "[{\"k\":", "0", "}]"), true},
      {Nested(kMax / 2, "[{\"k\":", "[]", "}]"), false},
      {"[" + Nested(kMax - 1, "[", "1", "]") + "," + Nested(kMax - 1, "[", "2", "]") + "]", true},
      {"[" + Nested(kMax, "[", "1", "]") + "]", false},
      {Nested(kMax + 1, "[", "\"[]\"", "]"), false},
      {Nested(200000, "[", "", "]"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    ASSERT_TRUE(Json::accept(c.text));
    EXPECT_EQ(Checked(c.text).json, c.checked);
    EXPECT_EQ(JsonRead::ParseJson(QByteArray::fromStdString(c.text)).is_discarded(), !c.checked)
        << "the reader refuses the same";
  }
  // The fault is the first array past the bound: the calls before it are the arrays open.
  EXPECT_EQ(Checked(Nested(kMax + 1, "[", "", "]")).calls, size_t(kMax));
  // As elements, the array round them is one level more.
  EXPECT_TRUE(CheckedElements(Nested(kMax - 1, "[", "", "]")).json);
  EXPECT_FALSE(CheckedElements(Nested(kMax, "[", "", "]")).json);
}

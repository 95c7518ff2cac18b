// The compact JSON writer gives the very bytes of dump(): over every kind of value a saved
// report holds, chosen cases and many random ones, and throws where dump() throws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "store/whole_file.h"

namespace {

using Platform::Json;
using Quorvant::WholeFile::CompactJson;

TEST(CompactJson, ChosenValuesGiveTheBytesOfDump) {
  const double inf = std::numeric_limits<double>::infinity();
  // The numbers sit at edges: the integer limits, the smallest and largest doubles, and
  // 9007199254740993.0, which no double can hold and which becomes ...992. JSON has no NaN or
  // infinity, and dump() writes null for them. The text with a zero byte is given its length, 8,
  // or it would end at that byte.
  const Json cases[] = {
      Json::object(), Json::array(), Json(), true, false, 0, -1, 42,
      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
      std::numeric_limits<uint64_t>::max(), 0.0, -0.0, 1.0, 12.0, -2.5, 0.1, 1e21, 1e-7, 1e15, 1e16, 123.456,
      5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 123456789012345680.0, 9007199254740993.0,
      std::nan(""), inf, -inf, "", "plain text", "XSE:ABC", "a \"quoted\" word", "back\\slash", "line\nend",
      "tab\there", std::string("nul\0byte", 8), "\x01\x1f\x7f", "\b\f\r", "slash / stays", "caf\xc3\xa9",
      "\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x93\x88 chart", Json::parse(R"({"b":1,"a":[1,2.5,"x",null,{}]})"),
      Json::parse(R"([[[]],{"":{"k\"ey":"v\\al"}},[true,false]])"),
      Json{{"symbol", "XSE:ABC"}, {"title", "Abc \"Holdings\""}, {"close", 12}, {"persday", 2.34},
           {"trendfactor", -12.36}, {"rqc1signal", "u"}, {"frmabreak", -1}, {"securityid", 7}},
  };
  for (const Json& value : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(CompactJson(value), value.dump());
  }
}

// A random value: containers up to depth levels deep, texts of bytes that need no escape,
// need one, or are parts of valid UTF-8 characters, numbers of every kind.
Json RandomValue(std::mt19937_64& random, int depth) {
  // Gives 0 to n - 1. A plain remainder is used because the standard's distributions may give
  // other numbers in another library, and a failing case could then not be repeated.
  const auto pick = [&random](uint64_t n) { return static_cast<int>(random() % n); };
  const auto text = [&] {
    // Characters of several bytes are whole pieces, so the texts stay valid UTF-8 in any order.
    static const char* pieces[] = {"a", "Z", "7", " ", ".", ":", "\"", "\\", "/", "\n", "\t", "\x01", "\x1f",
                                   "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x93\x88", "Buy", "-"};
    std::string made;
    for (int i = pick(12); i > 0; --i) made += pieces[pick(std::size(pieces))];
    return made;
  };
  // At depth 0 the two container kinds, 8 and 9, cannot be drawn, which ends the recursion.
  const int kind = depth > 0 ? pick(10) : pick(8);
  switch (kind) {
    case 0: return Json();
    case 1: return pick(2) == 0;
    case 2: return static_cast<int64_t>(random());
    case 3: return random();
    case 4: {  // any double, from its bits
      // Random bits also give NaN, infinities and subnormal numbers.
      const uint64_t bits = random();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    // Makes short decimals such as 123456 / 10^3 = 123.456, which random bits would hardly ever
    // give.
    case 5: return static_cast<double>(pick(2000000) - 1000000) / std::pow(10.0, pick(8));
    case 6: return static_cast<int64_t>(pick(200) - 100);
    case 7: return text();
    case 8: {
      Json array = Json::array();
      for (int i = pick(6); i > 0; --i) array.push_back(RandomValue(random, depth - 1));
      return array;
    }
    default: {
      Json object = Json::object();
      for (int i = pick(6); i > 0; --i) object[text()] = RandomValue(random, depth - 1);
      return object;
    }
  }
}

TEST(CompactJson, RandomValuesGiveTheBytesOfDump) {
  // The seed is fixed, so the value number in a failure message finds the same value again.
  std::mt19937_64 random(20261226);
  for (int i = 0; i < 20000; ++i) {
    const Json value = RandomValue(random, 4);
    const std::string expected = value.dump();
    const std::string written = CompactJson(value);
    if (written != expected) {
      ADD_FAILURE() << "value " << i << ": " << written << " instead of " << expected;
      break;
    }
  }
}

TEST(CompactJson, ATextThatIsNoUtf8ThrowsAsDumpDoes) {
  // The first text ends inside a character, 0xff occurs nowhere in UTF-8, and the third puts the
  // broken text in a key. Building such values does not throw; only writing them does.
  for (const Json& value : {Json("caf\xe9"), Json::array({"ok", "\xff"}), Json{{"key\xc3", 1}}}) {
    EXPECT_THROW(value.dump(), Json::type_error);
    EXPECT_THROW(CompactJson(value), Json::type_error);
  }
}

}  // namespace

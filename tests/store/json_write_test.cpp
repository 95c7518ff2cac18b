// The JSON writer's texts made in parts, held to dump()'s bytes and to its failures.
#include "store/json_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace Quorvant;

namespace {
// Values whose texts are written in parts or joined from their elements' texts: arrays
// short and long, at the top and as members of a top-level object, with escapes, nesting
// and numbers.
std::vector<Platform::Json> DumpCases() {
  using Json = Platform::Json;
  const auto rows = [](int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
      rows.push_back(Json{{"symbol", "X:A" + std::to_string(i)}, {"title", "a \"q\" \\ \t \xc3\xa9 \x01"},
                          {"close", 12.5 + i / 7.0}, {"id", i}, {"neg", -i}, {"big", 18446744073709551615u},
                          {"flag", i % 2 == 0}, {"none", nullptr}, {"list", Json::array({1, Json::array({2.25})})}});
    }
    return rows;
  };
  Json twoLists = Json::object();
  twoLists["posalerts"] = rows(1500);
  twoLists["k\"\n"] = 3;
  twoLists["negalerts"] = rows(700);
  twoLists["empty"] = Json::array();
  Json nested = Json::array();
  for (int i = 0; i < 1100; ++i) nested.push_back(Json::array({i, Json::object({{"a", Json::array()}})}));
  return {Json(), Json(1.5), Json("t\u00e9"), Json::array(), Json::object(),
          rows(1), rows(3), rows(255), rows(513), rows(3001), twoLists, nested};
}

// A top array of 3,000 rows with texts that are no UTF-8 in the rows named, each told
// apart by its index in the failure's text, and the failure dump() gives.
Platform::Json RowsNoUtf8(const std::vector<size_t>& bad, std::string& failure) {
  using Json = Platform::Json;
  Json rows = Json::array();
  for (int i = 0; i < 3000; ++i) rows.push_back(Json{{"i", i}, {"t", "ok"}});
  for (size_t i = 0; i < bad.size(); ++i) rows[bad[i]]["t"] = std::string(i + 1, 'x') + "\xc3y";
  try {
    (void)rows.dump();
  } catch (const Json::type_error& e) {
    failure = e.what();
  }
  return rows;
}

const std::vector<std::vector<size_t>> kNoUtf8Rows = {{5}, {2999}, {1800, 2500}, {900, 40}};

}  // namespace

// Values written in parts give dump()'s bytes, however many parts.
TEST(JsonWrite, DumpJsonInPartsWritesAsDump) {
  for (const Platform::Json& value : DumpCases()) {
    const std::string whole = value.dump();
    SCOPED_TRACE(whole.substr(0, 80));
    EXPECT_EQ(JsonWrite::DumpJson(value), whole);
    for (size_t parts = 1; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      EXPECT_EQ(JsonWrite::DumpJsonInParts(value, parts), whole);
    }
  }
}

// A text that is no UTF-8 fails as dump() fails: the first in the value's order, in
// whichever part it lies.
TEST(JsonWrite, DumpJsonInPartsFailsAsDump) {
  using Json = Platform::Json;
  for (const std::vector<size_t>& bad : kNoUtf8Rows) {
    std::string expected;
    const Json rows = RowsNoUtf8(bad, expected);
    ASSERT_FALSE(expected.empty());
    for (const size_t parts : {1, 2, 5, 8}) {
      SCOPED_TRACE(parts);
      try {
        (void)JsonWrite::DumpJsonInParts(rows, parts);
        ADD_FAILURE() << "no failure";
      } catch (const Json::type_error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
      }
    }
  }
}

// An array joined from its elements' texts made beforehand gives dump()'s bytes, whichever
// texts were made; texts that are not one per element, or a value that is no array, are
// written whole.
TEST(JsonWrite, DumpJsonArrayJoinsTheElementsTexts) {
  using Json = Platform::Json;
  for (const Json& value : DumpCases()) {
    const std::string whole = value.dump();
    SCOPED_TRACE(whole.substr(0, 80));
    const size_t n = value.is_array() ? value.size() : 0;
    std::vector<std::string> made(n);
    for (size_t i = 0; i < n; ++i) made[i] = value[i].dump();
    const auto texts = [&](size_t every) {  // every n-th element's text made, none for 0
      std::vector<std::string_view> views(n);
      for (size_t i = 0; every > 0 && i < n; i += every) views[i] = made[i];
      return views;
    };
    for (const size_t every : {0, 1, 2, 7}) {
      SCOPED_TRACE(every);
      EXPECT_EQ(JsonWrite::DumpJsonArray(value, texts(every)), whole);
    }
    std::vector<std::string_view> oneMore = texts(1);
    oneMore.push_back("{}");
    EXPECT_EQ(JsonWrite::DumpJsonArray(value, oneMore), whole);
    if (n > 0) {
      EXPECT_EQ(JsonWrite::DumpJsonArray(value, {}), whole);
    }
  }
}

// Elements without a text that are no UTF-8 fail as dump() fails, the first in order.
TEST(JsonWrite, DumpJsonArrayFailsAsDump) {
  using Json = Platform::Json;
  for (const std::vector<size_t>& bad : kNoUtf8Rows) {
    std::string expected;
    const Json rows = RowsNoUtf8(bad, expected);
    std::vector<std::string> made(rows.size());
    std::vector<std::string_view> texts(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      if (std::find(bad.begin(), bad.end(), i) == bad.end() && i % 3 != 0) texts[i] = made[i] = rows[i].dump();
    }
    try {
      (void)JsonWrite::DumpJsonArray(rows, texts);
      ADD_FAILURE() << "no failure";
    } catch (const Json::type_error& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

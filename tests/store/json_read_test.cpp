// The JSON reader's bounds, its reads in parts and its readers that keep only some of a
// text, each held to the library's own reader or to the reader's whole read.
#include "store/json_read.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/base/core_count.h"
#include "support/base/hostile_json.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

TEST(JsonRead, ParseJsonRefusesDeepNesting) {
  const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_FALSE(JsonRead::ParseJson(nested(JsonRead::kMaxJsonDepth)).is_discarded());
  EXPECT_TRUE(JsonRead::ParseJson(nested(JsonRead::kMaxJsonDepth + 1)).is_discarded());
  EXPECT_TRUE(JsonRead::ParseJson(nested(200000)).is_discarded());
  const QByteArray bracketsInText = "[\"" + QByteArray(500, '[') + "\\\"{\"]";
  EXPECT_FALSE(JsonRead::ParseJson(bracketsInText).is_discarded());
  EXPECT_TRUE(JsonRead::ParseJson("[1,").is_discarded());
}

TEST(JsonRead, ParseJsonReadsAsTheLibraryReaderDoes) {
  std::string wide = "{";
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
  wide += "\"k3\":[{\"x\":1,\"x\":{\"y\":2}}]}";
  std::string sixteen = "{";  // a repeat right where the reader starts indexing keys
  for (int i = 0; i < 17; ++i) sixteen += "\"k" + std::to_string(i % 16) + "\":" + std::to_string(i) + ",";
  sixteen += "\"k15\":true}";
  // Rows of one shape, then rows that leave it: a repeated key, another order, fewer or
  // more keys, a repeat past the point where keys are indexed.
  const auto row = [](int n, const std::string& tail) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += "\"c" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + tail + "}";
  };
  const std::string rows = "[" + row(20, "\"z\":0") + "," + row(20, "\"z\":1") + "," + row(20, "\"c3\":9") + "," +
                           row(20, "\"c19\":{\"c0\":1,\"c0\":2}") + "," + row(3, "\"c0\":5") + "," + row(20, "\"z\":2") +
                           "," + R"({"c1":0,"c0":1,"c1":2})" + "," + row(80, "\"c79\":7") + "," + row(80, "\"c79\":8") +
                           "," + row(20, "\"z\":3,\"z\":4") + "]";
  const std::vector<std::string> cases = {
      "{}", "[]", "0", "-12", "18446744073709551615", "1.5e3", "\"t\\u00e9xt\\n\"", "null", "true",
      R"({"b":1,"a":[1,2,{"c":null}],"d":{}})", R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"a":[2]})",
      " [1 , 2 ] ", wide, sixteen, rows,
      // not valid: both readers refuse
      "", "{", "[1,]", "{\"a\"}", "[1] 2", "1e999", "\"\xff\"", "{\"a\":1,}", "nul",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const Platform::Json ours = JsonRead::ParseJson(QByteArray::fromStdString(text));
    const Platform::Json theirs = Platform::Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded());
    if (!ours.is_discarded()) {
      EXPECT_EQ(ours.dump(), theirs.dump());
    }
  }
}

TEST(JsonRead, ParseJsonRefusesObjectsWiderThanTheBound) {
  const auto object = [](size_t members, const char* repeat) {
    std::string text = "{";
    text.reserve(members * 12);
    for (size_t i = 0; i < members; ++i) text += "\"" + std::to_string(i) + "\":0,";
    text += repeat;
    text += "\"last\":[{}]}";
    return QByteArray::fromStdString(text);
  };
  const Platform::Json widest = JsonRead::ParseJson(object(JsonRead::kMaxJsonMembers - 1, ""));
  ASSERT_TRUE(widest.is_object());
  EXPECT_EQ(widest.size(), JsonRead::kMaxJsonMembers);
  EXPECT_EQ(widest.begin().key(), "0");
  EXPECT_EQ(widest.get_ref<const Platform::Json::object_t&>().back().first, "last");
  // Repeated keys do not widen an object; one more key does.
  EXPECT_FALSE(JsonRead::ParseJson(object(JsonRead::kMaxJsonMembers - 1, "\"7\":1,")).is_discarded());
  EXPECT_TRUE(JsonRead::ParseJson(object(JsonRead::kMaxJsonMembers, "")).is_discarded());
}

// A text read in parts reads as it does whole, accepted or refused alike, wherever the
// cuts fall: in texts, between nested elements, next to a refusal.
namespace {

struct PartsCase {
  std::string text;
  bool refused;
};

// Arrays whose elements hold the separators and brackets a cut must pass over, valid and
// refused ones.
std::vector<PartsCase> PartsCases() {
  const std::string row = R"({"symbol":"X:A,B","title":"a \"[{,}]\" b\\","close":12.5,"n":[1,[2,3],{"a":4}]})";
  std::string rows = "[";
  for (int i = 0; i < 40; ++i) rows += (i ? "," : "") + row;
  rows += "]";
  const std::string deep = std::string(JsonRead::kMaxJsonDepth - 2, '[') + std::string(JsonRead::kMaxJsonDepth - 2, ']');
  return {
      {rows, false}, {" \r\n" + rows + "\t ", false}, {"[1,2,3,4,5,6,7,8,9]", false}, {"[]", false}, {"[ ]", false},
      {"[[1,2],[3,4],{\"a\":[5,6]},7]", false}, {"[\",\",\",\",\"\\\"\",\"\\\\\",8]", false},
      {R"([{"a":1,"a":2},{"b":1},{"b":2,"c":3,"b":4}])", false}, {"[1,[" + deep + "],2]", false},
      {"[" + deep + "," + deep + "]", false}, {"[1,2,\"\xc3\xa9\",4]", false},
      {"[1,,2]", true}, {"[1,2,]", true}, {"[,1,2]", true}, {"[1,2] 3", true}, {"[1] , [2]", true}, {"[1,2,3", true},
      {"1,2,3]", true}, {"[1,2,\"\xff\",4,5]", true}, {"[1,2,1e999,4,5]", true}, {"[1,2,[[" + deep + "]],4]", true},
      {"[1,\"open,2,3]", true}, {"[1,{\"a\":1,},3]", true}, {"[1,2,3]\xef\xbb\xbf", true},
      // The reader stops at a NUL byte: what follows it is not read, in parts or whole.
      {std::string("[]\0{\"a\":1},{\"b\":2}]", 19), false}, {std::string("[1,2\0,3,4]", 10), true},
      {R"({"a":[1,{"b":2}],"c":{"d":3}})", false}, {"7", false},
      // Elements that start alike, with such starts inside them, in texts and after blanks.
      {R"([{"a":[{"a":1},{"a":2}]},{"a":3},{"a":[{"a":4},{"a":{"a":5}}]},{"a":6}])", false},
      {R"([{"k_1":"\",{\"k_1\":"},{"k_1":",{"},{"k_1":3}, {"k_1":4},{"k_1":5}])", false},
      {R"([{"a":1},{"a":2,},{"a":3},{"a":4}])", true}, {R"([{"a":1},"x,{"a":2}",{"a":3},{"a":4}])", true},
      {R"([{"a":1},{"a":2},{"a":3},{"a":4})", true}, {R"([{"a":1},{"a":2}],{"a":3},{"a":4}])", true},
  };
}

}  // namespace

TEST(JsonRead, ParseJsonInPartsReadsAsTheWholeText) {
  const std::string deep = std::string(JsonRead::kMaxJsonDepth - 2, '[') + std::string(JsonRead::kMaxJsonDepth - 2, ']');
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Platform::Json whole = JsonRead::ParseJsonInParts(bytes, 1);
    ASSERT_EQ(whole.is_discarded(), c.refused);
    if (!c.refused && c.text.find(deep) == std::string::npos) {
      EXPECT_EQ(whole, Platform::Json::parse(c.text));
    }
    for (size_t parts = 2; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      const Platform::Json read = JsonRead::ParseJsonInParts(bytes, parts);
      ASSERT_EQ(read.is_discarded(), c.refused);
      if (!c.refused) {
        EXPECT_EQ(read.dump(), whole.dump());
      }
    }
  }
}

// A dropped element of the top array stands as a discarded value in its place; nested
// values and the elements kept are read as without the drop, whole or in any parts.
TEST(JsonRead, DroppedTopElementsLeaveAPlaceHolder) {
  const JsonRead::ElementDrop objects = [](const Platform::Json& e) { return e.is_object(); };
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    Platform::Json expected = JsonRead::ParseJson(bytes);
    if (expected.is_array())
      for (Platform::Json& e : expected)
        if (e.is_object()) e = Platform::Json(Platform::Json::value_t::discarded);
    EXPECT_EQ(JsonRead::ParseJson(bytes, objects).dump(), expected.dump());
    for (size_t parts = 2; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      EXPECT_EQ(JsonRead::ParseJsonInParts(bytes, parts, &objects).dump(), expected.dump());
    }
  }
  // Long enough for ParseJson to read in parts: every third row dropped.
  std::string rows = "[";
  for (int i = 0; i < 200000; ++i) rows += "{\"id\":" + std::to_string(i) + ",\"t\":[\"a,]}\"]},";
  rows += "{}]";
  const Platform::Json read = JsonRead::ParseJson(QByteArray::fromStdString(rows), [](const Platform::Json& e) {
    return e.contains("id") && e["id"].get<int>() % 3 == 0;
  });
  ASSERT_EQ(read.size(), 200001u);
  for (const int id : {0, 1, 2, 99999, 123456, 199998, 199999}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(read[id].is_discarded(), id % 3 == 0);
    if (id % 3 != 0) {
      EXPECT_EQ(read[id]["id"], id);
    }
  }
  EXPECT_EQ(read[200000], Platform::Json::object());
}

// The elements handed on are those ParseJson reads, in order, each after the mark of its
// array's opening; the value read is ParseJson's with that array emptied.
TEST(JsonRead, TakenElementsAreThoseParseJsonReads) {
  using Json = Platform::Json;
  const auto take = [](const QByteArray& text, const char* member, std::vector<Json>& taken) {
    return JsonRead::ParseJsonTaking(text, [&](Json&& e) { taken.push_back(std::move(e)); }, member);
  };
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Json whole = JsonRead::ParseJson(bytes);
    std::vector<Json> taken;
    const Json read = take(bytes, nullptr, taken);
    EXPECT_EQ(read.is_discarded(), whole.is_discarded());
    if (!whole.is_array()) continue;
    EXPECT_EQ(read, Json::array());
    ASSERT_EQ(taken.size(), whole.size() + 1);
    EXPECT_TRUE(taken[0].is_discarded());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(taken[i + 1].dump(), whole[i].dump());
  }
  const struct {
    const char* name;
    QByteArray text;
    const char* value;  // the value read
    const char* taken;  // what was handed on, a mark as "-"
  } cases[] = {
      {"the member's elements", R"({"a":1,"s":[{},2,[3]],"b":[4]})", R"({"a":1,"s":[],"b":[4]})", "-,{},2,[3]"},
      {"a member repeated", R"({"s":[1,2],"s":[3]})", R"({"s":[]})", "-,1,2,-,3"},
      {"a member that is no array", R"({"s":{"t":[1]}})", R"({"s":{"t":[1]}})", ""},
      {"arrays below the top object", R"({"a":{"s":[1]},"t":[{"s":[2]}]})", R"({"a":{"s":[1]},"t":[{"s":[2]}]})", ""},
      {"a top array", R"([{"s":[1]}])", R"([{"s":[1]}])", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Json> taken;
    EXPECT_EQ(take(c.text, "s", taken).dump(), c.value);
    std::string handed;
    for (const Json& e : taken) handed += (handed.empty() ? "" : ",") + (e.is_discarded() ? "-" : e.dump());
    EXPECT_EQ(handed, c.taken);
  }
}

namespace {

// What ParseJsonKeeping hands on and gives back, written as a text: the value, then each
// element handed on, "-" for an array's opening (with its index when there are several).
std::string KeptRead(const QByteArray& text, const JsonRead::KeptElements& kept) {
  using Json = Platform::Json;
  std::string handed;
  const Json read = JsonRead::ParseJsonKeeping(text, kept, [&](size_t array, Json&& e) {
    handed += ",";
    if (!e.is_discarded()) {
      handed += e.dump();
    } else {
      handed += kept.arrays.size() > 1 ? "-" + std::to_string(array) : "-";
    }
  });
  return read.dump() + handed;
}

// An element as ParseJsonKeeping hands it on: of an object its members kept, each array
// or object among them discarded; an array emptied.
Platform::Json KeptElement(const Platform::Json& element, const std::vector<std::string>& members) {
  using Json = Platform::Json;
  if (element.is_array()) return Json::array();
  if (!element.is_object()) return element;
  Json kept = Json::object();
  for (auto it = element.begin(); it != element.end(); ++it) {
    if (std::find(members.begin(), members.end(), it.key()) == members.end()) continue;
    kept[it.key()] = it.value().is_structured() ? Json(Json::value_t::discarded) : it.value();
  }
  return kept;
}

}  // namespace

// Of the top array's elements, those ParseJson reads, each with only its members kept;
// nothing else of the text is kept but the top value's kind.
TEST(JsonRead, KeptElementsAreThoseParseJsonReadsWithTheirMembersKept) {
  using Json = Platform::Json;
  const JsonRead::KeptElements kept{{}, {"a", "b", "symbol", "close", "n", "k_1"}};
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Json whole = JsonRead::ParseJson(bytes);
    std::string expected;
    if (whole.is_discarded()) {
      expected = Json(Json::value_t::discarded).dump();
    } else if (whole.is_array()) {
      expected = "[],-";
      for (const Json& e : whole) expected += "," + KeptElement(e, kept.members).dump();
    } else if (whole.is_object()) {
      Json members = Json::object();
      for (auto it = whole.begin(); it != whole.end(); ++it) members[it.key()] = Json(Json::value_t::discarded);
      expected = members.dump();
    } else {
      expected = whole.dump();
    }
    const std::string read = KeptRead(bytes, kept);
    // A text refused part-way may have handed on elements before its fault.
    EXPECT_EQ(whole.is_discarded() ? read.substr(0, expected.size()) : read, expected);
  }
}

namespace {

// ParseJsonKeepingInParts written as KeptRead writes ParseJsonKeeping: the value, then the
// elements of the parts read last, in their order, each part from its last mark on.
std::string KeptReadInParts(const QByteArray& text, const JsonRead::KeptElements& kept, size_t parts) {
  using Json = Platform::Json;
  std::map<size_t, std::vector<std::string>> handed;
  size_t read = 0;
  const Json value = JsonRead::ParseJsonKeepingInParts(
      text, kept,
      [&](size_t part) {
        std::vector<std::string>* elements = &handed[part];
        return [elements](size_t, Json&& e) {
          if (e.is_discarded()) elements->clear();
          elements->push_back(e.is_discarded() ? "-" : e.dump());
        };
      },
      parts, &read);
  std::string written = value.dump();
  for (size_t part = 0; part < read; ++part)
    for (size_t i = 0; i < handed[part].size(); ++i)
      if (part == 0 || i > 0) written += "," + handed[part][i];  // one mark, the first part's
  return written;
}

}  // namespace

// Read in any number of parts, the value and the elements handed on are ParseJsonKeeping's.
TEST(JsonRead, KeptElementsReadInPartsAreThoseReadWhole) {
  const JsonRead::KeptElements kept{{}, {"a", "b", "symbol", "close", "n", "k_1"}};
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const std::string whole = KeptRead(bytes, kept);
    for (size_t parts = 1; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      const std::string read = KeptReadInParts(bytes, kept, parts);
      if (c.refused) {
        EXPECT_EQ(read.substr(0, 11), "<discarded>");
      } else {
        EXPECT_EQ(read, whole);
      }
    }
  }
  // Long enough to be read in parts as ParseJson reads it, with elements that start alike
  // and texts that hold such starts.
  std::string rows = "[";
  for (int i = 0; i < 200000; ++i) rows += "{\"a\":" + std::to_string(i) + ",\"t\":\",{\\\"a\\\":\"},";
  const QByteArray text = QByteArray::fromStdString(rows + "{\"b\":[1]}]");
  const std::string read = KeptReadInParts(text, kept, 0);
  EXPECT_EQ(read, KeptRead(text, kept));
  EXPECT_NE(read.find(",{\"a\":123456},"), std::string::npos);
  EXPECT_EQ(KeptReadInParts(QByteArray::fromStdString(rows + "{},]"), kept, 0).substr(0, 11), "<discarded>");
}

// A text long enough for more parts than there are cores to use is read in one part a
// core, as every other work in parts is (Platform::CoreParts): one a core up to 8, on a
// machine of any number of cores. The text holds ten parts of the least size a part has.
TEST(JsonRead, ALongTextIsReadInOnePartACore) {
  const QByteArray text = TestSupport::RepeatedText("[", R"({"a":1})", "]", 10 * (2 << 20));
  const struct {
    size_t cores;
    size_t parts;
  } cases[] = {{1, 1}, {3, 3}, {8, 8}, {20, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cores);
    const TestSupport::ScopedCoreCount cores(c.cores);
    size_t read = 0;
    const Platform::Json value = JsonRead::ParseJsonKeepingInParts(
        text, {{}, {"a"}}, [](size_t) { return [](size_t, Platform::Json&&) {}; }, 0, &read);
    EXPECT_TRUE(value.is_array());
    EXPECT_EQ(read, c.parts);
  }
}

TEST(JsonRead, KeptElementsOfTheTopObjectsArrays) {
  const JsonRead::KeptElements kept{{"p", "q"}, {"a"}};
  const struct {
    const char* name;
    QByteArray text;
    const char* read;  // the value, then what was handed on
  } cases[] = {
      {"two arrays", R"({"p":[{"a":1,"b":2}],"x":[1],"q":[{"a":[3]},{"b":4},5,[6]]})",
       R"({"p":[],"x":<discarded>,"q":[]},-0,{"a":1},-1,{"a":<discarded>},{},5,[])"},
      {"an array repeated", R"({"p":[{"a":1}],"p":[{"a":2}]})", R"({"p":[]},-0,{"a":1},-0,{"a":2})"},
      {"an array followed by no array", R"({"p":[{"a":1}],"p":{"a":2}})", R"({"p":<discarded>},-0,{"a":1})"},
      {"a member of the name that is no array", R"({"p":7,"q":"x"})", R"({"p":<discarded>,"q":<discarded>})"},
      {"arrays below the top object", R"({"r":{"p":[{"a":1}]}})", R"({"r":<discarded>})"},
      {"a top array", R"([{"a":1},[2]])", "[]"},
      {"an empty object", "{}", "{}"},
      {"nested too deep below a member not kept",
       "{\"p\":[{\"b\":" + QByteArray(JsonRead::kMaxJsonDepth, '[') + QByteArray(JsonRead::kMaxJsonDepth, ']') + "}]}",
       "<discarded>,-0"},
      {"nested to the bound below a member not kept",
       "{\"p\":[{\"b\":" + QByteArray(JsonRead::kMaxJsonDepth - 3, '[') + QByteArray(JsonRead::kMaxJsonDepth - 3, ']') +
           "}]}",
       R"({"p":[]},-0,{})"},
      {"no JSON", R"({"p":[{"a":1},{"a":)", "<discarded>,-0,{\"a\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeptRead(c.text, kept), c.read);
  }
}

// Texts long enough to be read in parts by ParseJson itself.
TEST(JsonRead, LongArraysReadAsWhole) {
  for (const auto& hostile : TestSupport::HostileJson::FiveMegabytes()) {
    SCOPED_TRACE(hostile.name);
    const Platform::Json read = JsonRead::ParseJson(hostile.text);
    ASSERT_EQ(read.is_discarded(), hostile.refused);
    if (!hostile.refused) {
      EXPECT_EQ(read, JsonRead::ParseJsonInParts(hostile.text, 1));
    }
  }
  std::string rows = "[";
  for (int i = 0; i < 200000; ++i) rows += "{\"id\":" + std::to_string(i) + ",\"t\":\"a,]}\"},";
  const Platform::Json read = JsonRead::ParseJson(QByteArray::fromStdString(rows + "{}]"));
  ASSERT_EQ(read.size(), 200001u);
  EXPECT_EQ(read[123456]["id"], 123456);
  EXPECT_TRUE(JsonRead::ParseJson(QByteArray::fromStdString(rows + "{},]")).is_discarded());
  EXPECT_TRUE(JsonRead::ParseJson(QByteArray::fromStdString(rows + "\"\xc3\"]")).is_discarded());
}

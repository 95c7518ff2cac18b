#include "store/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/folders.h"
#include "support/base/core_count.h"
#include "support/base/file_size_limit.h"
#include "support/base/hostile_json.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

TEST(WholeFile, FilteredStemKeepsOneSafeName) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Grp", "Grp"}, {"a/b\\c", "abc"}, {"..", ""}, {".", ""}, {"../x", "..x"}, {"t\tab\x01", "tab"}, {"", ""},
  };
  for (const auto& [text, stem] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(WholeFile::FilteredStem(text), stem);
  }
}

TEST(WholeFile, ParseJsonRefusesDeepNesting) {
  const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_FALSE(WholeFile::ParseJson(nested(WholeFile::kMaxJsonDepth)).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(nested(WholeFile::kMaxJsonDepth + 1)).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(nested(200000)).is_discarded());
  const QByteArray bracketsInText = "[\"" + QByteArray(500, '[') + "\\\"{\"]";
  EXPECT_FALSE(WholeFile::ParseJson(bracketsInText).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson("[1,").is_discarded());
}

TEST(WholeFile, ParseJsonReadsAsTheLibraryReaderDoes) {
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
    const Platform::Json ours = WholeFile::ParseJson(QByteArray::fromStdString(text));
    const Platform::Json theirs = Platform::Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded());
    if (!ours.is_discarded()) {
      EXPECT_EQ(ours.dump(), theirs.dump());
    }
  }
}

TEST(WholeFile, ParseJsonRefusesObjectsWiderThanTheBound) {
  const auto object = [](size_t members, const char* repeat) {
    std::string text = "{";
    text.reserve(members * 12);
    for (size_t i = 0; i < members; ++i) text += "\"" + std::to_string(i) + "\":0,";
    text += repeat;
    text += "\"last\":[{}]}";
    return QByteArray::fromStdString(text);
  };
  const Platform::Json widest = WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers - 1, ""));
  ASSERT_TRUE(widest.is_object());
  EXPECT_EQ(widest.size(), WholeFile::kMaxJsonMembers);
  EXPECT_EQ(widest.begin().key(), "0");
  EXPECT_EQ(widest.get_ref<const Platform::Json::object_t&>().back().first, "last");
  // Repeated keys do not widen an object; one more key does.
  EXPECT_FALSE(WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers - 1, "\"7\":1,")).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers, "")).is_discarded());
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
  const std::string deep = std::string(WholeFile::kMaxJsonDepth - 2, '[') + std::string(WholeFile::kMaxJsonDepth - 2, ']');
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

TEST(WholeFile, ParseJsonInPartsReadsAsTheWholeText) {
  const std::string deep = std::string(WholeFile::kMaxJsonDepth - 2, '[') + std::string(WholeFile::kMaxJsonDepth - 2, ']');
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Platform::Json whole = WholeFile::ParseJsonInParts(bytes, 1);
    ASSERT_EQ(whole.is_discarded(), c.refused);
    if (!c.refused && c.text.find(deep) == std::string::npos) {
      EXPECT_EQ(whole, Platform::Json::parse(c.text));
    }
    for (size_t parts = 2; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      const Platform::Json read = WholeFile::ParseJsonInParts(bytes, parts);
      ASSERT_EQ(read.is_discarded(), c.refused);
      if (!c.refused) {
        EXPECT_EQ(read.dump(), whole.dump());
      }
    }
  }
}

// A dropped element of the top array stands as a discarded value in its place; nested
// values and the elements kept are read as without the drop, whole or in any parts.
TEST(WholeFile, DroppedTopElementsLeaveAPlaceHolder) {
  const WholeFile::ElementDrop objects = [](const Platform::Json& e) { return e.is_object(); };
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    Platform::Json expected = WholeFile::ParseJson(bytes);
    if (expected.is_array())
      for (Platform::Json& e : expected)
        if (e.is_object()) e = Platform::Json(Platform::Json::value_t::discarded);
    EXPECT_EQ(WholeFile::ParseJson(bytes, objects).dump(), expected.dump());
    for (size_t parts = 2; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      EXPECT_EQ(WholeFile::ParseJsonInParts(bytes, parts, &objects).dump(), expected.dump());
    }
  }
  // Long enough for ParseJson to read in parts: every third row dropped.
  std::string rows = "[";
  for (int i = 0; i < 200000; ++i) rows += "{\"id\":" + std::to_string(i) + ",\"t\":[\"a,]}\"]},";
  rows += "{}]";
  const Platform::Json read = WholeFile::ParseJson(QByteArray::fromStdString(rows), [](const Platform::Json& e) {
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
TEST(WholeFile, TakenElementsAreThoseParseJsonReads) {
  using Json = Platform::Json;
  const auto take = [](const QByteArray& text, const char* member, std::vector<Json>& taken) {
    return WholeFile::ParseJsonTaking(text, [&](Json&& e) { taken.push_back(std::move(e)); }, member);
  };
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Json whole = WholeFile::ParseJson(bytes);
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
std::string KeptRead(const QByteArray& text, const WholeFile::KeptElements& kept) {
  using Json = Platform::Json;
  std::string handed;
  const Json read = WholeFile::ParseJsonKeeping(text, kept, [&](size_t array, Json&& e) {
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
TEST(WholeFile, KeptElementsAreThoseParseJsonReadsWithTheirMembersKept) {
  using Json = Platform::Json;
  const WholeFile::KeptElements kept{{}, {"a", "b", "symbol", "close", "n", "k_1"}};
  for (const PartsCase& c : PartsCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    const Json whole = WholeFile::ParseJson(bytes);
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
std::string KeptReadInParts(const QByteArray& text, const WholeFile::KeptElements& kept, size_t parts) {
  using Json = Platform::Json;
  std::map<size_t, std::vector<std::string>> handed;
  size_t read = 0;
  const Json value = WholeFile::ParseJsonKeepingInParts(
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
TEST(WholeFile, KeptElementsReadInPartsAreThoseReadWhole) {
  const WholeFile::KeptElements kept{{}, {"a", "b", "symbol", "close", "n", "k_1"}};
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
TEST(WholeFile, ALongTextIsReadInOnePartACore) {
  const QByteArray text = TestSupport::RepeatedText("[", R"({"a":1})", "]", 10 * (2 << 20));
  const struct {
    size_t cores;
    size_t parts;
  } cases[] = {{1, 1}, {3, 3}, {8, 8}, {20, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cores);
    const TestSupport::ScopedCoreCount cores(c.cores);
    size_t read = 0;
    const Platform::Json value = WholeFile::ParseJsonKeepingInParts(
        text, {{}, {"a"}}, [](size_t) { return [](size_t, Platform::Json&&) {}; }, 0, &read);
    EXPECT_TRUE(value.is_array());
    EXPECT_EQ(read, c.parts);
  }
}

TEST(WholeFile, KeptElementsOfTheTopObjectsArrays) {
  const WholeFile::KeptElements kept{{"p", "q"}, {"a"}};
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
       "{\"p\":[{\"b\":" + QByteArray(WholeFile::kMaxJsonDepth, '[') + QByteArray(WholeFile::kMaxJsonDepth, ']') + "}]}",
       "<discarded>,-0"},
      {"nested to the bound below a member not kept",
       "{\"p\":[{\"b\":" + QByteArray(WholeFile::kMaxJsonDepth - 3, '[') + QByteArray(WholeFile::kMaxJsonDepth - 3, ']') +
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
TEST(WholeFile, LongArraysReadAsWhole) {
  for (const auto& hostile : TestSupport::HostileJson::FiveMegabytes()) {
    SCOPED_TRACE(hostile.name);
    const Platform::Json read = WholeFile::ParseJson(hostile.text);
    ASSERT_EQ(read.is_discarded(), hostile.refused);
    if (!hostile.refused) {
      EXPECT_EQ(read, WholeFile::ParseJsonInParts(hostile.text, 1));
    }
  }
  std::string rows = "[";
  for (int i = 0; i < 200000; ++i) rows += "{\"id\":" + std::to_string(i) + ",\"t\":\"a,]}\"},";
  const Platform::Json read = WholeFile::ParseJson(QByteArray::fromStdString(rows + "{}]"));
  ASSERT_EQ(read.size(), 200001u);
  EXPECT_EQ(read[123456]["id"], 123456);
  EXPECT_TRUE(WholeFile::ParseJson(QByteArray::fromStdString(rows + "{},]")).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(QByteArray::fromStdString(rows + "\"\xc3\"]")).is_discarded());
}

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
TEST(WholeFile, DumpJsonInPartsWritesAsDump) {
  for (const Platform::Json& value : DumpCases()) {
    const std::string whole = value.dump();
    SCOPED_TRACE(whole.substr(0, 80));
    EXPECT_EQ(WholeFile::DumpJson(value), whole);
    for (size_t parts = 1; parts <= 9; ++parts) {
      SCOPED_TRACE(parts);
      EXPECT_EQ(WholeFile::DumpJsonInParts(value, parts), whole);
    }
  }
}

// A text that is no UTF-8 fails as dump() fails: the first in the value's order, in
// whichever part it lies.
TEST(WholeFile, DumpJsonInPartsFailsAsDump) {
  using Json = Platform::Json;
  for (const std::vector<size_t>& bad : kNoUtf8Rows) {
    std::string expected;
    const Json rows = RowsNoUtf8(bad, expected);
    ASSERT_FALSE(expected.empty());
    for (const size_t parts : {1, 2, 5, 8}) {
      SCOPED_TRACE(parts);
      try {
        (void)WholeFile::DumpJsonInParts(rows, parts);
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
TEST(WholeFile, DumpJsonArrayJoinsTheElementsTexts) {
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
      EXPECT_EQ(WholeFile::DumpJsonArray(value, texts(every)), whole);
    }
    std::vector<std::string_view> oneMore = texts(1);
    oneMore.push_back("{}");
    EXPECT_EQ(WholeFile::DumpJsonArray(value, oneMore), whole);
    if (n > 0) {
      EXPECT_EQ(WholeFile::DumpJsonArray(value, {}), whole);
    }
  }
}

// Elements without a text that are no UTF-8 fail as dump() fails, the first in order.
TEST(WholeFile, DumpJsonArrayFailsAsDump) {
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
      (void)WholeFile::DumpJsonArray(rows, texts);
      ADD_FAILURE() << "no failure";
    } catch (const Json::type_error& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

// A write that stops part-way (a full disk) keeps the old file and says why in the
// system's words; a buffered write could have committed the part that fitted.
// Saves staged under staged names for its life, as on a file system without unnamed files.
struct NamedStaging {
  explicit NamedStaging(bool named) { WholeFile::SetUnnamedStaging(!named); }
  ~NamedStaging() { WholeFile::SetUnnamedStaging(true); }
};

TEST(WholeFile, AShortWriteKeepsTheOldFileAndGivesTheReason) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "staged under a name" : "staged unnamed");
    const NamedStaging staging(named);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.wl");
    ASSERT_TRUE(WholeFile::Write(path, "old"));
    WholeFile::WriteFailure failure;
    bool written = true;
    {
      TestSupport::FileSizeLimit limit(100);
      written = WholeFile::Write(path, QByteArray(300, 'n'), &failure);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), QByteArray("old"));
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(failure.denied);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.wl"});
  }
}

// A save, staged unnamed or under a staged name, leaves in the folder the file saved and
// nothing else: a new file, one replaced, the target of a link (the link kept), a pipe in
// the file's place, and a file of the longest name a folder takes, whose staged name is
// of one length whatever the file is called.
TEST(WholeFile, ASaveLeavesTheFileSavedAndNothingElse) {
  const QString longest = QString(252, u'n') + ".wl";
  const struct {
    const char* name;
    const char* file;
    const char* before;  // "": nothing there; "file", "link" (to a file of the folder), "pipe"
  } cases[] = {
      {"new", "a.wl", ""},
      {"replaced", "a.wl", "file"},
      {"through a link", "a.wl", "link"},
      {"over a pipe", "a.wl", "pipe"},
      {"the longest name, new", "", ""},
      {"the longest name, replaced", "", "file"},
  };
  for (const bool named : {false, true}) {
    const NamedStaging staging(named);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (named ? ", staged under a name" : ", staged unnamed"));
      QTemporaryDir dir;
      const QString name = *c.file ? QString::fromLatin1(c.file) : longest;
      const QString path = dir.filePath(name);
      const std::string before = c.before;
      QStringList expected = {name};
      if (before == "file") {
        ASSERT_TRUE(WholeFile::Write(path, "old"));
      }
      if (before == "link") {
        ASSERT_TRUE(WholeFile::Write(dir.filePath("target.wl"), "old"));
        ASSERT_TRUE(QFile::link("target.wl", path));
        expected << "target.wl";
      }
      if (before == "pipe") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      }
      WholeFile::WriteFailure failure;
      ASSERT_TRUE(WholeFile::Write(path, "new", &failure)) << failure.reason.toStdString();
      EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), QByteArray("new"));
      EXPECT_EQ(QFileInfo(path).isSymLink(), before == "link");
      if (before == "link") {
        EXPECT_EQ(WholeFile::Read(dir.filePath("target.wl"), WholeFile::kOwnFileBound), QByteArray("new"));
      }
      QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      std::sort(names.begin(), names.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    }
  }
}

// The staged name: a leading dot, the program's name and sixteen small letters or digits,
// nothing before or after.
TEST(WholeFile, StagedNames) {
  for (const char* name : {".quorvant-save-0123456789abcdef", ".quorvant-save-zzzzzzzzzzzzzzzz"})
    EXPECT_TRUE(WholeFile::IsStagedName(QString::fromLatin1(name))) << name;
  for (const char* name : {".quorvant-save-0123456789abcde", ".quorvant-save-0123456789abcdef0",
                           ".quorvant-save-0123456789ABCDEF", ".quorvant-save-0123456789abcdef.bad",
                           "quorvant-save-0123456789abcdef", "a.wl.Ab12Cd", "settings.dat.backup", ""})
    EXPECT_FALSE(WholeFile::IsStagedName(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(WholeFile::IsStagedName(QStringLiteral(".quorvant-save-0123456789abcd\u00e9f")));
}

// A pair is staged whole before either file is put in place: a failed file or companion
// leaves both files as they were; the failure names the file that failed, and no
// temporary file is left.
TEST(WholeFile, APairIsStagedWholeBeforeEitherFileIsReplaced) {
  struct Case {
    const char* name;
    bool firstInFolder, secondInFolder;  // false: in a folder that does not exist
    int firstSize, secondSize;           // under a limit of 100 bytes a file
    bool written;
    const char* failed;  // "first", "second" or ""
  } cases[] = {
      {"both written", true, true, 50, 20, true, ""},
      {"the first's folder missing", false, true, 50, 20, false, "first"},
      {"the second's folder missing", true, false, 50, 20, false, "second"},
      {"the first too long", true, true, 300, 20, false, "first"},
      {"the second too long", true, true, 50, 300, false, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString first = c.firstInFolder ? dir.filePath("a.aer") : dir.filePath("none/a.aer");
    const QString second = c.secondInFolder ? dir.filePath("a.exchg") : dir.filePath("none/a.exchg");
    for (const QString& path : {first, second}) {
      if (QFileInfo(path).absoluteDir().exists()) {
        ASSERT_TRUE(WholeFile::Write(path, "old"));
      }
    }
    WholeFile::WriteFailure failure;
    bool written = false;
    {
      TestSupport::FileSizeLimit limit(100);
      written = WholeFile::WritePair(first, QByteArray(c.firstSize, 'f'), second, QByteArray(c.secondSize, 's'),
                                     &failure);
    }
    EXPECT_EQ(written, c.written);
    const std::string failed = c.failed;
    EXPECT_EQ(failure.path, failed == "first" ? first : failed == "second" ? second : QString());
    const auto expect = [](const QString& path, bool replaced, const QByteArray& bytes) {
      if (!QFileInfo(path).absoluteDir().exists()) return;
      EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), replaced ? bytes : QByteArray("old"))
          << path.toStdString();
    };
    expect(first, failed.empty(), QByteArray(c.firstSize, 'f'));
    expect(second, failed.empty(), QByteArray(c.secondSize, 's'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              static_cast<qsizetype>(c.firstInFolder) + static_cast<qsizetype>(c.secondInFolder));
  }
}

// A writer refuses, before it touches anything, a text that the file's reader would
// refuse; at its bound the text is written.
TEST(WholeFile, AWriterRefusesWhatItsReaderWouldRefuse) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("3.ntd");
  const QString companion = QDir(dir.path()).filePath("3.exchg");
  ASSERT_TRUE(WholeFile::Write(file, "old"));
  ASSERT_TRUE(WholeFile::Write(companion, "OLD"));
  struct Case {
    const char* name;
    qint64 size, companionSize;  // companionSize < 0: a single file
    bool written;
    bool companionFails;
  };
  const qint64 bound = 64, companionBound = 16;
  const Case cases[] = {
      {"at the bound", bound, -1, true, false},
      {"a byte past", bound + 1, -1, false, false},
      {"a pair at both bounds", bound, companionBound, true, false},
      {"a pair, the file past", bound + 1, companionBound, false, false},
      {"a pair, the companion past", bound, companionBound + 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WholeFile::Write(file, "old"));
    ASSERT_TRUE(WholeFile::Write(companion, "OLD"));
    const QByteArray bytes(static_cast<qsizetype>(c.size), 'n');
    const QByteArray companionBytes(static_cast<qsizetype>(std::max<qint64>(c.companionSize, 0)), 'c');
    WholeFile::WriteFailure failure;
    const bool written = c.companionSize < 0
                             ? WholeFile::Write(file, bytes, &failure, bound)
                             : WholeFile::WritePair(file, bytes, companion, companionBytes, &failure, bound,
                                                    companionBound);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), c.written ? bytes : QByteArray("old"));
    if (c.companionSize >= 0) {
      EXPECT_EQ(WholeFile::Read(companion, WholeFile::kOwnFileBound), c.written ? companionBytes : QByteArray("OLD"));
    }
    if (c.written) continue;
    EXPECT_TRUE(failure.tooLarge);
    EXPECT_EQ(failure.path, c.companionFails ? companion : file);
    EXPECT_TRUE(failure.reason.startsWith("It would be too large to read back")) << failure.reason.toStdString();
    EXPECT_TRUE(failure.reason.endsWith("The file is left as it was.")) << failure.reason.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing staged";
  }
}

// A save the file system refuses is not told when the file already holds what it would
// have written: nothing is lost.
TEST(WholeFile, ARefusedSaveOfWhatTheFileHoldsCountsAsDone) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("chartlayout.dat");
  const QByteArray held(300, 'h');
  ASSERT_TRUE(WholeFile::Write(file, held));
  bool same = false, other = true;
  WholeFile::WriteFailure failure;
  {
    TestSupport::FileSizeLimit limit(100);  // every staged file past 100 bytes fails
    same = WholeFile::Write(file, held, &failure);
    other = WholeFile::Write(file, QByteArray(300, 'o'), &failure);
  }
  EXPECT_TRUE(same);
  EXPECT_FALSE(other);
  EXPECT_EQ(failure.path, file);
  EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), held);
}

// A file written into the data folder is its owner's alone, whatever the umask, and has no
// bit that the file it replaces lacks; one written elsewhere (a picture the user saves) keeps the mode
// it had, or takes the usual one. A file its owner made read-only is replaced only by the
// superuser, whom modes do not bind, and keeps its mode; for anyone else the save is refused,
// as denied, and the file stays as it was.
TEST(WholeFile, AFileOfTheDataFolderIsWrittenForItsOwnerAlone) {
  const mode_t oldMask = ::umask(022);
  const bool modesBind = ::geteuid() != 0;
  QTemporaryDir elsewhere;
  const QDir product = Platform::ProductFolder();
  struct Case {
    const char* name;
    QString path;
    mode_t before;  // 0: no file there yet
    mode_t after;
    bool pair;
  };
  const Case cases[] = {
      {"new, data folder", product.filePath("settings.dat"), 0, 0600, false},
      {"replaced, data folder", product.filePath("chartlayout.dat"), 0644, 0600, false},
      // No bit the owner took away is added (a save over these is refused but for the superuser).
      {"replaced read-only, data folder", product.filePath("viewann.dat"), 0444, 0400, false},
      {"replaced owner's read only, data folder", product.filePath("start.dat"), 0400, 0400, false},
      {"new, below the data folder", Platform::ProductSubfolder("aehistory").filePath("20240101080000.aer"), 0, 0600,
       true},
      {"new, elsewhere", elsewhere.filePath("chart.png"), 0, 0644, false},
      {"replaced, elsewhere", elsewhere.filePath("old.png"), 0640, 0640, false},
      {"a pair, elsewhere", elsewhere.filePath("20240101080000.aer"), 0, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_TRUE(WholeFile::Write(c.path, "old"));
      ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.before), 0);
    }
    const QString companion = QFileInfo(c.path).dir().filePath("20240101080000.exchg");
    const bool refused = modesBind && c.before && !(c.before & 0200);
    WholeFile::WriteFailure failure;
    const bool written = c.pair ? WholeFile::WritePair(c.path, "new", companion, "EXA", &failure)
                                : WholeFile::Write(c.path, "new", &failure);
    ASSERT_EQ(written, !refused);
    EXPECT_EQ(failure.denied, refused);
    EXPECT_EQ(WholeFile::Read(c.path, WholeFile::kOwnFileBound), QByteArray(refused ? "old" : "new"));
    for (const QString& path : c.pair ? QStringList{c.path, companion} : QStringList{c.path}) {
      struct stat info {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, refused ? c.before : c.after) << path.toStdString();
    }
  }
  ::umask(oldMask);
}

TEST(WholeFile, SetAsideMovesToTheFirstFreeBadName) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  const QString file = d.filePath("a.wl");
  auto write = [](const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WholeFile::Write(path, bytes)); };
  write(file, "first\xff");
  WholeFile::SetAsideResult r = WholeFile::SetAside(file);
  EXPECT_TRUE(r.Moved());
  EXPECT_EQ(r.path, file);
  EXPECT_EQ(r.movedTo, file + ".bad");
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(WholeFile::Read(file + ".bad", WholeFile::kOwnFileBound), QByteArray("first\xff"));

  write(file, "second");
  write(file + ".bad3", "taken");
  d.mkdir("a.wl.bad2");  // any entry takes a name
  r = WholeFile::SetAside(file);
  EXPECT_EQ(r.movedTo, file + ".bad4");
  EXPECT_EQ(WholeFile::Read(file + ".bad4", WholeFile::kOwnFileBound), QByteArray("second"));
  EXPECT_EQ(WholeFile::Read(file + ".bad", WholeFile::kOwnFileBound), QByteArray("first\xff"));
  EXPECT_EQ(WholeFile::Read(file + ".bad3", WholeFile::kOwnFileBound), QByteArray("taken"));
  EXPECT_FALSE(WholeFile::IsHeld(file));
  write(file, "fresh");  // the name is free again
}

TEST(WholeFile, AFileThatCannotBeMovedIsHeldForTheRun) {
  QTemporaryDir dir;
  // The longest name an entry can take: with ".bad" it is too long to move to.
  const QString file = QDir(dir.path()).filePath(QString(255, 'x'));
  ASSERT_TRUE(WholeFile::Write(file, "kept"));
  const WholeFile::SetAsideResult r = WholeFile::SetAside(file);
  EXPECT_FALSE(r.Moved());
  EXPECT_TRUE(r.reason.contains("File name too long")) << r.reason.toStdString();
  EXPECT_TRUE(WholeFile::IsHeld(file));
  WholeFile::WriteFailure failure;
  EXPECT_FALSE(WholeFile::Write(file, "over it", &failure));
  EXPECT_EQ(failure.path, file);
  EXPECT_FALSE(failure.reason.isEmpty());
  EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), QByteArray("kept"));
}

TEST(WholeFile, SetAsideNames) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"a.kvs.bad", true}, {"a.kvs.bad2", true},  {"a.kvs.bad17", true}, {".bad", true},
      {"a.kvs", false},    {"a.badge", false},    {"a.bad.kvs", false},  {"a.bad2x", false},
      {"a.BAD", false},    {"settings.dat", false},
  };
  for (const auto& [name, setAside] : cases) EXPECT_EQ(WholeFile::IsSetAsideName(name), setAside) << name;
}

TEST(WholeFile, SetAsideBoxCountsAndNamesTheFirstFive) {
  EXPECT_FALSE(WholeFile::SetAsideMessage({}, "/p").has_value());
  std::vector<WholeFile::SetAsideResult> results;
  for (int i = 1; i <= 7; ++i) {
    const QString name = QStringLiteral("/p/templates/t%1.kvs").arg(i);
    results.push_back({name, name + ".bad", {}});
  }
  results.push_back({"/p/watchlists/" + QString(300, 'w') + ".wl", {}, "File name too long"});
  const auto box = WholeFile::SetAsideMessage(results, "/p");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, "Unusable File");
  EXPECT_EQ(box->icon, Platform::MessageIcon::Caution);
  const QStringList paragraphs = box->text.split("\n\n");
  ASSERT_EQ(paragraphs.size(), 3);
  EXPECT_EQ(paragraphs[0],
            "8 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.");
  EXPECT_EQ(paragraphs[1],
            "The contents were moved, unchanged, to:\ntemplates/t1.kvs.bad\ntemplates/t2.kvs.bad\n"
            "templates/t3.kvs.bad\ntemplates/t4.kvs.bad\ntemplates/t5.kvs.bad\n\u2026 and 2 more.");
  const QStringList kept = paragraphs[2].split('\n');
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0], "This file could not be moved and is left as it is; Quorvant does not write over it until it "
                     "starts again:");
  EXPECT_TRUE(kept[1].startsWith("File name too long: watchlists/www"));
  EXPECT_EQ(kept[1].size(), 101) << "cut to 100 characters and an ellipsis";
}

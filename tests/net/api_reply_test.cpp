#include "net/api_reply.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

#include "platform/display_text.h"
#include "store/json_read.h"
#include "support/base/hostile_json.h"

namespace {

using Halvorsk::ApiReply;
using Halvorsk::Json;

Json Fallback(const std::string& response) {
  return {{"success", false},
          {"message", "Invalid JSON response."},
          {"error_code", -1},
          {"response", response}};
}

TEST(ApiReplyTest, BodiesBecomeTheirObjectOrTheFallback) {
  struct Case {
    const char* name;
    QByteArray body;
    Json expected;
  };
  const std::vector<Case> cases = {
      {"object with white space around it",
       " \r\n {\"success\":true,\"token\":\"t\"}\n\t",
       {{"success", true}, {"token", "t"}}},
      {"empty body", "", Json::object()},
      {"white space only", " \n\t ", Json::object()},
      {"plain text", "Service down", Fallback("Service down")},
      {"cut-off object", " {\"success\":tr", Fallback(" {\"success\":tr")},
      {"array", "[1,2]", Fallback("[1,2]")},
      {"null", "null", Fallback("null")},
      {"string", "\"ok\"", Fallback("\"ok\"")},
      {"invalid UTF-8", "{\"a\":\"\xC3\"}", Fallback("{\"a\":\"\xEF\xBF\xBD\"}")},
      {"non-ASCII text", "{\"message\":\"Gr\xC3\xBC\xC3\x9F\x65\"}", {{"message", "Grüße"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApiReply::FromBody(c.body).Object(), c.expected);
  }
}

// Nesting past the reader's limit and objects past its width give the fallback reply;
// nesting at the limit and wide objects within the bound are read.
TEST(ApiReplyTest, HostileBodiesGiveTheFallbackOrTheirObject) {
  namespace H = TestSupport::HostileJson;
  const QByteArray head = "{\"success\":true,\"data\":";
  const Json atLimit = ApiReply::FromBody(head + H::Nested(99) + "}").Member("data");
  EXPECT_EQ(atLimit.dump(), H::Nested(99).toStdString());
  struct Case {
    const char* name;
    QByteArray body;
    bool refused;
  };
  std::vector<Case> cases = {
      {"one level past the limit", head + H::Nested(100) + "}", true},
      {"53,000 arrays", head + H::Nested(53000) + "}", true},
      {"an object past the bound", head + H::TooWide() + "}", true},
      {"the widest object", head + H::WideObject(200000) + "}", false},
  };
  for (const auto& t : H::FiveMegabytes()) cases.push_back({t.name, t.text, t.refused});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiReply reply = ApiReply::FromBody(c.body);
    if (c.refused) {
      EXPECT_EQ(reply.Object(), Fallback(c.body.toStdString()));
    } else if (c.body.startsWith('{')) {
      EXPECT_FALSE(reply.Has("response"));
    }
  }
}

// The body is read from its bytes as a reader of its decoded text would read it: the same
// white space taken away at both ends (Unicode's too), a leading byte order mark skipped.
TEST(ApiReplyTest, BytesAreReadAsTheirDecodedTextWouldBe) {
  const auto asText = [](const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError()) return Fallback(text.toStdString());
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return Json(Json::object());
    const Json object = Quorvant::JsonRead::ParseJson(trimmed.toUtf8());
    return object.is_object() ? object : Fallback(text.toStdString());
  };
  const std::vector<QByteArray> bodies = {
      "\xC2\xA0{\"success\":true}\xC2\xA0",             // no-break spaces
      "\xE3\x80\x80{\"success\":true}\xE2\x80\xA8",     // ideographic space, line separator
      "\xC2\x85\x0B\x0C{\"a\":1}\r\n\xC2\x85",              // next line, vertical tab, form feed
      "\xEF\xBB\xBF{\"success\":true}",                // a byte order mark
      "\xEF\xBB\xBF \n",                                 // a mark and white space only
      " \xEF\xBB\xBF{}",                                  // a mark after white space
      "{\"message\":\"\xE2\x82\xAC\"}\xE2\x82\xAC",           // a sign after the object
      "{\"message\":\"\xE3\x80\x80\"}",                    // white space inside a text stays
      "\xC2\xA0",                                         // white space of two bytes only
      "{\"a\":1}\xC3",                                    // cut in a sequence
      "\xF0\x9F\x98\x80",                                 // four bytes, no JSON
  };
  for (const QByteArray& body : bodies) {
    SCOPED_TRACE(body.toHex().toStdString());
    EXPECT_EQ(ApiReply::FromBody(body).Object(), asText(body));
  }
}

// Keeps the rows it is handed; a discarded one, which opens a "data" array, clears them.
class Kept : public Halvorsk::ReplyRows {
 public:
  void Take(Json&& row) override {
    if (row.is_discarded()) rows.clear();
    else rows.push_back(std::move(row));
  }
  std::vector<Json> rows;
};

// Rows taken as read: the elements of "data" go to the taker in order and "data" stays an
// empty list; a later "data" replaces what an earlier one handed on; a "data" that is no list,
// and a body that is no JSON object, leave the reply without taken rows.
TEST(ApiReplyTest, TheRowsOfDataGoToTheTaker) {
  struct Case {
    const char* name;
    QByteArray body;
    bool taken;
    std::vector<Json> rows;
    Json object;
  };
  const std::vector<Case> cases = {
      {"a list", R"({"success":true,"data":[[1,2],[3]],"token":"t"})", true, {Json::array({1, 2}), Json::array({3})},
       Json::parse(R"({"success":true,"data":[],"token":"t"})")},
      {"a repeated list", R"({"data":[[1]],"data":[[2]]})", true, {Json::array({2})}, Json::parse(R"({"data":[]})")},
      {"an object", R"({"data":{"1":2}})", false, {}, Json::parse(R"({"data":{}})")},
      {"no data", R"({"success":false,"message":"m"})", false, {}, Json::parse(R"({"success":false,"message":"m"})")},
      {"cut off", R"({"data":[[1],[2)", false, {}, Fallback(R"({"data":[[1],[2)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto kept = std::make_shared<Kept>();
    const ApiReply reply = ApiReply::FromBody(c.body, kept);
    EXPECT_EQ(reply.Object(), c.object);
    EXPECT_EQ(reply.Rows() != nullptr, c.taken);
    if (c.taken) {
      EXPECT_EQ(kept->rows, c.rows);
    }
  }
}

TEST(ApiReplyTest, KeepsKeyOrderAndLargeIntegers) {
  ApiReply reply =
      ApiReply::FromBody(R"({"servertime":9007199254740993,"success":true,"data":[]})");
  EXPECT_EQ(reply.Object().dump(), R"({"servertime":9007199254740993,"success":true,"data":[]})");
  EXPECT_EQ(reply.ServerTime(), 9007199254740993);
}

TEST(ApiReplyTest, LookupsUseTheirDefaults) {
  ApiReply reply = ApiReply::FromBody(R"({"success":false})");
  EXPECT_TRUE(reply.HasSuccess());
  EXPECT_FALSE(reply.Success());
  EXPECT_EQ(reply.ErrorCode(), 0);
  EXPECT_EQ(reply.ServerTime(), 0);
  EXPECT_TRUE(reply.Member("data").is_null());
  EXPECT_FALSE(ApiReply().HasSuccess());
}


// With a taker, only the envelope's scalars and the rows are built: each row as its first
// values (one more than a row has), numbers as read and anything else null, any element that
// is no list as null; a member of the envelope that is a list or an object stands empty, and
// every other member is passed over.
TEST(ApiReplyTest, ATakerGetsShortRowsAndTheReplyOnlyItsEnvelope) {
  const QByteArray body = R"({"success":true,"beside":[[],{"x":[1,2]},"y"],"message":"m","token":{"a":[1]},)"
                          R"("error_code":[7],"data":[1,{"a":[1]},[],[5,"x",[2],{"b":1},true,null,3,4,5,6],)"
                          R"([1,2,3,4,5,6,7],[18446744073709551615,-1,2.5]],"servertime":12,"other":{"data":[[9]]}})";
  auto kept = std::make_shared<Kept>();
  const ApiReply reply = ApiReply::FromBody(body, kept);
  EXPECT_EQ(reply.Object(),
            Json::parse(R"({"success":true,"message":"m","token":{},"error_code":[],"data":[],"servertime":12})"));
  EXPECT_TRUE(reply.Rows() != nullptr);
  const Json null;
  const std::vector<Json> rows = {null,
                                  null,
                                  Json::array(),
                                  Json::array({5, null, null, null, null, null, 3, 4}),
                                  Json::array({1, 2, 3, 4, 5, 6, 7}),
                                  Json::parse("[18446744073709551615,-1,2.5]")};
  EXPECT_EQ(kept->rows, rows);
}

// What a taker's read passes over is still read as JSON under the reader's bounds: a fault
// or a bound broken there gives the fallback reply, as anywhere in the reply; so does a
// body that is no object.
TEST(ApiReplyTest, WhatATakersReadPassesOverIsStillChecked) {
  namespace H = TestSupport::HostileJson;
  struct Case {
    const char* name;
    QByteArray body;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a fault beside data", R"({"success":true,"beside":[1,,2],"data":[]})", true},
      {"a fault in a row", R"({"success":true,"data":[[1,[2,]]]})", true},
      {"a fault in an envelope member", R"({"success":true,"message":{"a" 1},"data":[]})", true},
      {"nesting at the limit beside data", "{\"beside\":" + H::Nested(99) + ",\"data\":[]}", false},
      {"nesting past the limit beside data", "{\"beside\":" + H::Nested(100) + ",\"data\":[]}", true},
      {"nesting past the limit in a row", "{\"data\":" + H::Nested(100) + "}", true},
      {"nesting past the limit in an envelope member", "{\"token\":" + H::Nested(100) + "}", true},
      {"an object past the bound beside data", "{\"beside\":" + H::TooWide() + ",\"data\":[]}", true},
      {"an object past the bound in a row", "{\"data\":[[1," + H::TooWide() + "]]}", true},
      {"the widest object beside data", "{\"beside\":" + H::WideObject(200000) + ",\"data\":[]}", false},
      {"a list", "[[1,20240102,1,1,1,1,1]]", true},
      {"a number", "12", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiReply reply = ApiReply::FromBody(c.body, std::make_shared<Kept>());
    EXPECT_EQ(reply.IsFallback(), c.refused);
    if (c.refused) {
      EXPECT_EQ(reply.Object(), Fallback(c.body.toStdString()));
    }
    EXPECT_EQ(ApiReply::FromBody(c.body).IsFallback(), c.refused) << "as a reply read whole";
  }
}

// The fallback reply keeps the body's bytes as they came, and its view shows what the
// body's whole decoded text would show there (replacement characters, a pair kept whole,
// the count of the rest in UTF-16 units, white space untrimmed), while "response" still
// reads as that whole text.
TEST(ApiReplyTest, TheFallbackReplyKeepsTheBodyAndShowsWhatItsTextWould) {
  const qsizetype view = Platform::kViewTextLength;
  const QByteArray a(view - 1, 'a');
  struct Case {
    const char* name;
    QByteArray body;
    QString shown;  // when short enough to write out
  };
  const std::vector<Case> cases = {
      {"invalid UTF-8 at the start", "\xFF\xFE{\"success\":true}", u"\uFFFD\uFFFD{\"success\":true}"_qs},
      {"invalid UTF-8 in the middle", "Gr\xC3\xBC\xC3 \xE2\x82 ok", u"Gr\u00FC\uFFFD \uFFFD\uFFFD ok"_qs},
      {"a body shorter than the cut", "Service down", "Service down"},
      {"white space around no JSON", " \r\n<html>down</html>\n\t", " \r\n<html>down</html>\n\t"},
      {"white space around invalid UTF-8", "\n\xFF\n", u"\n\uFFFD\n"_qs},
      {"a NUL byte", QByteArray("no\0JSON\xFF", 8), QString::fromUtf16(u"no\u0000JSON\uFFFD", 8)},
      {"a long ASCII body", QByteArray(3 * view, 'x'), {}},
      {"invalid UTF-8 at the cut", a + "\xE2\x82" + QByteArray(50, 'b'), {}},
      {"invalid UTF-8 past the cut", QByteArray(3 * view, 'c') + "\xF0\x9F", {}},
      {"a surrogate pair at the cut", a + "\xF0\x9F\x98\x80" + QByteArray(50, 'b'), {}},
      {"no UTF-8 at all", QByteArray(3 * view, '\xFF'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the reply held before: the whole body decoded, kept as JSON text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const std::string text = QString(decoder(c.body)).toStdString();
    const QString wasShown = Platform::CutForView(QString::fromStdString(text));
    if (!c.shown.isNull()) {
      EXPECT_EQ(wasShown, c.shown);
    }
    for (const bool taker : {false, true}) {
      SCOPED_TRACE(taker ? "with a taker" : "read whole");
      const ApiReply reply = taker ? ApiReply::FromBody(c.body, std::make_shared<Kept>()) : ApiReply::FromBody(c.body);
      ASSERT_TRUE(reply.IsFallback());
      EXPECT_EQ(reply.Body().constData(), c.body.constData()) << "the body is shared, not copied";
      EXPECT_EQ(reply.ResponseInView(), wasShown);
      EXPECT_EQ(reply.Message(), "Invalid JSON response.");
      EXPECT_EQ(reply.ErrorCode(), -1);
      EXPECT_TRUE(reply.Has("response"));
      EXPECT_EQ(reply.LookupText("response", QString()).toStdString(), text);
      EXPECT_EQ(reply.Object(), Fallback(text));
    }
  }
}

// A reply the service sent shows its own "response" cut for the view; one without it shows
// nothing, and neither keeps a body.
TEST(ApiReplyTest, AnObjectsResponseIsCutForTheView) {
  const std::string response(30000, 'r');
  const ApiReply sent(Json{{"success", false}, {"message", "No"}, {"response", response}});
  EXPECT_EQ(sent.ResponseInView(), Platform::CutForView(QString::fromStdString(response)));
  EXPECT_TRUE(sent.Body().isNull());
  EXPECT_FALSE(sent.IsFallback());
  const ApiReply none = ApiReply::FromBody(R"({"success":false,"message":"No"})");
  EXPECT_FALSE(none.Has("response"));
  EXPECT_TRUE(none.ResponseInView().isEmpty());
}

}  // namespace

#include "net/api_reply.h"

#include <gtest/gtest.h>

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

}  // namespace

// The rows a taker is handed as a reply is read (ApiReply::FromBody with a taker) against
// the same reply read whole as a tree (JsonRead::ParseJson): each element of "data" must
// reach the taker as ReplyRows::Take says the tree's element reduces, and the reply keep
// only its envelope, for rows of any length and shape, lists and objects in them or in
// their place, and the same shapes in the envelope around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/api_reply.h"
#include "store/json_read.h"

namespace {

using Halvorsk::ApiReply;
using Halvorsk::Json;
using Halvorsk::ReplyRows;

// Every element handed on, the marks of a "data" array's opening among them.
class Handed : public ReplyRows {
 public:
  void Take(Json&& element) override { elements.push_back(std::move(element)); }
  std::vector<Json> elements;
};

// The tree's element of "data" as ReplyRows::Take says a taker gets it.
Json AsTaken(const Json& element) {
  if (!element.is_array()) return nullptr;
  Json row = Json::array();
  for (const Json& value : element) {
    if (row.size() == ReplyRows::kRowValues + 1) break;
    row.push_back(value.is_number() ? value : Json());
  }
  return row;
}

// The tree's object as a reply read with a taker keeps it: the envelope's members, "data"
// among them, a list or an object there standing empty ("data", a list, always does).
Json AsKept(const Json& tree) {
  static const std::vector<std::string> kEnvelope = {"success", "message", "error_code", "servertime", "token", "data"};
  Json kept = Json::object();
  for (const auto& [key, value] : tree.items()) {
    if (std::find(kEnvelope.begin(), kEnvelope.end(), key) == kEnvelope.end()) continue;
    kept[key] = value.is_array() ? Json::array() : value.is_object() ? Json::object() : value;
  }
  return kept;
}

// An element as text, with the kind of each number (1 and 1.0, 5 and -5 read apart).
std::string Described(const Json& element) {
  if (element.is_discarded()) return "<opening>";
  std::string kinds;
  if (element.is_array())
    for (const Json& value : element) kinds += std::to_string(static_cast<int>(value.type()));
  return element.dump() + " " + kinds;
}

std::vector<std::string> Described(const std::vector<Json>& elements) {
  std::vector<std::string> texts;
  for (const Json& element : elements) texts.push_back(Described(element));
  return texts;
}

// The rows of the table: rows of 0 to 9 numbers, then rows with other values, lists and
// objects among them, then elements that are no row.
std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int count = 0; count <= 9; ++count) {
    std::string row = "[";
    for (int i = 0; i < count; ++i) row += (i ? "," : "") + (i == 1 ? std::string("20240102") : std::to_string(i + 1));
    rows.push_back(row + "]");
  }
  const std::vector<std::string> shaped = {
      R"([1,"20240102",2.5])",
      R"([1,20240102,[1,2],4])",
      R"([1,20240102,1.5,{"a":[1]},null])",
      R"([1,20240102,{},2,0.5,1])",
      R"([1,20240102,1,2,0.5,[]])",
      R"([1,20240102,1,2,0.5,1,[10]])",
      R"([1,20240102,1,2,{"v":[0.5]},1,10])",
      R"([1,20240102,1,2,0.5,1,10,{"x":1}])",
      R"([1,20240102,1,2,0.5,1,10,[[11]],12])",
      R"([1,2,3,4,5,6,7,8,[9]])",
      R"([{"a":1},2,3,4,5,6,7,8,9])",
      R"(["1",true,false,null,"","x"])",
      R"([18446744073709551615,-9223372036854775808,-0,-0.0,1e300,1E-5,0.1])",
      R"([-1,-20240102,-1.5,-2,-0.5,-1])",
      R"([[1,20240102,1,2,0.5,1,10]])",
      R"([[],[],[],[],[],[],[],[],[]])",
      R"([{},{},{},{},{},{},{},{},{}])",
      R"({})",
      R"({"0":1,"1":2,"2":3,"3":4,"4":5,"5":6})",
      R"({"data":[[1,2,3,4,5,6]]})",
      R"(7)",
      R"(-1.5)",
      R"("row")",
      R"(null)",
      R"(true)",
  };
  rows.insert(rows.end(), shaped.begin(), shaped.end());
  return rows;
}

// A reply with the row in "data", twice, with a row of seven numbers between, and in the
// envelope around: as the value of its members and in members passed over, a "data" of its
// own among them.
QByteArray Body(const std::string& row) {
  const std::string body = R"({"success":true,"message":)" + row + R"(,"beside":[)" + row + R"(,{"data":[)" + row +
                           R"(]}],"data":[)" + row + R"(,[1,20240102,1,2,0.5,1,10],)" + row +
                           R"(],"token":)" + row + R"(,"other":{"data":[)" + row + R"(]},"error_code":)" + row +
                           R"(,"servertime":12})";
  return QByteArray::fromStdString(body);
}

// What a taker of the tree's "data" gets: its opening, then each element reduced.
std::vector<Json> TakenFrom(const Json& tree) {
  std::vector<Json> taken = {Json(Json::value_t::discarded)};
  for (const Json& element : tree.at("data")) taken.push_back(AsTaken(element));
  return taken;
}

void ExpectTakenAsTheTreeReads(const QByteArray& body) {
  const Json tree = Quorvant::JsonRead::ParseJson(body);
  ASSERT_TRUE(tree.is_object()) << body.toStdString();
  ASSERT_TRUE(tree["data"].is_array());
  const std::vector<Json> expected = TakenFrom(tree);

  auto handed = std::make_shared<Handed>();
  const ApiReply reply = ApiReply::FromBody(body, handed);
  ASSERT_FALSE(reply.IsFallback());
  EXPECT_TRUE(reply.Rows() != nullptr);
  EXPECT_EQ(Described(handed->elements), Described(expected));
  EXPECT_EQ(reply.Object().dump(), AsKept(tree).dump());
}

// Each row alone, in a reply whose envelope holds it too.
TEST(ReplyRowsTest, EachRowReachesTheTakerAsTheTreeReadsIt) {
  for (const std::string& row : Rows()) {
    SCOPED_TRACE(row);
    ExpectTakenAsTheTreeReads(Body(row));
  }
}

// All rows in one "data", in their order, and the same list again as a later "data", which
// replaces what the first handed on.
TEST(ReplyRowsTest, EveryRowOfOneReplyReachesTheTakerInOrder) {
  std::string rows;
  for (const std::string& row : Rows()) rows += (rows.empty() ? "" : ",") + row;
  const QByteArray once = QByteArray::fromStdString(R"({"success":true,"data":[)" + rows + R"(],"servertime":1})");
  ExpectTakenAsTheTreeReads(once);

  auto handed = std::make_shared<Handed>();
  ApiReply::FromBody(QByteArray::fromStdString(R"({"data":[)" + rows + R"(],"message":"m","data":[)" + rows + "]}"),
                     handed);
  const auto opening = std::find_if(handed->elements.rbegin(), handed->elements.rend(),
                                    [](const Json& element) { return element.is_discarded(); });
  ASSERT_NE(opening, handed->elements.rend());
  const std::vector<Json> last(opening.base() - 1, handed->elements.end());
  const std::vector<Json> expected = TakenFrom(Quorvant::JsonRead::ParseJson(once));
  EXPECT_EQ(Described(last), Described(expected));
  EXPECT_EQ(handed->elements.size(), 2 * expected.size());
}

}  // namespace

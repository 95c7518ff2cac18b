// Every endpoint against the fake service: method, URL, content type and the decoded
// fields in order.
#include <functional>

#include "socket_fixture.h"

namespace {

using Halvorsk::Json;
using TestSupport::FormFields;

// One call on the socket and the request it must cause. The endpoint is given without the "/api/"
// that the test puts before it, and the fields hold decoded values.
struct EndpointCase {
  const char* name;
  std::function<void(Halvorsk::Socket&)> call;
  QByteArray method;
  QString endpoint;
  QByteArray rawQuery;  // GET only
  FormFields fields;    // query fields of a GET, form fields otherwise
};

const Json kEntries = Json::parse(R"([{"securityid":11,"shares":0}])");
// The members are not in alphabetical order and the expected texts in Cases() repeat their order,
// so a Json type that sorted its keys would fail there. The "&" and "+" in the name would split or
// change the form field if they were sent unencoded.
const Json kWatchlist =
    Json::parse(R"({"watchlistname":"R&D + Co","tempid":3,"watchlistid":0,"securities":[]})");

// One case a row.
// clang-format off
std::vector<EndpointCase> Cases() {
  // Values with outer blanks, a line break, "&", "=", "+" or "%" must come back exactly, so
  // trimming or a missed encoding shows up as a different field. A GET row states its query twice,
  // raw and decoded.
  return {
      {"AddSecurities", [](auto& s) { s.AddSecurities(5, kEntries); }, "POST",
       "watchlists/addsecurities", "",
       {{"watchlistid", "5"}, {"securities", R"([{"securityid":11,"shares":0}])"}}},
      {"BulkCreateWatchlists", [](auto& s) { s.BulkCreateWatchlists(Json::array({kWatchlist})); },
       "POST", "watchlists/bulkcreate", "",
       {{"watchlists", R"([{"watchlistname":"R&D + Co","tempid":3,"watchlistid":0,"securities":[]}])"}}},
      {"CreateTicket", [](auto& s) { s.CreateTicket(2, "  50% off & more\nthanks "); }, "POST",
       "tickets/create", "", {{"productid", "2"}, {"description", "  50% off & more\nthanks "}}},
      {"CreateWatchlist", [](auto& s) { s.CreateWatchlist("Öl & Bräu = +1"); }, "POST",
       "watchlists/create", "", {{"watchlistname", "Öl & Bräu = +1"}}},
      {"DeleteWatchlist", [](auto& s) { s.DeleteWatchlist(-4); }, "DELETE", "watchlists/delete",
       "", {{"watchlistid", "-4"}}},
      {"GetBatchPrices",
       [](auto& s) { s.GetBatchPrices(Json::parse(R"([{"securityid":11,"lastdate":0}])")); },
       "POST", "data/eod/getbatch", "", {{"batch", R"([{"securityid":11,"lastdate":0}])"}}},
      {"ListAnnouncements", [](auto& s) { s.ListAnnouncements("4.7.5"); }, "GET",
       "announcements/list", "version=4.7.5", {{"version", "4.7.5"}}},
      {"ListEOD", [](auto& s) { s.ListEOD(11); }, "GET", "data/eod/list", "securityid=11",
       {{"securityid", "11"}}},
      {"ListExchanges", [](auto& s) { s.ListExchanges(); }, "GET", "data/exchanges/list", "", {}},
      {"ListSecurities", [](auto& s) { s.ListSecurities(7); }, "GET", "data/securities/list",
       "exchangeid=7", {{"exchangeid", "7"}}},
      {"ListSystemWatchlists", [](auto& s) { s.ListSystemWatchlists(); }, "GET",
       "data/systemwatchlists/list", "", {}},
      {"ListSystemWatchlistSecurities", [](auto& s) { s.ListSystemWatchlistSecurities(9); }, "GET",
       "data/systemwatchlists/listsecurities", "systemwatchlistid=9", {{"systemwatchlistid", "9"}}},
      {"ListWatchlists", [](auto& s) { s.ListWatchlists(); }, "GET", "watchlists/list",
       "securities=true&values=false", {{"securities", "true"}, {"values", "false"}}},
      {"OverwriteWatchlist", [](auto& s) { s.OverwriteWatchlist(kWatchlist); }, "POST",
       "watchlists/overwrite", "",
       {{"watchlist", R"({"watchlistname":"R&D + Co","tempid":3,"watchlistid":0,"securities":[]})"}}},
      {"RemoveSecurities", [](auto& s) { s.RemoveSecurities(5, Json::array({11, 12})); }, "DELETE",
       "watchlists/removesecurities", "", {{"watchlistid", "5"}, {"securities", "[11,12]"}}},
      {"RenameWatchlist", [](auto& s) { s.RenameWatchlist(5, " 100% a+b=c & d "); }, "POST",
       "watchlists/rename", "", {{"watchlistid", "5"}, {"watchlistname", " 100% a+b=c & d "}}},
      {"ResetPassword", [](auto& s) { s.ResetPassword(" ann "); }, "POST", "users/resetpassword",
       "", {{"username", " ann "}}},
      {"SignIn", [](auto& s) { s.SignIn("", "", 2); }, "POST", "users/signin", "",
       {{"username", ""}, {"password", ""}, {"productid", "2"}}},
      {"WatchlistsChanged", [](auto& s) { s.WatchlistsChanged(1234567890123); }, "POST",
       "watchlists/changed", "", {{"time", "1234567890123"}}},
  };
}
// clang-format on

class SocketEndpointsTest : public TestSupport::SocketFixture {};

TEST_F(SocketEndpointsTest, EveryEndpointSendsItsMethodPathAndFields) {
  std::vector<EndpointCase> cases = Cases();
  // Ties the table to a fixed size: a row added or dropped must change this number too.
  ASSERT_EQ(cases.size(), 19u);
  for (const EndpointCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied before each call, so that the count of one below belongs to this call alone.
    service.ClearRequests();
    // The spies are not cleared between rows, so outcomes add up: after three rows the count is 3
    // and the fourth waits for 4. It has to be read before the call.
    qsizetype outcomes = responses.count() + errors.count();
    c.call(socket);
    ASSERT_TRUE(WaitForOutcomes(outcomes + 1));
    // Covers the rows before as well, since errors add up too. What the reply says is not checked,
    // only that one came.
    EXPECT_EQ(errors.count(), 0);
    ASSERT_EQ(service.Requests().size(), 1u);
    const TestSupport::RecordedRequest& r = service.Last();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, "/api/" + c.endpoint);
    EXPECT_EQ(r.rawQuery, c.rawQuery);
    // A GET carries its fields in the URL alone, with neither body nor content type. The other
    // methods, DELETE among them, carry theirs in a form body and leave the query empty.
    if (c.method == "GET") {
      EXPECT_EQ(r.query, c.fields);
      EXPECT_TRUE(r.body.isEmpty());
      EXPECT_FALSE(r.HasHeader("Content-Type"));
    } else {
      EXPECT_EQ(r.form, c.fields);
      EXPECT_TRUE(r.query.isEmpty());
      EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    }
  }
}

TEST_F(SocketEndpointsTest, ValuesArePercentEncodedAsUtf8) {
  socket.RenameWatchlist(5, "a+b & c=d 100% Ø");
  ASSERT_TRUE(WaitForOutcomes());
  // Compares the raw bytes, because decoded fields would not show how a value was written. A space
  // is sent as %20 and not as "+", a real "+" as %2B, and "Ø" as its two UTF-8 bytes, %C3%98.
  EXPECT_EQ(service.Last().body,
            "watchlistid=5&watchlistname=a%2Bb%20%26%20c%3Dd%20100%25%20%C3%98");
}

TEST_F(SocketEndpointsTest, NullJsonArgumentThrowsAndSendsNothing) {
  // A default-constructed Json is null, unlike an empty array.
  std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"AddSecurities", [&] { socket.AddSecurities(1, Json()); }},
      {"BulkCreateWatchlists", [&] { socket.BulkCreateWatchlists(Json()); }},
      {"GetBatchPrices", [&] { socket.GetBatchPrices(Json()); }},
      {"OverwriteWatchlist", [&] { socket.OverwriteWatchlist(Json()); }},
      {"RemoveSecurities", [&] { socket.RemoveSecurities(1, Json()); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // The exception must leave the call itself, before the event loop runs again.
    EXPECT_THROW(call(), std::invalid_argument);
  }
  // Lets the event loop run, so that a request sent in spite of the exception has time to reach
  // the service. Without the wait the checks below could pass too early.
  QTest::qWait(100);
  EXPECT_TRUE(service.Requests().empty());
  // The caller learns of the bad argument from the exception alone: neither Response nor Error is
  // emitted.
  EXPECT_EQ(responses.count() + errors.count(), 0);
}

}  // namespace

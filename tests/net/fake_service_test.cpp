// The fake data service answers what later tests of the update, the synchronisation and
// the feedback window rely on.
#include "socket_fixture.h"

namespace {

using Halvorsk::ApiReply;
using Halvorsk::Json;

// Runs a client socket against an in-process service that holds a small made-up market, and checks
// replies and recorded state together. The constructor fills the market. Tests then go through
// SignIn, which most data requests here need first, and Ask, which takes one socket call and gives
// back its ApiReply. Later requests see what earlier ones changed, so the order inside a test
// matters.
class FakeServiceTest : public TestSupport::SocketFixture {
 protected:
  FakeServiceTest() {
    TestSupport::FakeMarket& m = service.Market();
    m.exchanges = {{7, "Oslo Børs", "OSE"}, {8, "Stockholm", "STO"}};
    m.securities = {{11, 7, "Equinor", "EQNR", "OSE:EQNR"},
                    {12, 7, "Orkla", "ORK", "OSE:ORK"},
                    {13, 8, "Volvo B", "VOLV-B", "STO:VOLV-B"}};
    // Only security 11 has prices; 12 and 13 have none, which lets a price request name a security
    // that adds no rows.
    m.prices[11] = {{20240102, 10, 11, 9.5, 10.5, 1000},
                    {20240103, 10.5, 12, 10, 11.25, 2000},
                    {20240104, 11.25, 11.5, 10, 10.75, 1500}};
    m.systemWatchlists = {{40, "Nordic Leaders", {11, 13}}};
  }
};

// Security lists are narrowed by exchange, so asking for 8 leaves out 11 and 12. System watchlists
// come in two steps: the list gives id and name, and a second request by id gives the securities.
TEST_F(FakeServiceTest, ServesTheMarket) {
  SignIn();
  EXPECT_EQ(Ask([&] { socket.ListExchanges(); }).Member("data"), Json::parse(R"([
      {"exchangeid":7,"exchangename":"Oslo Børs","exchangesymbol":"OSE"},
      {"exchangeid":8,"exchangename":"Stockholm","exchangesymbol":"STO"}])"));
  EXPECT_EQ(Ask([&] { socket.ListSecurities(8); }).Member("data"), Json::parse(R"([
      {"securityid":13,"exchangeid":8,"securityname":"Volvo B","securitysymbol":"VOLV-B",
       "fullsymbol":"STO:VOLV-B"}])"));
  EXPECT_EQ(Ask([&] { socket.ListSystemWatchlists(); }).Member("data"),
            Json::parse(R"([{"systemwatchlistid":40,"watchlistname":"Nordic Leaders"}])"));
  EXPECT_EQ(Ask([&] { socket.ListSystemWatchlistSecurities(40); }).Member("data"),
            Json::parse(R"([{"securityid":11},{"securityid":13}])"));
  // Rows must be later than lastdate, not equal to it: with 20240102, security 11 gives the 3rd
  // and 4th of January but not the 2nd. Security 12 has no prices and adds nothing, even with
  // lastdate 0.
  EXPECT_EQ(Ask([&] {
              socket.GetBatchPrices(Json::parse(R"([{"securityid":12,"lastdate":0},
                                                    {"securityid":11,"lastdate":20240102}])"));
            }).Member("data"),
            Json::parse(R"([[11,20240103,10.5,12.0,10.0,11.25,2000],
                            [11,20240104,11.25,11.5,10.0,10.75,1500]])"));
  // Here the history is an object keyed by the date as text, with the values beside it, unlike the
  // flat batch rows that start with security id and date.
  ApiReply history = Ask([&] { socket.ListEOD(11); });
  EXPECT_EQ(history.Member("data").size(), 3u);
  EXPECT_EQ(history.Member("data")["20240102"], Json::parse("[10.0,11.0,9.5,10.5,1000]"));
  EXPECT_EQ(errors.count(), 0);
}

// One watchlist is followed from creation to deletion, each step relying on the state the last one
// left.
TEST_F(FakeServiceTest, KeepsTheUsersWatchlists) {
  SignIn();
  Json create = Json::parse(
      R"([{"watchlistname":"Mine & Co","tempid":3,"watchlistid":0,"securities":[{"securityid":11,"shares":5}]}])");
  ApiReply created = Ask([&] { socket.BulkCreateWatchlists(create); });
  ASSERT_TRUE(created.Success());
  // The request sends watchlistid 0, so the id for all later calls has to come from the reply;
  // tempid 3 comes back with it.
  int64_t id = created.Member("data")[0]["watchlistid"].get<int64_t>();
  EXPECT_EQ(created.Member("data")[0]["tempid"], 3);

  // The comparison is strict: a change stamped T counts as new when asked with T - 1, but not with
  // T.
  int64_t time = created.ServerTime();
  EXPECT_EQ(Ask([&] { socket.WatchlistsChanged(time - 1); }).Member("data")["changed"], true);
  ApiReply unchanged = Ask([&] { socket.WatchlistsChanged(time); });
  EXPECT_EQ(unchanged.Member("data")["changed"], false);

  // The list starts with 11 only, gains 12, then loses 11, so just 12 with 0 shares may remain.
  // The plus sign in the new name has to come back as a plus, not as the space it means in
  // form-encoded text.
  Ask([&] { socket.AddSecurities(id, Json::parse(R"([{"securityid":12,"shares":0}])")); });
  Ask([&] { socket.RemoveSecurities(id, Json::array({11})); });
  Ask([&] { socket.RenameWatchlist(id, "Renamed + more"); });
  EXPECT_EQ(
      Ask([&] { socket.ListWatchlists(); }).Member("data"),
      Json::parse(
          R"([{"watchlistid":)" + std::to_string(id) +
          R"(,"watchlistname":"Renamed + more","securities":[{"securityid":12,"shares":0}]}])"));
  // The time comes from the reply that said unchanged, before the three edits, so they must be
  // stamped later than it.
  EXPECT_EQ(
      Ask([&] { socket.WatchlistsChanged(unchanged.ServerTime()); }).Member("data")["changed"],
      true);

  // An overwrite under the existing id replaces name and entries in place: the count stays 1 and
  // 12 is gone. Putting 13 before 11 shows that the order sent is kept, not sorted by id.
  Json overwrite = {
      {"watchlistname", "Ordered"},
      {"tempid", 0},
      {"watchlistid", id},
      {"securities",
       Json::parse(R"([{"securityid":13,"shares":1},{"securityid":11,"shares":2}])")}};
  Ask([&] { socket.OverwriteWatchlist(overwrite); });
  ASSERT_EQ(service.Watchlists("ann").size(), 1u);
  EXPECT_EQ(service.Watchlists("ann")[0].name, "Ordered");
  EXPECT_EQ(service.Watchlists("ann")[0].entries,
            (std::vector<std::pair<int64_t, int64_t>>{{13, 1}, {11, 2}}));

  EXPECT_TRUE(Ask([&] { socket.DeleteWatchlist(id); }).Success());
  EXPECT_TRUE(service.Watchlists("ann").empty());
  // A second delete of the same id finds nothing and must fail with a message.
  ApiReply unknown = Ask([&] { socket.DeleteWatchlist(id); });
  EXPECT_FALSE(unknown.Success());
  EXPECT_FALSE(unknown.Message().isEmpty());
}

// The refused requests have to come before SignIn, since a token would let the listing through.
TEST_F(FakeServiceTest, RefusesWithoutAValidToken) {
  ApiReply wrong = Ask([&] { socket.SignIn("ann", "wrong", 2); });
  EXPECT_FALSE(wrong.Success());
  EXPECT_FALSE(wrong.Has("token"));
  ApiReply anonymous = Ask([&] { socket.ListExchanges(); });
  EXPECT_FALSE(anonymous.Success());
  EXPECT_EQ(anonymous.Message(), "Not signed in.");

  SignIn();
  ApiReply signedIn = Ask([&] { socket.ListExchanges(); });
  EXPECT_TRUE(signedIn.Success());
  EXPECT_TRUE(signedIn.Has("token"));
}

TEST_F(FakeServiceTest, RecordsTicketsAndResets) {
  SignIn();
  Ask([&] { socket.CreateTicket(2, "Charts & more"); });
  ASSERT_EQ(service.Tickets().size(), 1u);
  EXPECT_EQ(service.Tickets()[0].username, "ann");
  EXPECT_EQ(service.Tickets()[0].description, "Charts & more");
  EXPECT_TRUE(Ask([&] { socket.ResetPassword("ann"); }).Success());
  // An unknown name is refused but still recorded, so both names appear in the list below.
  EXPECT_FALSE(Ask([&] { socket.ResetPassword("bob"); }).Success());
  EXPECT_EQ(service.ResetRequests(), (std::vector<QString>{"ann", "bob"}));
}

TEST_F(FakeServiceTest, ScriptsApplyToTheirCountOfRequests) {
  SignIn();
  // The last argument is the number of requests refused. The two listings below use it up, the
  // watchlist request between them does not count, and the third listing succeeds.
  service.Refuse("data/exchanges/list", "Busy.", 1000, 200, 2);
  ApiReply busy = Ask([&] { socket.ListExchanges(); });
  EXPECT_EQ(busy.Message(), "Busy.");
  EXPECT_TRUE(busy.Has("token"));  // a refusal keeps the client signed in
  EXPECT_TRUE(Ask([&] { socket.ListSystemWatchlists(); }).Success());
  EXPECT_EQ(Ask([&] { socket.ListExchanges(); }).Message(), "Busy.");
  // The scripted object replaces the usual answer, so servertime is absent because it was not
  // given, while a token is still added.
  service.RespondJson("watchlists/changed", {{"success", true}, {"data", Json::object()}});
  ApiReply given = Ask([&] { socket.WatchlistsChanged(0); });
  EXPECT_EQ(given.Member("data"), Json::object());
  EXPECT_FALSE(given.Has("servertime"));
  EXPECT_TRUE(given.Has("token"));
  EXPECT_TRUE(Ask([&] { socket.ListExchanges(); }).Success());
}

}  // namespace

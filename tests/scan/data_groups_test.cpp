// The data groups of a scanner: their rows and ticks from DataGroupChecks, and what a
// fresh run takes from them (every tick written, the securities once each, the names).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/folders.h"
#include "platform/settings.h"
#include "scan/data_groups.h"
#include "store/data_driver.h"
#include "store/watchlist.h"

namespace {

using Platform::Json;
using Quorvant::DataGroup;
using Quorvant::WatchlistPtr;

// Every test starts with two exchanges whose number is the first digit of their securities' ids:
// 11 to 13 on ABC, 21 and 22 on BEX.
class DataGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is emptied before the driver is made, so the driver starts without securities or
    // exchanges from an earlier test.
    Platform::ProductFolder().removeRecursively();
    Platform::Settings::Get().Reset();
    driver = std::make_unique<Quorvant::DataDriver>();
    // Listed by name: "Alpha Board" (ABC) before "Beta Exchange" (BEX).
    ASSERT_TRUE(driver->AddExchange(2, "Beta Exchange", "BEX"));
    // Added after Beta Exchange, so a listing in order of insertion would fail the tests that
    // expect Alpha Board first.
    ASSERT_TRUE(driver->AddExchange(1, "Alpha Board", "ABC"));
    for (int64_t id : {11, 12, 13}) AddSecurity(id, 1);
    for (int64_t id : {21, 22}) AddSecurity(id, 2);
  }
  void TearDown() override {
    Platform::Settings::Get().Reset();
    driver.reset();
  }
  void AddSecurity(int64_t id, int64_t exchange) {
    const QString symbol = QStringLiteral("S%1").arg(id);
    const QString exchangeSymbol = exchange == 1 ? "ABC" : "BEX";
    ASSERT_TRUE(driver->AddSecurity(id, exchange, symbol + " Ltd", symbol, exchangeSymbol + ":" + symbol));
  }
  // Each entry is a security id and its number of shares; an id may occur twice, as the test of a
  // whole run needs.
  static WatchlistPtr List(const QString& name, const std::vector<std::pair<int64_t, int64_t>>& entries,
                           bool system = false) {
    auto list = std::make_shared<Quorvant::Watchlist>();
    list->Name = name;
    list->System = system;
    for (const auto& [id, shares] : entries) list->Securities.emplace_back(id, shares);
    return list;
  }
  static std::vector<std::pair<int64_t, int64_t>> IdsAndShares(const Json& securities) {
    std::vector<std::pair<int64_t, int64_t>> out;
    // An item without "shares" is given as -1, which marks a security taken from an exchange and
    // not from a watchlist.
    for (const Json& item : securities) out.emplace_back(item["securityid"].get<int64_t>(), item.value("shares", -1));
    return out;
  }
  static std::vector<QString> Names(const std::vector<DataGroup>& groups) {
    std::vector<QString> names;
    for (const DataGroup& g : groups) names.push_back(g.Name());
    return names;
  }

  std::unique_ptr<Quorvant::DataDriver> driver;
};

TEST_F(DataGroupsTest, ExchangesThenWatchlistsTickedAsTheChecksRecord) {
  const std::vector<WatchlistPtr> watchlists = {List("Top Picks", {}, true), List("Growth Shares", {}),
                                                List("growth SHARES", {}), List("", {})};
  struct Case {
    const char* name;
    Json checks;
    // One tick per row, six in all. An exchange's key is its symbol in lower case, a watchlist's
    // is "wl:" and its name in lower case, so "Growth Shares" and "growth SHARES" share one key
    // and are ticked together, and the nameless list answers to "wl:".
    std::vector<bool> ticks;  // Alpha Board, Beta Exchange, then the watchlists
  };
  const std::vector<Case> cases = {
      {"no members", Json::object(), {false, false, false, false, false, false}},
      {"lower-case keys", Json::parse(R"({"abc":true,"wl:growth shares":true,"wl:":true})"),
       {true, false, false, true, true, true}},
      {"false and other kinds are not ticks", Json::parse(R"({"abc":false,"bex":1,"wl:top picks":"true"})"),
       {false, false, false, false, false, false}},
      {"keys are never read in capitals", Json::parse(R"({"ABC":true,"BEX":true,"wl:Top Picks":true})"),
       {false, false, false, false, false, false}},
      {"an exchange and a system watchlist", Json::parse(R"({"bex":true,"wl:top picks":true,"old":true})"),
       {false, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto groups = Quorvant::ListDataGroups(*driver, watchlists, c.checks);
    EXPECT_EQ(Names(groups), (std::vector<QString>{"Alpha Board", "Beta Exchange", "Top Picks", "Growth Shares",
                                                   "growth SHARES", ""}));
    std::vector<bool> ticks;
    for (const DataGroup& g : groups) ticks.push_back(g.ticked);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_FALSE(groups[0].IsWatchlist());
    EXPECT_EQ(groups[0].exchange["exchangeid"], 1);
    // Two exchanges come first, so row 3 is watchlist 1. The pointers are compared: the row refers
    // to the caller's list, not to a copy.
    EXPECT_EQ(groups[3].watchlist, watchlists[1]);
  }
}

TEST_F(DataGroupsTest, TheChecksObjectIsMadeEmptyInMemoryWhenMissingOrNoObject) {
  auto& settings = Platform::Settings::Get();
  for (const Json& stored : {Json(), Json("text"), Json::array({1}), Json::parse(R"({"abc":true})")}) {
    SCOPED_TRACE(stored.dump());
    settings.Reset();
    // A null stands for the missing entry, so nothing is stored for it; the text and the array are
    // stored and have to be replaced by an empty object.
    if (!stored.is_null()) settings.Set("aechecks", stored);
    Json& checks = Quorvant::DataGroupChecks(settings, "aechecks");
    EXPECT_EQ(checks, stored.is_object() ? stored : Json::object());
    // Looks the entry up again in the settings, since a correct return value alone would not show
    // that the object was put there.
    EXPECT_EQ(settings.Object()["aechecks"], checks);
    EXPECT_FALSE(settings.Has("slchecks"));
  }
}

TEST_F(DataGroupsTest, ARunWritesEveryTickAndTakesEachSecurityOnce) {
  // Growth Shares holds an exchange's security (11) and one of its own twice (21 is on
  // the unticked BEX); Income holds 21 again and 22.
  const std::vector<WatchlistPtr> watchlists = {List("Growth Shares", {{12, 5}, {21, 7}, {21, 9}}),
                                                List("Income", {{22, 3}, {21, 4}}), List("Unticked", {{13, 1}})};
  // "gone" belongs to no group and has to survive the run, while "bex" starts as true and has to
  // be overwritten by its unticked row.
  Json checks = Json::parse(R"({"gone":true,"bex":true})");
  auto groups = Quorvant::ListDataGroups(*driver, watchlists, Json::object());
  groups[0].ticked = true;  // ABC
  groups[2].ticked = true;  // Growth Shares
  groups[3].ticked = true;  // Income
  // Watchlist rows before exchange rows make no difference: exchanges come first.
  std::rotate(groups.begin(), groups.begin() + 2, groups.end());

  const auto selection = Quorvant::CollectDataGroups(groups, checks, *driver);
  EXPECT_EQ(checks, Json::parse(R"({"gone":true,"bex":false,"abc":true,"wl:growth shares":true,
                                    "wl:income":true,"wl:unticked":false})"));
  // An exchange goes by its symbol here, though its row's Name() is "Alpha Board"; a watchlist
  // keeps its name as written.
  EXPECT_EQ(selection.names, (QStringList{"ABC", "Growth Shares", "Income"}));
  // ABC gives 11, 12 and 13 without shares. Growth Shares then adds only 21 with 7, as 12 is
  // already taken and the second 21 is a repeat; Income adds 22 with 3, and its 21 is dropped. The
  // first occurrence decides the shares.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{11, -1}, {12, -1}, {13, -1}, {21, 7}, {22, 3}};
  EXPECT_EQ(IdsAndShares(selection.securities), expected);
  EXPECT_EQ(selection.securities[0]["exchangesymbol"], "ABC");
}

TEST_F(DataGroupsTest, GroupsSharingAKeyEndWithTheLaterTick) {
  const std::vector<WatchlistPtr> watchlists = {List("Growth", {{11, 1}}), List("GROWTH", {{12, 1}})};
  for (bool laterTicked : {false, true}) {
    SCOPED_TRACE(laterTicked);
    Json checks = Json::object();
    auto groups = Quorvant::ListDataGroups(*driver, watchlists, checks);
    groups[2].ticked = !laterTicked;
    // Rows 2 and 3 both write "wl:growth", and the later write stays. The selection follows each
    // row's own tick instead: with only "Growth" ticked the key ends as false, yet "Growth" is
    // still taken.
    groups[3].ticked = laterTicked;
    const auto selection = Quorvant::CollectDataGroups(groups, checks, *driver);
    EXPECT_EQ(checks["wl:growth"], laterTicked);
    EXPECT_EQ(selection.names, QStringList{laterTicked ? "GROWTH" : "Growth"});
  }
}

TEST_F(DataGroupsTest, NothingTickedWritesFalseForEveryGroupAndTakesNothing) {
  Json checks = Json::object();
  const auto groups = Quorvant::ListDataGroups(*driver, {List("Growth", {{11, 1}})}, checks);
  const auto selection = Quorvant::CollectDataGroups(groups, checks, *driver);
  EXPECT_EQ(checks, Json::parse(R"({"abc":false,"bex":false,"wl:growth":false})"));
  EXPECT_TRUE(selection.securities.empty());
  // A null Json also counts as empty, so this line is what shows that the result is a real array.
  EXPECT_TRUE(selection.securities.is_array());
  EXPECT_TRUE(selection.names.isEmpty());
}

}  // namespace

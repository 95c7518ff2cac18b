/*
 * Checks what the store lists from a small catalogue: exchanges, filtered securities, watchlists,
 * the symbol index and the head of the whole listing. SetUp writes the rows through Driver(), and
 * the tests then call that store and compare its JSON with fixed values, with its compact rows or
 * with what a separate query of securities.db gives. RawExec changes the same file behind the
 * store's back, which shows whether rows held in memory follow the file. Resetting driver makes
 * the next Driver() call start with a store that has nothing in memory, so the order of resets,
 * reads and writes decides which path a test takes.
 */
#include "store_fixture.h"

#include <functional>
#include "store/watchlist.h"

namespace StoreTest {
namespace {

using Platform::Json;

// The rows are chosen to collide: BH and bh differ only in case, three names hold a quote, a
// percent sign or an underscore, and one security points to an exchange that is not there. Six of
// the seven are therefore listed. Expected ids in the tests depend on these rows, so a new one
// here changes many of them.
class CatalogueListing : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    auto& d = Driver();
    d.AddExchange(1, "nasdaq", "NAS");
    d.AddExchange(2, "Toronto", "TSX");
    d.AddSecurity(10, 1, "Bh Holdings", "BH", "NAS:BH");
    d.AddSecurity(11, 1, "Abhor Corp", "ABHC", "NAS:ABHC");
    d.AddSecurity(12, 2, "O'Brien Mining", "OBM", "TSX:OBM");
    d.AddSecurity(13, 2, "100% Growth", "PCT", "TSX:PCT");
    d.AddSecurity(14, 2, "Under_Score", "USCO", "TSX:U_S");
    d.AddSecurity(15, 2, "Plain Name", "bh", "TSX:BH");
    d.AddSecurity(16, 7, "Orphan Growth", "ORPH", "X:ORPH");  // exchange 7 has no row
  }
  // Turns the compact rows into the array form that ListSecurities returns, so that the two forms
  // can be compared with one EXPECT_EQ.
  static Json Items(const Quorvant::SecurityRows& rows) {
    Json items = Json::array();
    for (size_t i = 0; i < rows.Size(); ++i) items.push_back(rows.Item(i));
    return items;
  }
  std::vector<int64_t> Ids(const Json& items) {
    std::vector<int64_t> ids;
    for (const auto& item : items) ids.push_back(item["securityid"].get<int64_t>());
    return ids;
  }
};

TEST_F(CatalogueListing, ExchangesByNameCapitalFirst) {
  // The order is by byte value: the capital T of Toronto comes before the small n of nasdaq,
  // although a dictionary would put them the other way round.
  EXPECT_EQ(Driver().ListExchanges().dump(),
            R"([{"exchangeid":2,"exchangename":"Toronto","exchangesymbol":"TSX"},)"
            R"({"exchangeid":1,"exchangename":"nasdaq","exchangesymbol":"NAS"}])");
}

TEST_F(CatalogueListing, SecurityItemKeysInOrder) {
  // A new security has the last date 0, so a real date is set first to show that the stored value
  // reaches the item.
  Driver().UpdateLastDate(12, 20240315);
  // Comparing the dumped text, not the parsed values, makes the order of the keys part of the
  // check.
  EXPECT_EQ(Driver().ListSecurities("o'brien", 0).dump(),
            R"([{"securityid":12,"securityname":"O'Brien Mining","securitysymbol":"OBM",)"
            R"("lastdate":20240315,"exchangeid":2,"exchangesymbol":"TSX"}])");
}

TEST_F(CatalogueListing, FilterRules) {
  struct Case {
    const char* name;
    QString filter;
    int64_t exchange;
    std::vector<int64_t> ids;  // sorted by symbol where the listing orders
  };
  // The trimmed length picks the rule. " bh " becomes two letters and must equal a whole symbol,
  // which gives BH (10) and bh (15). "hol" has three and is sought inside names and full symbols,
  // which gives Bh Holdings. The wildcard cases have a row that would match if the sign were not
  // escaped: "r_c" would find the "r C" of Abhor Corp, and "O%M" would find O'Brien Mining.
  const std::vector<Case> cases = {
      {"empty lists all with an exchange, by symbol", "", 0, {11, 10, 12, 13, 14, 15}},
      {"blanks only", "   ", 0, {11, 10, 12, 13, 14, 15}},
      {"one exchange", "", 1, {11, 10}},
      {"negative id means all", "", -3, {11, 10, 12, 13, 14, 15}},
      {"exchange without securities", "", 5, {}},
      {"two letters match the whole symbol in any case", " bh ", 0, {10, 15}},
      {"two letters restricted to an exchange", "Bh", 2, {15}},
      {"one letter exact", "U", 0, {}},
      {"short filter ignores names", "Ab", 0, {}},
      {"three letters inside the name", "hol", 0, {10}},
      {"three letters inside the full symbol", "s:a", 0, {11}},
      {"symbol column not searched by long filters", "usco", 0, {}},
      {"single quote matched literally", "O'B", 0, {12}},
      {"two characters with a quote take the exact branch", "O'", 0, {}},
      {"percent matches itself", "0% G", 0, {13}},
      {"percent is no wildcard", "O%M", 0, {}},
      {"underscore matches itself", "r_s", 0, {14}},
      {"underscore is no wildcard", "r_c", 0, {}},
      {"backslash is plain", "a\\b", 0, {}},
      {"orphan never listed", "orphan", 0, {}},
      {"no match", "zzzz", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> ids = Ids(Driver().ListSecurities(c.filter, c.exchange));
    // Only filters of one or two characters are sorted here, and their expected ids are written in
    // ascending order. A filter of blanks trims to nothing and gives the whole listing, whose
    // order by symbol must stay under test.
    if (c.filter.trimmed().size() <= 2 && !c.filter.trimmed().isEmpty()) {
      std::sort(ids.begin(), ids.end());  // the exact branch sets no order
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(Items(Driver().ListSecurityRows(c.filter, c.exchange)), Driver().ListSecurities(c.filter, c.exchange))
        << "the compact rows hold the same rows";
  }
}

TEST_F(CatalogueListing, NullColumnsReadAsEmptyAndZero) {
  Driver();
  // The values follow the table's columns: id, exchange, name, symbol, full symbol, last date and
  // removed flag. The name and the last date are the NULLs that the listing must turn into "" and
  // 0.
  ASSERT_TRUE(RawExec(DataPath("securities.db"),
                      "INSERT INTO KXSecurity VALUES (30, 1, NULL, 'NUL', 'NAS:NUL', NULL, 0)"));
  const Json items = Driver().ListSecurities("NAS:NUL", 0);
  EXPECT_EQ(Items(Driver().ListSecurityRows("NAS:NUL", 0)), items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["securityname"], "");
  EXPECT_EQ(items[0]["lastdate"], 0);
}

TEST_F(CatalogueListing, WatchlistEntriesInOrderWithShares) {
  auto& d = Driver();
  // Of the six entries three are listed: 999 is not in the catalogue, 16 has an exchange without a
  // row and the last entry has no id. Security 12 is there twice and must come out twice, and 10
  // has no shares and gets 0.
  const Json entries = Json::parse(
      R"([{"securityid":12,"shares":150},{"securityid":999,"shares":1},{"securityid":10},)"
      R"({"securityid":12,"shares":150},{"securityid":16,"shares":3},{"shares":2}])");
  const Json items = d.ListWatchlistSecurities(entries);
  EXPECT_EQ(Ids(items), (std::vector<int64_t>{12, 10, 12}));
  EXPECT_EQ(items[0]["shares"], 150);
  EXPECT_EQ(items[1]["shares"], 0);
  EXPECT_EQ(items[0], items[2]);
  EXPECT_EQ(items[0].dump(),
            R"({"securityid":12,"securityname":"O'Brien Mining","securitysymbol":"OBM",)"
            R"("lastdate":0,"exchangeid":2,"exchangesymbol":"TSX","shares":150})");
  EXPECT_TRUE(d.ListWatchlistSecurities(Json::array()).empty());

  // The same rules hold for a Watchlist object: 16 is dropped here too, although it was added
  // first.
  Quorvant::Watchlist list;
  list.AddSecurity(16, 3);
  list.AddSecurity(12, 150);
  EXPECT_EQ(Ids(d.ListWatchlistSecurities(list)), (std::vector<int64_t>{12}));
}

// A watchlist lists, in entry order, the catalogue's row of each entry whose security it
// lists, once per entry, with that entry's "shares" as given (0 without); every other
// entry is left out. The rows are the catalogue's as it stands, each field as the database
// gives it for the id.
TEST_F(CatalogueListing, WatchlistListingTakesEachEntrysRowInOrder) {
  const QString db = DataPath("securities.db");
  Driver().UpdateLastDate(13, 20240102);
  // The column has integer affinity, but 'two' cannot be converted, so SQLite keeps it as text. It
  // then equals no exchange id, and security 14 drops out of the join.
  ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET KXExchangeFK = 'two' WHERE KXSecurityID = 14"));
  // The row the database joins for an id, with the shares.
  const auto rowOf = [&](int64_t id, const Json& shares) {
    const auto rows = RawQuery(db, "SELECT KXSecurityID, SecurityName, SecuritySymbol, LastDate, KXExchangeFK, "
                                   "ExchangeSymbol FROM KXSecurity, KXExchange WHERE KXExchangeFK = KXExchangeID "
                                   "AND KXSecurityID = " + std::to_string(id));
    // This lambda returns a value, so a fatal ASSERT cannot be used in it. The check is recorded
    // as a failure, and the next line returns a null value before rows[0] could be read from an
    // empty result.
    EXPECT_EQ(rows.size(), 1u) << id;
    if (rows.size() != 1) return Json();
    const auto& r = rows[0];
    // RawQuery gives its values as text, so the numbers are parsed back. The keys stand in the
    // order of a listed item with the shares last, because the dumps are compared as well.
    return Json{{"securityid", std::stoll(r[0])}, {"securityname", r[1]},
                {"securitysymbol", r[2]},         {"lastdate", std::stoll(r[3])},
                {"exchangeid", std::stoll(r[4])}, {"exchangesymbol", r[5]},
                {"shares", shares}};
  };
  struct Case {
    const char* name;
    const char* entries;
    std::vector<std::pair<int64_t, Json>> listed;  // id and shares
  };
  // Each case pairs the entries with the ids and shares that must come out. An id may be a number
  // in text, with blanks around it, or a fraction: " 11 " lists 11 and 10.9 lists 10. Shares are
  // passed through unread, so "lots" and null come back as they went in, while a missing value
  // gives 0.
  const std::vector<Case> cases = {
      {"present and absent ids in entry order",
       R"([{"securityid":12,"shares":150},{"securityid":999,"shares":1},{"securityid":10},)"
       R"({"securityid":-4},{"securityid":13,"shares":7}])",
       {{12, 150}, {10, 0}, {13, 7}}},
      {"a repeated id each time, with its own shares",
       R"([{"securityid":10,"shares":1},{"securityid":11},{"securityid":10,"shares":2},{"securityid":10,"shares":1}])",
       {{10, 1}, {11, 0}, {10, 2}, {10, 1}}},
      {"descending ids keep their order", R"([{"securityid":15},{"securityid":13},{"securityid":11}])",
       {{15, 0}, {13, 0}, {11, 0}}},
      {"an exchange without a row, an exchange key that is text",
       R"([{"securityid":16},{"securityid":14},{"securityid":12}])", {{12, 0}}},
      {"ids of other kinds read as numbers",
       R"([{"securityid":"12"},{"securityid":" 11 "},{"securityid":10.9},{"securityid":true},)"
       R"({"securityid":"x"},{"securityid":null},{"securityid":[10]},{"shares":5}])",
       {{12, 0}, {11, 0}, {10, 0}}},
      {"entries that are no objects", R"([12,"13",null,[10],{"securityid":15}])", {{15, 0}}},
      {"shares of any kind kept as given",
       R"([{"securityid":10,"shares":-3},{"securityid":10,"shares":"lots"},{"securityid":10,"shares":null},)"
       R"({"securityid":10,"shares":1.5},{"shares":2,"securityid":11,"extra":1}])",
       {{10, -3}, {10, "lots"}, {10, nullptr}, {10, 1.5}, {11, 2}}},
      {"no entries", "[]", {}},
      {"no array", R"({"securityid":10})", {}},
  };
  // Every case runs twice, since a watchlist may be answered with or without the whole listing in
  // memory, and both ways must give the same rows. The first round drops the store before each
  // case, and the second calls ListAllSecurities first.
  for (const bool inMemory : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inMemory ? ", listing in memory" : ", fresh store"));
      if (!inMemory) driver.reset();
      auto& d = Driver();
      if (inMemory) d.ListAllSecurities();
      const Json entries = Json::parse(c.entries);
      Json expected = Json::array();
      for (const auto& [id, shares] : c.listed) expected.push_back(rowOf(id, shares));
      const Json listed = d.ListWatchlistSecurities(entries);
      EXPECT_EQ(listed, expected);
      EXPECT_EQ(listed.dump(), expected.dump()) << "keys in order";
      // The compact rows hold the same.
      const Quorvant::WatchlistPicks picks = d.ListWatchlistPicks(entries);
      ASSERT_TRUE(picks.picks.rows);
      // The shares stand beside the picked positions, one for each, and the loop below uses one
      // index for both. A difference in length has to stop the test before that.
      ASSERT_EQ(picks.shares.size(), picks.picks.picked.size());
      Json fromPicks = Json::array();
      for (size_t i = 0; i < picks.picks.picked.size(); ++i) {
        // A pick is a position in the shared rows, not a security id, so Item takes it directly.
        // Adding the shares afterwards puts them last, as in the expected item.
        Json item = picks.picks.rows->Item(picks.picks.picked[i]);
        item["shares"] = picks.shares[i];
        fromPicks.push_back(std::move(item));
      }
      EXPECT_EQ(fromPicks.dump(), expected.dump());
      // A watchlist of the entries it takes lists them alike.
      Quorvant::Watchlist watchlist;
      Json taken = Json::array();
      // Looping over a JSON object would visit its values, so the case that is no array is
      // replaced by an empty one. FromJson may refuse an entry, and such an entry goes into
      // neither list.
      for (const Json& entry : entries.is_array() ? entries : Json::array()) {
        if (auto read = Quorvant::WatchlistEntry::FromJson(entry)) {
          watchlist.Securities.push_back(*read);
          taken.push_back(read->ToJson());
        }
      }
      // The comparison is with the entries as read and written back, not with the expected items,
      // so it holds whatever a Watchlist entry makes of shares such as "lots" or 1.5.
      EXPECT_EQ(d.ListWatchlistSecurities(watchlist).dump(), d.ListWatchlistSecurities(taken).dump());
    }
  }
  // A change from elsewhere shows in the next listing.
  auto& d = Driver();
  const Json entries = Json::parse(R"([{"securityid":12},{"securityid":17}])");
  // Security 17 does not exist yet, so one of the two entries is listed. This read also comes
  // before the outside write, which gives the store a chance to hold rows that are about to go
  // stale.
  ASSERT_EQ(d.ListWatchlistSecurities(entries).size(), 1u);
  ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET SecurityName = 'Elsewhere' WHERE KXSecurityID = 12; "
                          "INSERT INTO KXSecurity VALUES (17, 1, 'Late Corp', 'LATE', 'NAS:LATE', 0, 0)"));
  const Json after = d.ListWatchlistSecurities(entries);
  EXPECT_EQ(after, Json::array({rowOf(12, 0), rowOf(17, 0)}));
  // The size is checked with an ASSERT because the next line indexes the array.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]["securityname"], "Elsewhere");
}

TEST_F(CatalogueListing, ExistAndLookup) {
  auto& d = Driver();
  EXPECT_TRUE(d.SecurityExist(16));  // listed nowhere, but present
  EXPECT_FALSE(d.SecurityExist(999));
  EXPECT_TRUE(d.HasSecurities());
  // Marking only sets a flag on the securities of exchange 1, and SecurityExist looks for the row
  // whatever its flag.
  d.MarkSecuritiesRemoved(1);
  EXPECT_TRUE(d.SecurityExist(10));  // a flagged row still exists
  EXPECT_EQ(d.LookupSymbol("TSX:OBM"), 12);
  // The full symbol has to match in case as well, unlike a typed filter, and 0 stands for not
  // found.
  EXPECT_EQ(d.LookupSymbol("tsx:obm"), 0);
  EXPECT_EQ(d.LookupSymbol("TSX:O'BM"), 0);
  // A quote in the symbol must neither break the statement nor be lost: the lookup before this
  // finds nothing, and this one is found once the row is there.
  d.AddSecurity(40, 2, "Quote", "Q'T", "TSX:Q'T");
  EXPECT_EQ(d.LookupSymbol("TSX:Q'T"), 40);
}

TEST_F(CatalogueListing, SecurityIndexByFullSymbol) {
  auto& d = Driver();
  d.AddSecurity(50, 1, "Twin", "TW", "NAS:BH");
  const Json index = d.BuildSecurityIndex();
  // Eight securities give seven keys, because 10 and 50 share NAS:BH. The orphan of exchange 7
  // counts here, although the listings leave it out. Which of the twins holds the shared key is
  // left open below.
  EXPECT_EQ(index.size(), 7u);
  EXPECT_EQ(index["NAS:BH"]["id"].get<int64_t>() == 10 || index["NAS:BH"]["id"] == 50, true);
}

TEST_F(CatalogueListing, FailedStatementsAnswerNothing) {
  auto& d = Driver();
  // Renaming both tables from another connection makes the statements of the open store fail.
  // Readers must then give the empty value of their own kind: an array, an object, false or 0.
  ASSERT_TRUE(RawExec(DataPath("securities.db"),
                      "ALTER TABLE KXSecurity RENAME TO Gone; ALTER TABLE KXExchange RENAME TO Away"));
  EXPECT_EQ(d.ListSecurities("", 0), Json::array());
  EXPECT_EQ(d.ListSecurities("abc", 1), Json::array());
  EXPECT_EQ(d.ListExchanges(), Json::array());
  EXPECT_EQ(d.SecuritiesUpdateList(0), Json::array());
  EXPECT_EQ(d.ListWatchlistSecurities(Json::parse(R"([{"securityid":10}])")), Json::array());
  EXPECT_EQ(d.BuildSecurityIndex(), Json::object());
  EXPECT_FALSE(d.SecurityExist(10));
  EXPECT_FALSE(d.HasSecurities());
  EXPECT_EQ(d.LookupSymbol("NAS:BH"), 0);
  EXPECT_FALSE(d.UpdateLastDate(10, 20240101));
  EXPECT_FALSE(d.LastError().isEmpty());
  EXPECT_TRUE(Messages().empty());  // only the writers' commits report
}

// The whole listing comes from memory after its first read; every change, by this store
// or by another connection, shows in the next one, as does a load's name and symbol.
// The same array is handed out until something changed.
TEST_F(CatalogueListing, WholeListingFollowsEveryChange) {
  auto& d = Driver();
  const QString db = DataPath("securities.db");
  // This is the reference, read from the file on its own connection. The listed symbols all differ
  // in this test, so ordering by symbol alone leaves no ties to settle.
  auto fromFile = [&] {
    std::vector<std::string> rows;
    for (const auto& row : RawQuery(db, "SELECT KXSecurity.KXSecurityID, SecurityName FROM KXSecurity, "
                                        "KXExchange WHERE KXExchangeFK = KXExchangeID ORDER BY SecuritySymbol"))
      rows.push_back(row[0] + " " + row[1]);
    return rows;
  };
  // Reads the listing through the shared rows and checks on the way that ListSecurities gives the
  // same items.
  auto listed = [&] {
    std::vector<std::string> rows;
    const std::shared_ptr<const Quorvant::SecurityRows> all = d.ListAllSecurities();
    EXPECT_EQ(Items(*all), d.ListSecurities("", 0));
    for (size_t i = 0; i < all->Size(); ++i) rows.push_back(std::to_string(all->Id(i)) + " " + std::string(all->Name(i)));
    return rows;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps build on each other and must keep their order. The outside write comes last, and the
  // loads after the loop expect the name it gave to security 11.
  const std::vector<Step> steps = {
      {"first read", [] {}},
      {"a new security", [&] { d.AddSecurity(20, 1, "New Corp", "NEWC", "NAS:NEWC"); }},
      {"a renamed one", [&] { d.AddSecurity(10, 1, "Bh Renamed", "BH", "NAS:BH"); }},
      {"a list update that removes", [&] {
         // A list update flags all securities of exchange 2, adds again those still offered and
         // then clears out the rest, all in one transaction. Vacuuming before the add would leave
         // nothing to keep.
         d.BeginTransaction();
         d.MarkSecuritiesRemoved(2);
         d.AddSecurity(12, 2, "O'Brien Mining", "OBM", "TSX:OBM");
         d.VacuumSecurities();
         d.Commit();
       }},
      {"a rolled back step", [&] {
         d.BeginTransaction();
         d.AddSecurity(21, 1, "Never Corp", "NEVR", "NAS:NEVR");
         // Reading inside the transaction lets the store see the uncommitted row 21. Without this
         // call the step could not show that the rollback also discards a listing read in between.
         d.ListAllSecurities();
         d.Rollback();
       }},
      {"another connection's write", [&] {
         ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET SecurityName = 'Elsewhere' WHERE KXSecurityID = 11"));
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(listed(), fromFile());
    // These are shared pointers, so equality means the very same array and not just equal rows.
    EXPECT_EQ(d.ListAllSecurities(), d.ListAllSecurities());
  }
  const Quorvant::SecurityPtr loaded = d.GetSecurity(11, true, 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Title, QStringLiteral("Elsewhere"));
  EXPECT_EQ(loaded->Symbol, QStringLiteral("ABHC"));
  // Security 11 has just been loaded with its old symbol, so the next load shows that an outside
  // change reaches GetSecurity too.
  ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET SecuritySymbol = 'ZZZ' WHERE KXSecurityID = 11"));
  EXPECT_EQ(d.GetSecurity(11, true, 0)->Symbol, QStringLiteral("ZZZ"));
  // A security whose exchange has no row is not listed, yet loads.
  const Quorvant::SecurityPtr orphan = d.GetSecurity(16, true, 0);
  ASSERT_TRUE(orphan);
  EXPECT_EQ(orphan->Title, QStringLiteral("Orphan Growth"));
}

// A listing's head holds its first rows, in its order, and its size; the whole listing
// read for it later is the one the head was read from, also across this store's writes.
TEST_F(CatalogueListing, HeadIsTheFirstRowsAndSizeOfTheWholeListing) {
  const QString db = DataPath("securities.db");
  {
    auto& d = Driver();
    d.AddSecurity(17, 2, "Second Bh", "BH", "TSX:BH2");    // a symbol listed twice
    d.AddSecurity(18, 1, "Longer Bh", "BHX", "NAS:BHX");   // one that begins with another
    d.AddSecurity(19, 1, "Long Symbol", "ABHCLONGSYMBOL", "NAS:ABHCL");
    d.AddSecurity(9, 2, "Low Id", "OBM", "TSX:OBM9");
    d.AddSecurity(20, 1, "Text Exchange", "TXE", "NAS:TXE");
  }
  // Text in the exchange column matches no exchange, so 20 is stored but not listed. With the
  // orphan 16 also left out, twelve stored securities give a listing of ten.
  ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET KXExchangeFK = 'one' WHERE KXSecurityID = 20"));
  driver.reset();
  const Json all = Driver().ListSecurities("", 0);
  ASSERT_EQ(all.size(), 10u);
  // The sizes lie around the edges of the ten rows. Three cuts between the two BH rows, after ABHC
  // and ABHCLONGSYMBOL, nine is one short, ten fits exactly, and 11 and 100 ask for more than
  // there is.
  for (const size_t rows : {1, 2, 3, 9, 10, 11, 100}) {
    SCOPED_TRACE(rows);
    driver.reset();  // nothing in memory
    auto& d = Driver();
    const std::shared_ptr<Quorvant::SecurityListingHead> head = d.ListingHead(rows);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size, all.size());
    EXPECT_EQ(Items(*head->first), Json(Json::array_t(all.begin(), all.begin() + std::min(rows, all.size()))));
    // A head that already covers the listing brings the whole of it along. A shorter one leaves it
    // unset until WholeListing is called.
    EXPECT_EQ(head->whole.has_value(), rows >= all.size());
    const Quorvant::SecurityPicks& whole = d.WholeListing(*head);
    EXPECT_EQ(Items(whole.rows->Pick(whole.picked)), all);
    // Comparing addresses shows that the second call returns the stored result instead of building
    // an equal one.
    EXPECT_EQ(&d.WholeListing(*head), &whole);  // read once
    // The listing in memory gives its head at once.
    const std::shared_ptr<Quorvant::SecurityListingHead> again = d.ListingHead(rows);
    ASSERT_TRUE(again && again->whole);
    EXPECT_EQ(Items(again->whole->rows->Pick(again->whole->picked)), all);
  }
  // A write of this store after the head waits for the head's whole listing.
  driver.reset();
  auto& d = Driver();
  const std::shared_ptr<Quorvant::SecurityListingHead> head = d.ListingHead(2);
  ASSERT_TRUE(head && !head->whole);
  // AAA would sort before every other symbol, so a whole listing read after this write would no
  // longer begin with the head's rows. The store therefore fills in the listing of the open head
  // before it adds the row.
  d.AddSecurity(30, 1, "After Corp", "AAA", "NAS:AAA");
  ASSERT_TRUE(head->whole);
  EXPECT_EQ(Items(head->whole->rows->Pick(head->whole->picked)), all);
  EXPECT_EQ(d.ListSecurities("", 0).size(), all.size() + 1);
  // A write from elsewhere shows in the whole listing read after it.
  ASSERT_TRUE(RawExec(db, "DELETE FROM KXSecurity WHERE KXSecurityID = 30"));
  driver.reset();
  const std::shared_ptr<Quorvant::SecurityListingHead> second = Driver().ListingHead(2);
  ASSERT_TRUE(second && !second->whole);
  ASSERT_TRUE(RawExec(db, "INSERT INTO KXSecurity (KXSecurityID, KXExchangeFK, SecurityName, SecuritySymbol, "
                          "FullSymbol, LastDate) VALUES (31, 1, 'Elsewhere', 'A', 'NAS:A', 0)"));
  // The store cannot hold back another connection's write, so here the whole listing has the new
  // row 31 and is one longer than when the head was read.
  const Quorvant::SecurityPicks& now = Driver().WholeListing(*second);
  EXPECT_EQ(Items(now.rows->Pick(now.picked)), Driver().ListSecurities("", 0));
  EXPECT_EQ(now.picked.size(), all.size() + 1);
  // No head where a symbol is not stored as text, nor of no rows.
  auto& e = Driver();
  EXPECT_FALSE(e.ListingHead(0));
  // A NULL is not text, and one such symbol among the listed rows is enough for the store to give
  // no head, even though three rows were asked for.
  ASSERT_TRUE(RawExec(db, "UPDATE KXSecurity SET SecuritySymbol = NULL WHERE KXSecurityID = 12"));
  EXPECT_FALSE(e.ListingHead(3));
}

TEST_F(CatalogueListing, EmptyCatalogue) {
  // SetUp has already filled the catalogue, so its folder is removed and the store dropped. The
  // next Driver() call then begins with a new, empty one.
  Platform::ProductFolder().removeRecursively();
  driver.reset();
  auto& d = Driver();
  EXPECT_TRUE(d.ListExchanges().is_array());
  EXPECT_TRUE(d.ListExchanges().empty());
  EXPECT_TRUE(d.ListSecurities("abc", 0).empty());
  EXPECT_TRUE(d.BuildSecurityIndex().empty());
  EXPECT_FALSE(d.HasSecurities());
  const std::shared_ptr<Quorvant::SecurityListingHead> head = d.ListingHead(5);
  // With no rows at all a head is still given, not null, and it counts as whole because zero rows
  // fit into the five asked for.
  ASSERT_TRUE(head && head->whole);
  EXPECT_EQ(head->size, 0u);
}

}  // namespace
}  // namespace StoreTest

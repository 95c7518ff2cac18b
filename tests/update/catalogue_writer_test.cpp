/*
 * Checks that WriteExchanges and WriteSecurities make the stored catalogue match a reply: listed
 * rows are inserted or refreshed, and rows the reply leaves out disappear, for securities within
 * the exchange asked for. Tests seed rows through Driver(), hand a writer a JSON list, then read
 * the catalogue back through the driver or with raw SQL. RepeatedIdsTest adds a reference: it
 * writes the same list again with the driver's single-row calls on a rebuilt store and expects
 * identical tables. The refusal tests plant SQLite triggers or malformed rows and expect the
 * earlier catalogue to survive whole.
 */
#include "store/store_fixture.h"
#include "update/catalogue_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

namespace Writer = Quorvant::CatalogueWriter;

// Both helpers read through the driver's own lists, so a test sees what the driver's callers see;
// a security swept by the writer is absent there.
class CatalogueWriterTest : public StoreFixture {
 protected:
  // Names come in the order ListExchanges gives them, so expected lists must follow that order.
  std::vector<std::string> ExchangeNames() {
    std::vector<std::string> names;
    for (const Json& e : Driver().ListExchanges()) names.push_back(e["exchangename"]);
    return names;
  }
  // The argument 0 yields securities of several exchanges, as the expected 10, 12 and 20 of
  // exchanges 1, 3 and 2 show. Sorting frees the expectations from the list's order.
  std::vector<int64_t> SecurityIds() {
    std::vector<int64_t> ids;
    for (const Json& s : Driver().SecuritiesUpdateList(0)) ids.push_back(s["securityid"]);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

// Exchange 1 is missing from the reply and goes, 2 is refreshed with its name trimmed, and 3 is
// new. The apostrophe in its name would break a statement that pasted the text in unescaped.
TEST_F(CatalogueWriterTest, ExchangesMirrorTheReply) {
  ASSERT_TRUE(Driver().AddExchange(1, "Gone", "G"));
  ASSERT_TRUE(Driver().AddExchange(2, "Old name", "O"));
  ASSERT_TRUE(Writer::WriteExchanges(Driver(), Json::parse(R"([
      {"exchangeid": 2, "exchangename": " New name ", "exchangesymbol": "N"},
      {"exchangeid": 3, "exchangename": "O'Brien"}])"))
                  .ok);
  EXPECT_EQ(ExchangeNames(), (std::vector<std::string>{"New name", "O'Brien"}));
  // An empty list is a valid reply that empties the table; it is not taken as a failure.
  EXPECT_TRUE(Writer::WriteExchanges(Driver(), Json::array()).ok);
  EXPECT_TRUE(ExchangeNames().empty());
}

// The reply for exchange 1 omits 11, which is removed, while 20 stays because it belongs to
// exchange 2. Row 12 is written although it names exchange 3: the argument limits what is swept,
// not what is added.
TEST_F(CatalogueWriterTest, SecuritiesOfOneExchangeMirrorTheReplyAndKeepTheirLastDate) {
  ASSERT_TRUE(Driver().AddSecurity(10, 1, "A", "A", "A.X"));
  ASSERT_TRUE(Driver().AddSecurity(11, 1, "B", "B", "B.X"));
  ASSERT_TRUE(Driver().AddSecurity(20, 2, "C", "C", "C.X"));
  ASSERT_TRUE(Driver().UpdateLastDate(10, 20240105));
  ASSERT_TRUE(Writer::WriteSecurities(Driver(), 1, Json::parse(R"([
      {"securityid": 10, "exchangeid": 1, "securityname": "A2", "securitysymbol": "A",
       "fullsymbol": "A.X"},
      {"securityid": 12, "exchangeid": 3, "securityname": "D"}])"))
                  .ok);
  EXPECT_EQ(SecurityIds(), (std::vector<int64_t>{10, 12, 20}));
  // The refresh of 10 must leave its last date alone, since that date says how far its prices are
  // stored; the new 12 starts at 0.
  EXPECT_EQ(LastDate(10), 20240105);
  EXPECT_EQ(LastDate(12), 0);
}

// A refused statement rolls the whole reply back, shows the database's message and
// reports the failure instead of committing a half-applied list.
TEST_F(CatalogueWriterTest, ARefusedStepRollsBackAndReports) {
  ASSERT_TRUE(Driver().AddSecurity(10, 1, "A", "A", "A.X"));
  ASSERT_TRUE(Driver().AddSecurity(11, 1, "B", "B", "B.X"));
  // The trigger is planted in the database file itself and refuses the insert of 99 alone, so the
  // refresh of 10 ahead of it succeeds first. RAISE(ABORT) undoes the failing statement but leaves
  // the transaction open, so the rollback of earlier work has to come from the writer.
  ASSERT_TRUE(StoreTest::RawExec(Driver().DatabasePath(),
                                 "CREATE TRIGGER refuse BEFORE INSERT ON KXSecurity "
                                 "WHEN NEW.KXSecurityID = 99 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const Quorvant::WriterResult result = Writer::WriteSecurities(Driver(), 1, Json::parse(R"([
      {"securityid": 10, "exchangeid": 1, "securityname": "A2"},
      {"securityid": 99, "exchangeid": 1, "securityname": "X"}])"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Database error: refused");
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], "Database error: refused");
  // 11 is not in the reply, so its presence shows that the sweep did not outlive the failure.
  EXPECT_EQ(SecurityIds(), (std::vector<int64_t>{10, 11}));
  // A transaction left open here would swallow the next writes made through the same driver.
  EXPECT_FALSE(Driver().InTransaction());
  // Raw SQL reads the Removed column directly, which the lists used by the helpers do not show.
  const auto names = StoreTest::RawQuery(Driver().DatabasePath(),
                                         "SELECT SecurityName, Removed FROM KXSecurity "
                                         "WHERE KXSecurityID = 10");
  // The update of 10 and the removal flags were rolled back too.
  EXPECT_EQ(names, (std::vector<std::vector<std::string>>{{"A", "0"}}));
}

// A list that names an id more than once leaves the catalogue the adds row by row leave
// (the first row inserts or refreshes, each later one refreshes), and counts the cut texts
// of every row sent.
class RepeatedIdsTest : public CatalogueWriterTest {
 protected:
  // 10 and 11 of exchange 1 (10 with a last date), 20 of exchange 2.
  void Start() {
    // The old driver is destroyed before its folder is deleted, and the new one then makes its
    // database afresh. Calling this again therefore also drops any trigger planted earlier and any
    // rows written since.
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    driver = std::make_unique<Quorvant::DataDriver>();
    ASSERT_TRUE(Driver().AddSecurity(10, 1, "A", "A", "X:A"));
    ASSERT_TRUE(Driver().AddSecurity(11, 1, "B", "B", "X:B"));
    ASSERT_TRUE(Driver().AddSecurity(20, 2, "C", "C", "Y:C"));
    ASSERT_TRUE(Driver().UpdateLastDates({{10, 20240105}, {20, 20240201}}));
  }
  // One string per row, ordered by id, in the table's column order: id, exchange, name, symbol,
  // full symbol, last date, removal flag. Empty texts show as adjacent bars, as in "11|1|B|||0|0".
  std::vector<std::string> Catalogue() {
    std::vector<std::string> rows;
    for (const auto& row : StoreTest::RawQuery(Driver().DatabasePath(), "SELECT * FROM KXSecurity ORDER BY 1")) {
      std::string text;
      for (const std::string& field : row) text += (text.empty() ? "" : "|") + field;
      rows.push_back(text);
    }
    return rows;
  }
  // The list written by the driver's own adds, one call a row in reply order.
  std::vector<std::string> RowByRow(const Json& rows) {
    // Rebuilds the store, so whatever the writer under test left must be read before this method
    // is called.
    Start();
    Quorvant::DataDriver& d = Driver();
    EXPECT_TRUE(d.BeginTransaction());
    // Flags exchange 1's securities first; an add clears the flag of the id it writes, and
    // VacuumSecurities later drops those still flagged. Adding before flagging would sweep the
    // rows just written.
    d.MarkSecuritiesRemoved(1);
    for (const Json& row : rows) {
      // Trims before cutting, so outer blanks do not use up the length. left() counts UTF-16
      // units, so a list compared this way must not have a surrogate pair across the cut.
      const auto text = [&](const char* key) {
        const std::string value = row.value(key, std::string());
        return QString::fromStdString(value).trimmed().left(Writer::kStoredTextLength);
      };
      // Absent ids become 0, as in the writer. The full symbol is passed on neither trimmed nor
      // cut.
      d.AddSecurity(row.value("securityid", int64_t(0)), row.value("exchangeid", int64_t(0)), text("securityname"),
                    text("securitysymbol"), QString::fromStdString(row.value("fullsymbol", std::string())));
    }
    d.VacuumSecurities();
    EXPECT_TRUE(d.Commit());
    return Catalogue();
  }
};

// Each case is checked twice: against a table written out by hand, and against the row-by-row
// reference, so a mistake shared by both ways of writing still shows.
TEST_F(RepeatedIdsTest, TheLastRowOfAnIdIsTheOneStored) {
  const std::string huge(1500, 'N');
  const std::string kept(1000, 'N');
  struct Case {
    const char* name;
    Json rows;
    std::vector<std::string> catalogue;  // KXSecurity after the list, by id
    // Counts texts, not rows, and includes those a later row replaces: a cut name and a cut symbol
    // in the first row give 2 although "B2" is what ends up stored.
    int64_t cut;
  };
  // A later row replaces the exchange and all three texts, even with empty ones: 12 ends as
  // "12|1|N3||X:N3|0|0", its earlier symbol gone. The last date survives, as 10 keeps 20240105
  // when it moves to exchange 3. Four rows without an id collapse into one row 0, whose last row
  // {} leaves its name empty.
  const std::vector<Case> cases = {
      {"an id twice, its second row of another exchange",
       Json::parse(R"([{"securityid":10,"exchangeid":1,"securityname":"A1","securitysymbol":"S1","fullsymbol":"X:S1"},
                       {"securityid":11,"exchangeid":1,"securityname":"B"},
                       {"securityid":10,"exchangeid":3,"securityname":" A2 ","securitysymbol":"S2","fullsymbol":"Z:S2"}])"),
       {"10|3|A2|S2|Z:S2|20240105|0", "11|1|B|||0|0", "20|2|C|C|Y:C|20240201|0"},
       0},
      {"a new id three times, rows between",
       Json::parse(R"([{"securityid":12,"exchangeid":1,"securityname":"N1","securitysymbol":"N1"},
                       {"securityid":11,"exchangeid":1,"securityname":"B"},
                       {"securityid":12,"exchangeid":2,"securityname":"N2"},
                       {"securityid":10,"exchangeid":1,"securityname":"A"},
                       {"securityid":12,"exchangeid":1,"securityname":"N3","fullsymbol":"X:N3"}])"),
       {"10|1|A|||20240105|0", "11|1|B|||0|0", "12|1|N3||X:N3|0|0", "20|2|C|C|Y:C|20240201|0"},
       0},
      {"another exchange's security moved here and back",
       Json::parse(R"([{"securityid":20,"exchangeid":1,"securityname":"C1"},
                       {"securityid":20,"exchangeid":2,"securityname":"C2"}])"),
       {"20|2|C2|||20240201|0"},
       0},
      {"an id repeated with a cut name, the cut row first",
       Json{{{"securityid", 11}, {"exchangeid", 1}, {"securityname", huge}, {"securitysymbol", huge}},
            {{"securityid", 11}, {"exchangeid", 1}, {"securityname", "B2"}}},
       {"11|1|B2|||0|0", "20|2|C|C|Y:C|20240201|0"},
       2},
      {"an id repeated with a cut name, the cut row last",
       Json{{{"securityid", 11}, {"exchangeid", 1}, {"securityname", "B2"}},
            {{"securityid", 11}, {"exchangeid", 1}, {"securityname", huge}}},
       {"11|1|" + kept + "|||0|0", "20|2|C|C|Y:C|20240201|0"},
       1},
      {"rows without an id", Json::parse(R"([{}, {"securityname":"Zero"}, {"exchangeid":1}, {}])"),
       {"0|0||||0|0", "20|2|C|C|Y:C|20240201|0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const Quorvant::WriterResult result = Writer::WriteSecurities(Driver(), 1, c.rows);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.cut, c.cut);
    // Held in a variable because RowByRow wipes the store it was read from.
    const std::vector<std::string> written = Catalogue();
    EXPECT_EQ(written, c.catalogue);
    EXPECT_EQ(written, RowByRow(c.rows));
    EXPECT_TRUE(MessageTexts().empty());
  }
}

// A list longer than the rows written by one statement: new ids, ids the catalogue holds
// and ids named again, far apart and close together.
TEST_F(RepeatedIdsTest, ALongListLeavesWhatTheRowByRowAddsLeave) {
  Json rows = Json::array({{{"securityid", 20}, {"exchangeid", 2}, {"securityname", "Moved"}}});
  for (int i = 0; i < 200; ++i) {
    // Up to i = 49 every seventh row names 10 or 11 in turn, so each returns after 14 rows. The
    // others run through 100 to 189: 37 shares no factor with 90, so any 90 consecutive values of
    // i would give 90 different ids, and an id comes back 90 rows later.
    const int64_t id = i % 7 == 0 && i < 50 ? 10 + (i / 7) % 2 : 100 + (i * 37) % 90;
    rows.push_back({{"securityid", id}, {"exchangeid", 1 + i % 3}, {"securityname", "Name " + std::to_string(i)},
                    {"securitysymbol", "S" + std::to_string(i)}});
  }
  Start();
  ASSERT_TRUE(Writer::WriteSecurities(Driver(), 1, rows).ok);
  const std::vector<std::string> written = Catalogue();
  EXPECT_EQ(written.size(), 93u);  // 90 new, 10, 11 and 20
  // 10 is named at i = 0, 14, 28 and 42; the last one wins, with exchange 1 + 42 % 3 = 1 and the
  // seeded last date.
  EXPECT_EQ(written.front(), "10|1|Name 42|S42||20240105|0");
  // 189 needs i * 37 % 90 = 89, which holds for i = 17, 107 and 197; the last gives exchange 1 +
  // 197 % 3 = 3.
  EXPECT_EQ(written.back(), "189|3|Name 197|S197||0|0");
  EXPECT_EQ(written, RowByRow(rows));
}

// A refused row rolls the whole list back, whichever row of a repeated id it is: an insert
// of a new id, or the refresh of one the catalogue holds.
TEST_F(RepeatedIdsTest, ARefusedRowRollsBackTheWholeList) {
  // The condition Removed = 0 in the second trigger lets the update that flags 11 as removed pass,
  // so the refusal falls on the refresh that clears the flag.
  const std::vector<std::pair<const char*, const char*>> refusals = {
      {"an insert", "CREATE TRIGGER refuse BEFORE INSERT ON KXSecurity WHEN NEW.KXSecurityID = 99 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
      {"a refresh", "CREATE TRIGGER refuse BEFORE UPDATE ON KXSecurity WHEN NEW.KXSecurityID = 11 "
                    "AND NEW.Removed = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"},
  };
  for (const auto& [name, trigger] : refusals) {
    SCOPED_TRACE(name);
    Start();
    const std::vector<std::string> before = Catalogue();
    // Messages outlive Start(), so without this the second round would also see the first round's
    // message.
    ui->messages.clear();
    ASSERT_TRUE(StoreTest::RawExec(Driver().DatabasePath(), trigger));
    const Quorvant::WriterResult result = Writer::WriteSecurities(Driver(), 1, Json::parse(R"([
        {"securityid": 10, "exchangeid": 1, "securityname": "A2"},
        {"securityid": 99, "exchangeid": 1, "securityname": "X"},
        {"securityid": 11, "exchangeid": 1, "securityname": "B2"},
        {"securityid": 99, "exchangeid": 1, "securityname": "Y"},
        {"securityid": 10, "exchangeid": 1, "securityname": "A3"}])"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Database error: refused");
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Database error: refused"}));
    EXPECT_EQ(Catalogue(), before);  // no refresh, no flag, nothing swept
    EXPECT_FALSE(Driver().InTransaction());
  }
}

// The valid row for exchange 2 comes before the bad element, yet it is not stored and "Kept" is
// not swept. A null reply fails too, unlike the empty array, which is a valid list.
TEST_F(CatalogueWriterTest, ARowThatIsNoObjectFailsBeforeAnyWrite) {
  ASSERT_TRUE(Driver().AddExchange(1, "Kept", "K"));
  EXPECT_FALSE(Writer::WriteExchanges(Driver(), Json::parse(R"([{"exchangeid": 2}, 5])")).ok);
  EXPECT_FALSE(Writer::WriteExchanges(Driver(), Json()).ok);
  EXPECT_EQ(ExchangeNames(), (std::vector<std::string>{"Kept"}));
}

// An id the service gives is an integer from 1 to 2^63 - 1; an absent one reads as 0.
// Any other present id refuses the whole reply before anything is written.
TEST_F(CatalogueWriterTest, APresentIdThatIsNoServiceIdRefusesTheReply) {
  ASSERT_TRUE(Driver().AddExchange(1, "Kept", "K"));
  ASSERT_TRUE(Driver().AddSecurity(10, 1, "A", "A", "A.X"));
  struct Case {
    const char* row;
    const char* error;  // empty: written
  };
  // The first two values are 2^64 - 1 and 2^63, which do not fit a signed 64-bit id. 2.0 is
  // refused for being a float although it is whole, and "2" for being text. The message quotes the
  // value as JSON; the long text is cut after 40 characters, its opening quote included.
  const std::vector<Case> exchanges = {
      {R"({"exchangeid":18446744073709551615})", R"(The exchange reply holds a malformed "exchangeid" (18446744073709551615).)"},
      {R"({"exchangeid":9223372036854775808})", R"(The exchange reply holds a malformed "exchangeid" (9223372036854775808).)"},
      {R"({"exchangeid":"../x"})", R"(The exchange reply holds a malformed "exchangeid" ("../x").)"},
      {R"({"exchangeid":"2"})", R"(The exchange reply holds a malformed "exchangeid" ("2").)"},
      {R"({"exchangeid":0})", R"(The exchange reply holds a malformed "exchangeid" (0).)"},
      {R"({"exchangeid":-1})", R"(The exchange reply holds a malformed "exchangeid" (-1).)"},
      {R"({"exchangeid":1e300})", R"(The exchange reply holds a malformed "exchangeid" (1e+300).)"},
      {R"({"exchangeid":2.0})", R"(The exchange reply holds a malformed "exchangeid" (2.0).)"},
      {R"({"exchangeid":true})", R"(The exchange reply holds a malformed "exchangeid" (true).)"},
      {R"({"exchangeid":null})", R"(The exchange reply holds a malformed "exchangeid" (null).)"},
      {R"({"exchangeid":[2]})", R"(The exchange reply holds a malformed "exchangeid" ([2]).)"},
      {R"({"exchangeid":"0123456789012345678901234567890123456789xyz"})",
       R"(The exchange reply holds a malformed "exchangeid" ("012345678901234567890123456789012345678...).)"},
  };
  for (const Case& c : exchanges) {
    SCOPED_TRACE(c.row);
    // The sound row goes first, so an id checked only as its row is written would already have
    // replaced "Kept".
    const Json rows = Json::array({Json::parse(R"({"exchangeid":1,"exchangename":"New"})"), Json::parse(c.row)});
    const Quorvant::WriterResult result = Writer::WriteExchanges(Driver(), rows);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(ExchangeNames(), (std::vector<std::string>{"Kept"}));
  }
  const std::vector<Case> securities = {
      {R"({"securityid":18446744073709551615,"exchangeid":1})",
       R"(The security reply holds a malformed "securityid" (18446744073709551615).)"},
      {R"({"securityid":12,"exchangeid":"../x"})", R"(The security reply holds a malformed "exchangeid" ("../x").)"},
      {R"({"securityid":0,"exchangeid":1})", R"(The security reply holds a malformed "securityid" (0).)"},
  };
  for (const Case& c : securities) {
    SCOPED_TRACE(c.row);
    const Quorvant::WriterResult result = Writer::WriteSecurities(Driver(), 1, Json::array({Json::parse(c.row)}));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(SecurityIds(), (std::vector<int64_t>{10}));
  }
  // The widest id is written; absent ids read as 0.
  ASSERT_TRUE(Writer::WriteSecurities(Driver(), 1, Json::parse(R"([{"securityid":9223372036854775807,"exchangeid":1},
      {"securityname":"No ids"}])")).ok);
  // 10 is swept here because this reply is accepted and does not name it.
  EXPECT_EQ(SecurityIds(), (std::vector<int64_t>{0, 9223372036854775807}));
  ASSERT_TRUE(Writer::WriteExchanges(Driver(), Json::parse(R"([{"exchangename":"No id"}])")).ok);
  EXPECT_EQ(Driver().ListExchanges().at(0)["exchangeid"], 0);
}

// Names and symbols of more than 1,000 characters are stored cut to 1,000 (after the trim)
// and counted; the reply is written all the same, other texts stay as they came.
TEST_F(CatalogueWriterTest, OverlongNamesAndSymbolsAreStoredCutAndCounted) {
  const std::string huge(5'000'000, 'N');
  const std::string fits(1000, 'F');
  // 999 letters and one emoji make 1,001 UTF-16 units, so a plain cut at 1,000 would keep half of
  // the pair.
  const std::string smile = std::string(999, 'P') + "\xF0\x9F\x98\x80";  // a surrogate pair at the cut
  Json exchanges = Json::array({Json{{"exchangeid", 1}, {"exchangename", huge}, {"exchangesymbol", huge}},
                                Json{{"exchangeid", 2}, {"exchangename", "  " + fits + "  "}}});
  const Quorvant::WriterResult exchangeResult = Writer::WriteExchanges(Driver(), exchanges);
  ASSERT_TRUE(exchangeResult.ok);
  // Only the name of exchange 1 counts: exchange symbols are stored whole, and the padded name of
  // exchange 2 is exactly 1,000 characters once trimmed.
  EXPECT_EQ(exchangeResult.cut, 1);
  const Json listed = Driver().ListExchanges();
  ASSERT_EQ(listed.size(), 2u);
  // Exchange 2 is listed ahead of exchange 1 here, so the index is not the order of the reply.
  EXPECT_EQ(listed[0]["exchangename"], fits);
  EXPECT_EQ(listed[1]["exchangename"], std::string(1000, 'N'));
  EXPECT_EQ(listed[1]["exchangesymbol"].get_ref<const std::string&>().size(), huge.size());

  Json securities = Json::array({Json{{"securityid", 10}, {"exchangeid", 1}, {"securityname", huge},
                                      {"securitysymbol", smile}, {"fullsymbol", "X:" + huge}},
                                 Json{{"securityid", 11}, {"exchangeid", 1}, {"securityname", fits}}});
  const Quorvant::WriterResult securityResult = Writer::WriteSecurities(Driver(), 1, securities);
  ASSERT_TRUE(securityResult.ok);
  // The cut name and the cut symbol of security 10; its full symbol is longer still but has no
  // limit, and the name of 11 just fits.
  EXPECT_EQ(securityResult.cut, 2);
  const Json items = Driver().ListSecurities(QString(), 1);
  ASSERT_EQ(items.size(), 2u);
  for (const Json& item : items) {
    const std::string& name = item["securityname"].get_ref<const std::string&>();
    if (item["securityid"] == 11) {
      EXPECT_EQ(name, fits);
      continue;
    }
    EXPECT_EQ(name, std::string(1000, 'N'));
    EXPECT_EQ(item["securitysymbol"], std::string(999, 'P'));  // the pair is not split
  }
  EXPECT_EQ(SecurityIds(), (std::vector<int64_t>{10, 11}));
}

}  // namespace
}  // namespace UpdateTest

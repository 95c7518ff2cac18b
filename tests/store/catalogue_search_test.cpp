// The listings and searches of the main window's list give exactly the rows, in the
// order, that the database's own statement gives: compared with that statement run
// through the plain C API over catalogues with equal symbols, mixed case, texts beyond
// ASCII and texts the database reads in its own way.
#include "store_fixture.h"

namespace StoreTest {
namespace {

// A text as an SQL expression that the database reads byte for byte, NUL included.
std::string TextLiteral(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return "CAST(X'" + hex + "' AS TEXT)";
}

class CatalogueSearch : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    auto& d = Driver();
    d.BeginTransaction();
    d.AddExchange(1, "nasdaq", "NAS");
    d.AddExchange(2, "Toronto", "TSX");
    d.AddExchange(3, "Xetra", "XET");
    // Equal symbols on several exchanges, stored out of id order.
    d.AddSecurity(70, 3, "Tie Three", "TIE", "XET:TIE");
    d.AddSecurity(40, 1, "Tie One", "TIE", "NAS:TIE");
    d.AddSecurity(55, 2, "Tie Two", "TIE", "TSX:TIE");
    d.AddSecurity(41, 2, "Lower tie", "tie", "TSX:tie");
    // Mixed case and bytes beyond ASCII in symbols and names.
    d.AddSecurity(12, 1, "Abc Mixed", "aBC", "NAS:aBC");
    d.AddSecurity(11, 1, "ABC Upper", "ABC", "NAS:ABC");
    d.AddSecurity(13, 2, "abc lower", "abc", "TSX:abc");
    d.AddSecurity(14, 2, "Éclair Été", "ÉCL", "TSX:ÉCL");
    d.AddSecurity(15, 3, "éclair été", "écl", "XET:écl");
    d.AddSecurity(16, 3, "Straße Werke", "STR", "XET:STR");
    d.AddSecurity(17, 1, "Underscore_Percent% Back\\slash", "_UP", "NAS:_UP");
    d.AddSecurity(18, 1, "Empty Symbol", "", "NAS:");
    d.AddSecurity(19, 2, "Tilde", "~T", "TSX:~T");
    d.AddSecurity(20, 3, "Index ₀ab", "IDX", "XET:IDX");
    d.AddSecurity(21, 9, "Orphan abc", "ORA", "ZZZ:ORA");  // exchange 9 has no row
    // Symbols alike in their first eight bytes.
    d.AddSecurity(22, 1, "Long B", "LONGSYMBOLB", "NAS:LONGSYMBOLB");
    d.AddSecurity(23, 2, "Long A", "LONGSYMBOLA", "TSX:LONGSYMBOLA");
    d.AddSecurity(24, 3, "Long", "LONGSYMB", "XET:LONGSYMB");
    ASSERT_TRUE(d.Commit());
  }

  // The ids the database's statement lists for the filter, as the store builds it, with
  // the symbol order alone: equal symbols come in the database's own order.
  std::vector<int64_t> FromDatabase(const QString& filter, int64_t exchange) {
    const QString text = filter.trimmed();
    const auto length = text.toUcs4().size();
    std::string sql =
        "SELECT KXSecurity.KXSecurityID FROM KXSecurity, KXExchange "
        "WHERE (KXSecurity.KXExchangeFK=KXExchange.KXExchangeID)";
    if (exchange >= 1) sql += " AND (KXSecurity.KXExchangeFK=" + std::to_string(exchange) + ")";
    if (length > 0 && length <= 2) {
      sql += " AND (UPPER(KXSecurity.SecuritySymbol)=UPPER(" + TextLiteral(text.toStdString()) + "))";
    } else if (length > 2) {
      QString escaped;
      for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
      }
      const std::string pattern = TextLiteral("%" + escaped.toStdString() + "%");
      sql += " AND ((KXSecurity.SecurityName LIKE " + pattern + " ESCAPE '\\') OR (KXSecurity.FullSymbol LIKE " +
             pattern + " ESCAPE '\\'))";
    }
    if (length == 0 || length > 2) sql += " ORDER BY KXSecurity.SecuritySymbol";
    bool ok = false;
    std::vector<int64_t> ids;
    for (const auto& row : RawQuery(DataPath("securities.db"), sql, {}, &ok)) ids.push_back(std::stoll(row[0]));
    if (!ok) ids.clear();  // a failed statement lists nothing
    return ids;
  }

  std::vector<int64_t> Listed(const QString& filter, int64_t exchange) {
    const Quorvant::SecurityRows rows = Driver().ListSecurityRows(filter, exchange);
    std::vector<int64_t> ids;
    for (size_t i = 0; i < rows.Size(); ++i) ids.push_back(rows.Id(i));
    EXPECT_EQ(Driver().ListSecurities(filter, exchange).size(), rows.Size());
    return ids;
  }

  void ExpectSameAsDatabase(const QString& filter) {
    for (const int64_t exchange : {0, 2, 3}) {
      SCOPED_TRACE("exchange " + std::to_string(exchange));
      std::vector<int64_t> listed = Listed(filter, exchange), expected = FromDatabase(filter, exchange);
      const auto length = filter.trimmed().toUcs4().size();
      if (length > 0 && length <= 2) {
        // The exact symbol has no order.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
      }
      EXPECT_EQ(listed, expected);
    }
  }
};

TEST_F(CatalogueSearch, FiltersListWhatTheDatabaseLists) {
  const QString long60k = QString(60000, u'x');
  const QString filters[] = {
      "",       "   ",    "tie",      "TIE",      " Tie ", "ie",      "abc",     "ABC",     "ab",
      "bc ",    "NAS:",   "nas:a",    "éclair",   "ÉCLAIR", "ÉCL",    "écl",     "été",     "Été",
      "straße", "STRASSE", "STRAßE", "long",  "r_p",      "e_P",   "t% b",    "%",       "_",       "\\s",
      "k\\s",   "ck\\",   "₀ab",      "x",        "~t",    "zzzz",    "orphan",  "\xC2\x80" "ab",
      long60k,
      // Across the end of one text and the start of the next: a name and its full
      // symbol, a full symbol and the next row's name.
      "symbolnas", "atsx:", "symblong", "longlong", "IDXLONG",
  };
  for (const QString& filter : filters) {
    SCOPED_TRACE(filter.left(20).toStdString());
    ExpectSameAsDatabase(filter);
  }
  // The ties in the database's order, which is by id.
  EXPECT_EQ(Listed("tie", 0), (std::vector<int64_t>{40, 55, 70, 41}));
  EXPECT_EQ(Listed("", 0).front(), 18);  // the empty symbol sorts first
  EXPECT_EQ(Listed("long", 0), (std::vector<int64_t>{24, 23, 22}));
}

// Texts that the database reads otherwise than a byte compare would: a search that
// could tell them apart must list the database's rows.
TEST_F(CatalogueSearch, TextsTheDatabaseReadsItsOwnWay) {
  struct Case {
    const char* name;
    std::string storedName;  // bytes of a security's name
    QString filter;
  };
  const std::vector<Case> cases = {
      {"U+FFFF reads as U+FFFD", "Odd\xEF\xBF\xBF Co", QString::fromUtf8("\xEF\xBF\xBD Co")},
      {"U+FFFE reads as U+FFFD", "Odd\xEF\xBF\xBE Co", QString::fromUtf8("d\xEF\xBF\xBD C")},
      {"a needle of U+FFFF", "Odd\xEF\xBF\xBD Co", QString::fromUtf8("\xEF\xBF\xBF Co")},
      {"an overlong form", "Slash\xC0\xAF Co", QString::fromUtf8("h\xEF\xBF\xBD C")},
      {"a surrogate", "Sur\xED\xA0\x80 Co", QString::fromUtf8("r\xEF\xBF\xBD C")},
      {"a lone continuation byte", "Lone\x80 Co", QString::fromUtf8("e\xC2\x80 C")},
      {"a cut sequence", "Cut end\xC3", QString::fromUtf8("end\xEF\xBF\xBD")},
      {"a NUL ends the text", std::string("Pre\0post", 8), "post"},
      {"a NUL before a match of the full symbol", std::string("Pre\0TSX:", 8), "tsx:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RawExec(DataPath("securities.db"), "INSERT INTO KXSecurity VALUES (90, 2, " +
                                                      TextLiteral(c.storedName) + ", 'ODD', 'TSX:ODD', 0, 0)"));
    ExpectSameAsDatabase(c.filter);
    ExpectSameAsDatabase("tie");
    ASSERT_TRUE(RawExec(DataPath("securities.db"), "DELETE FROM KXSecurity WHERE KXSecurityID = 90"));
  }
}

// A symbol with a NUL after eight bytes alike sorts by all its bytes.
TEST_F(CatalogueSearch, SymbolWithANul) {
  ASSERT_TRUE(RawExec(DataPath("securities.db"), "INSERT INTO KXSecurity VALUES (25, 1, 'Long Nul', " +
                                                    TextLiteral(std::string("LONGSYMB\0", 9)) + ", 'NAS:LN', 0, 0)"));
  ExpectSameAsDatabase("");
  ExpectSameAsDatabase("long");
  EXPECT_EQ(Listed("long", 0), (std::vector<int64_t>{24, 25, 23, 22}));
}

// Thousands of symbols made of a few pieces (ASCII and beyond, up to 24 bytes, many
// alike in their first bytes or equal), stored out of id order, list in the
// database's order, equal symbols by id.
TEST_F(CatalogueSearch, ManySymbolsListInTheDatabaseOrder) {
  const std::vector<std::string> pieces = {"A", "B", "a", "~", "\xC3\x89", "\xE2\x82\x80", "AB", "0"};
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  auto& d = Driver();
  d.BeginTransaction();
  for (int i = 0; i < 3000; ++i) {
    std::string symbol;
    const uint32_t parts = next(9);
    for (uint32_t p = 0; p < parts; ++p) symbol += pieces[next(static_cast<uint32_t>(pieces.size()))];
    const int64_t id = 1000 + (i * 7919) % 3001;
    d.AddSecurity(id, 1 + next(3), QString::fromStdString("Name " + symbol), QString::fromStdString(symbol),
                  QString::fromStdString("X:" + symbol));
  }
  ASSERT_TRUE(d.Commit());
  std::vector<int64_t> expected;
  bool ok = false;
  for (const auto& row : RawQuery(DataPath("securities.db"),
                                  "SELECT KXSecurity.KXSecurityID FROM KXSecurity, KXExchange WHERE "
                                  "(KXSecurity.KXExchangeFK=KXExchange.KXExchangeID) "
                                  "ORDER BY KXSecurity.SecuritySymbol, KXSecurity.KXSecurityID",
                                  {}, &ok))
    expected.push_back(std::stoll(row[0]));
  ASSERT_TRUE(ok);
  ASSERT_EQ(expected.size(), 3000u + 17u);
  EXPECT_EQ(Listed("", 0), expected);
  ExpectSameAsDatabase("");
  ExpectSameAsDatabase("name ab");
}

// Symbols that are not texts sort apart from texts in the database: a NULL first, a
// blob last.
TEST_F(CatalogueSearch, SymbolsThatAreNoTexts) {
  ASSERT_TRUE(RawExec(DataPath("securities.db"),
                      "INSERT INTO KXSecurity VALUES (91, 2, 'Null Symbol abc', NULL, 'TSX:N', 0, 0);"
                      "INSERT INTO KXSecurity VALUES (92, 2, 'Blob Symbol abc', X'414243', 'TSX:B', 0, 0);"
                      "INSERT INTO KXSecurity VALUES (93, 2, 'Blob Symbol 2', X'00', 'TSX:B2', 0, 0)"));
  for (const QString filter : {"", "abc", "symbol"}) {
    SCOPED_TRACE(filter.toStdString());
    ExpectSameAsDatabase(filter);
  }
  const std::vector<int64_t> all = Listed("", 0);
  EXPECT_EQ(all.front(), 91);
  EXPECT_EQ(std::vector<int64_t>(all.end() - 2, all.end()), (std::vector<int64_t>{93, 92}));
  EXPECT_EQ(Driver().ListAllSecurities()->Size(), all.size());
}

}  // namespace
}  // namespace StoreTest

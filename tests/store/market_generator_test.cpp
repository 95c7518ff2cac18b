/*
 * Generates small synthetic markets in the product folder and reads them back through the driver
 * to check that the catalogue, the price files and the trendlines fit together. The fixture's
 * Generate starts from an emptied folder and returns a digest of what was written, so two runs can
 * be compared by one value. Other tests fill in their own spec, generate the market first, and
 * then draw trendlines over it or bring it up to date, since both steps work on securities that
 * must already exist.
 */
#include <QCryptographicHash>
#include <QFile>

#include <map>

#include "store/database.h"
#include "store/market_generator.h"
#include "store_fixture.h"

namespace StoreTest {
namespace {

class MarketGenerator : public StoreFixture {
 protected:
  // A digest of the catalogue listing and every price file.
  QByteArray Fingerprint() {
    // Price files are hashed in the order of the listing, so a change of order or of an id changes
    // the digest as well. A file that cannot be opened adds no bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const Platform::Json items = Driver().ListSecurities("", 0);
    hash.addData(QByteArray::fromStdString(items.dump()));
    for (const auto& item : items) {
      QFile f(Driver().PriceFilePath(item["securityid"].get<int64_t>()));
      if (f.open(QIODevice::ReadOnly)) hash.addData(f.readAll());
    }
    return hash.result();
  }
  QByteArray Generate(uint64_t seed) {
    // The driver is let go before its folder is removed, so that the next Driver() call does not
    // work on with one whose files are gone.
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    Quorvant::MarketSpec spec;
    spec.seed = seed;
    spec.exchanges = 3;
    spec.securitiesPerExchange = 15;
    spec.bars = 300;
    QString error;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this method
    // must return one.
    EXPECT_TRUE(Quorvant::GenerateMarket(Driver(), spec, &error)) << error.toStdString();
    return Fingerprint();
  }
};

TEST_F(MarketGenerator, SameSeedSameMarket) {
  const QByteArray first = Generate(42);
  EXPECT_EQ(Generate(42), first);
  // A different seed must change the digest, or the equality above could hold for a generator that
  // ignores its seed.
  EXPECT_NE(Generate(43), first);
}

TEST_F(MarketGenerator, CatalogueAndPriceFilesAgree) {
  Generate(7);
  auto& d = Driver();
  EXPECT_EQ(d.ListExchanges().size(), 3u);
  const Platform::Json items = d.ListSecurities("", 0);
  ASSERT_EQ(items.size(), 45u);
  for (const auto& item : items) {
    const auto s = d.GetSecurity(item["securityid"].get<int64_t>(), true, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Close.size(), 300u);
    EXPECT_EQ(s->Date.back(), item["lastdate"].get<int64_t>());
    // Generate sets no lastDate, so this is where a history ends by default.
    EXPECT_EQ(s->Date.back(), 20241231);
    for (size_t i = 0; i < s->Close.size(); ++i) {
      EXPECT_LE(s->Low[i], std::min(s->Open[i], s->Close[i]));
      EXPECT_GE(s->High[i], std::max(s->Open[i], s->Close[i]));
      // With low at most open and close, and high at least both, a positive low makes all four
      // prices positive.
      EXPECT_GT(s->Low[i], 0);
      if (i > 0) {
        // Strictly rising, since a bar with the date of the one before it would be dropped as a
        // repeat on loading.
        EXPECT_GT(s->Date[i], s->Date[i - 1]);
      }
    }
    const std::string full =
        item["exchangesymbol"].get<std::string>() + ":" + item["securitysymbol"].get<std::string>();
    EXPECT_EQ(d.LookupSymbol(QString::fromStdString(full)), item["securityid"].get<int64_t>());
  }
}

TEST_F(MarketGenerator, HistoryHasOnlyWeekdays) {
  const auto bars = Quorvant::GeneratePriceHistory(3, 50, 20240317);  // a Sunday
  ASSERT_EQ(bars.size(), 50u);
  // An end date on a weekend moves back to the Friday before it, and the 50 bars are still all
  // there.
  EXPECT_EQ(bars.back().date, 20240315u);
  for (const auto& r : bars) {
    // Dates are packed as year, month, day: 20240315 / 10000 is 2024, / 100 % 100 is 3 and % 100
    // is 15. QDate numbers Monday 1 and Sunday 7.
    const QDate d(r.date / 10000, r.date / 100 % 100, r.date % 100);
    EXPECT_LE(d.dayOfWeek(), 5);
  }
  EXPECT_TRUE(Quorvant::GeneratePriceHistory(3, 0, 20240317).empty());
}

TEST_F(MarketGenerator, TrendlinesOnEveryNthSecurity) {
  Quorvant::MarketSpec spec;
  spec.exchanges = 1;
  spec.securitiesPerExchange = 5;
  spec.bars = 300;
  ASSERT_TRUE(Quorvant::GenerateMarket(Driver(), spec));
  const auto drawings = Quorvant::Database::InProductFolder();
  ASSERT_TRUE(Quorvant::GenerateTrendlines(*drawings, spec, 2));
  for (int64_t id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    const auto s = Driver().GetSecurity(id, true, 0);
    Quorvant::TrendlineList day, week, month;
    EXPECT_EQ(drawings->LoadTrendlines(s.get(), day, week, month), 0);
    // With a step of 2 the first security is drawn on, then every second one: ids 1, 3 and 5 of
    // the five.
    const bool drawn = id % 2 == 1;
    ASSERT_EQ(day.size(), drawn ? 3u : 0u);
    EXPECT_EQ(week.size(), drawn ? 1u : 0u);
    EXPECT_TRUE(month.empty());
    if (!drawn) continue;
    // The horizontal line lies between the last two closes, on the last two bars.
    const auto& h = *day[1];
    EXPECT_TRUE(h.Horizontal);
    EXPECT_EQ(h.Start.x, 298);
    EXPECT_EQ(h.End.x, 299);
    // Compared exactly, so the generator must compute the midpoint from the same stored closes.
    EXPECT_EQ(h.Start.y, (s->Close[298] + s->Close[299]) / 2);
    for (const auto& line : day) EXPECT_GT(line->End.x, line->Start.x);
  }
}

TEST_F(MarketGenerator, BringingUpToDateAppendsTheMissingWeekdaysToStaleSecuritiesOnly) {
  Quorvant::MarketSpec spec;
  spec.exchanges = 1;
  spec.securitiesPerExchange = 4;
  spec.bars = 300;
  spec.lastDate = 20240311;  // a Monday, 9 days before "today"
  ASSERT_TRUE(Quorvant::GenerateMarket(Driver(), spec));
  const auto drawings = Quorvant::Database::InProductFolder();
  ASSERT_TRUE(Quorvant::GenerateTrendlines(*drawings, spec, 1));
  // Security 2 ends 8 days before today, security 3 today: both are fresh.
  auto fresh = [&](int64_t id, int64_t last) {
    // File and catalogue are changed together, since the end of a history is recorded in both.
    ASSERT_TRUE(Quorvant::WritePriceFile(Driver().PriceFilePath(id), Quorvant::GeneratePriceHistory(id, 300, last)));
    ASSERT_TRUE(Driver().SetLastDate(id, last));
  };
  fresh(2, 20240312);
  fresh(3, 20240320);
  auto bytes = [&](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  std::map<int64_t, QByteArray> before;
  // Taken after securities 2 and 3 were rewritten, so the comparison below shows what the update
  // alone did.
  for (int64_t id = 1; id <= 4; ++id) before[id] = bytes(Driver().PriceFilePath(id));
  const QByteArray lines = bytes(Platform::ProductFolder().filePath("tlines/1.tld"));
  Platform::Json catalogue = Driver().ListSecurities("", 0);

  int extended = 0;
  ASSERT_TRUE(Quorvant::BringMarketUpToDate(Driver(), QDate(2024, 3, 20), &extended));
  // Securities 1 and 4 end 9 days before today and are extended; 8 days behind is still fresh.
  EXPECT_EQ(extended, 2);
  struct Case {
    int64_t id;
    int appended;
    int64_t lastDate;
  };
  // 12 to 20 March 2024: seven weekdays.
  for (const Case& c : std::vector<Case>{{1, 7, 20240320}, {2, 0, 20240312}, {3, 0, 20240320}, {4, 7, 20240320}}) {
    SCOPED_TRACE(c.id);
    const QByteArray after = bytes(Driver().PriceFilePath(c.id));
    // The old bytes must remain as a prefix: the update appends and leaves earlier bars as they
    // were.
    EXPECT_TRUE(after.startsWith(before[c.id]));
    ASSERT_EQ(after.size() - before[c.id].size(), c.appended * Quorvant::PriceRecordSize);
    const auto s = Driver().GetSecurity(c.id, true, 0);
    ASSERT_EQ(s->Date.size(), 300u + c.appended);
    EXPECT_EQ(s->Date.back(), c.lastDate);
    for (int i = 0; i < c.appended; ++i) {
      // The first new bar is number 300, so its date is also compared with that of the last old
      // bar, 299.
      const size_t bar = 300 + i;
      EXPECT_GT(s->Date[bar], s->Date[bar - 1]);
      const QDate d(s->Date[bar] / 10000, s->Date[bar] / 100 % 100, s->Date[bar] % 100);
      EXPECT_LE(d.dayOfWeek(), 5);
      EXPECT_LE(s->Low[bar], std::min(s->Open[bar], s->Close[bar]));
    }
  }
  // The catalogue changed only in LastDate; the drawings not at all.
  Platform::Json now = Driver().ListSecurities("", 0);
  for (auto* list : {&catalogue, &now})
    for (auto& item : *list) item.erase("lastdate");
  EXPECT_EQ(now, catalogue);
  EXPECT_EQ(bytes(Platform::ProductFolder().filePath("tlines/1.tld")), lines);
  // Once up to date, a second pass changes nothing.
  ASSERT_TRUE(Quorvant::BringMarketUpToDate(Driver(), QDate(2024, 3, 20), &extended));
  // The count still holds 2 from the first pass, so the call must write it even when nothing is
  // extended.
  EXPECT_EQ(extended, 0);
}

}  // namespace
}  // namespace StoreTest

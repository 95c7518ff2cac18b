// A start on a catalogue that cannot answer for every watchlist entry keeps the watchlist
// files as they are.
#include <gtest/gtest.h>

#include <QFile>

#include "app/app_context.h"
#include "data_home.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/watchlist.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Securities 1 to n on exchange 1, n + 1 to 2n on exchange 2.
MarketSpec Exchange(int64_t exchangeId, int n = 3) {
  MarketSpec spec;
  spec.exchanges = 1;
  spec.securitiesPerExchange = n;
  spec.bars = 2;
  spec.firstExchangeId = exchangeId;
  spec.firstSecurityId = (exchangeId - 1) * n + 1;
  return spec;
}

constexpr qint64 kPage = 4096;  // SQLite's default page size

// Whether the catalogue file answers a first row of KXSecurity and the lookup of one id.
bool Answers(const QString& path, const char* sql) {
  SqliteDb db;
  if (!db.Open(path, SqliteDb::OpenMode::ExistingOnly)) return false;
  return db.Prepare(sql).Step() != SqliteStatement::StepResult::Error;
}

// Fills with noise the first page whose loss leaves the catalogue able to say that it
// holds securities, but not whether it holds security 400: a damaged page of the table.
void DamageThePageOf400(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray good = file.readAll();
  file.close();
  QByteArray noise(kPage, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 131 + 7) % 251);
  for (qint64 page = 1; page < good.size() / kPage; ++page) {
    QByteArray damaged = good;
    damaged.replace(page * kPage, kPage, noise);
    WriteFile(path, damaged);
    if (Answers(path, "SELECT 1 FROM KXSecurity LIMIT 1") &&
        !Answers(path, "SELECT 1 FROM KXSecurity WHERE KXSecurityID = 400"))
      return;
  }
  FAIL() << "no page of the table found";
}

const QByteArray kMine =
    R"({"name":"Mine","watchlistid":9,"securities":[{"securityid":2,"shares":40},)"
    R"({"securityid":5,"shares":1200,"note":"long"},{"securityid":6},{"securityid":400,"shares":8}],"colour":"00aa00"})";
const QByteArray kOther = R"({"name":"Other","watchlistid":0,"securities":[{"securityid":4,"shares":3}]})";

}  // namespace

TEST(WatchlistKeep, ACatalogueThatCannotAnswerLeavesEveryFileAsItWas) {
  enum class Catalogue { OneOfTwoExchanges, DamagedPages, NotADatabase };
  const std::pair<const char*, Catalogue> cases[] = {{"one of two exchanges", Catalogue::OneOfTwoExchanges},
                                                     {"damaged pages", Catalogue::DamagedPages},
                                                     {"not a database", Catalogue::NotADatabase}};
  for (const auto& [name, catalogue] : cases) {
    SCOPED_TRACE(name);
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QDir product(home.Product());
    const QString database = product.filePath("data/securities.db");
    if (catalogue == Catalogue::NotADatabase) {
      WriteFile(database, QByteArray(8192, 'x'));
    } else if (catalogue == Catalogue::OneOfTwoExchanges) {
      DataDriver driver;
      ASSERT_TRUE(GenerateMarket(driver, Exchange(1)));
    } else {
      {
        DataDriver driver;
        ASSERT_TRUE(GenerateMarket(driver, Exchange(1, 200)));
        ASSERT_TRUE(GenerateMarket(driver, Exchange(2, 200)));
      }
      DamageThePageOf400(database);
    }
    WriteFile(product.filePath("watchlists/mine1.wl"), kMine);
    WriteFile(product.filePath("watchlists/other1.wl"), kOther);

    AppContext app;
    app.Event_Open();
    ASSERT_EQ(app.Watchlists().size(), 2u);
    EXPECT_EQ(app.Watchlists()[0]->Securities.size(), 4u);
    EXPECT_EQ(app.Watchlists()[1]->Securities.size(), 1u);
    EXPECT_EQ(ReadFile(product.filePath("watchlists/mine1.wl")), kMine);
    EXPECT_EQ(ReadFile(product.filePath("watchlists/other1.wl")), kOther);
    if (catalogue != Catalogue::OneOfTwoExchanges) continue;

    // Listed are only the securities the catalogue holds, until it holds the others.
    EXPECT_EQ(app.DataDriver()->ListWatchlistSecurities(*app.Watchlists()[0]).size(), 1u);
    EXPECT_EQ(app.DataDriver()->ListWatchlistSecurities(*app.Watchlists()[1]).size(), 0u);
    ASSERT_TRUE(GenerateMarket(*app.DataDriver(), Exchange(2)));
    app.LoadWatchlists();
    const Platform::Json listed = app.DataDriver()->ListWatchlistSecurities(*app.Watchlists()[0]);
    EXPECT_EQ(listed.size(), 3u) << "400 is still missing";
    if (listed.size() < 2) continue;
    EXPECT_EQ(listed[1]["securityid"], 5);
    EXPECT_EQ(listed[1]["shares"], 1200);
    EXPECT_EQ(ReadFile(product.filePath("watchlists/mine1.wl")), kMine);
  }
}

// Golden folders of the scanner engines: a small generated market (market.json), the
// trendline files drawn on it (generated, and those in tlines/, which replace them), and
// the report the engine must give for it, byte for byte (expected.aer, .smr, .ttl). Set QUORVANT_WRITE_GOLDEN=1 to write the expected report
// anew after a deliberate change, and read the difference before committing it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "scan/spotlight.h"
#include "scan/swing_moves.h"
#include "scan/trend_triggers.h"
#include "scan/voderov_izavar.h"
#include "scan_fixture.h"
#include "store/market_generator.h"

namespace {

using ScanTest::Json;

QString GoldenPath(const QString& folder, const QString& name) {
  return QDir(QStringLiteral(QUORVANT_SCAN_GOLDEN_DIR)).filePath(folder + "/" + name);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class GoldenReportTest : public ScanTest::ScanFixture {
 protected:
  // Builds the folder's market: every entry of "markets", then its trendline files.
  Json BuildMarket(const QString& folder) {
    const Json market = Json::parse(ReadAll(GoldenPath(folder, "market.json")).toStdString());
    for (const Json& m : market["markets"]) {
      Quorvant::MarketSpec spec;
      spec.seed = m["seed"];
      spec.exchanges = m["exchanges"];
      spec.securitiesPerExchange = m["securities"];
      spec.bars = m["bars"];
      spec.lastDate = m["lastdate"];
      spec.firstExchangeId = m["firstexchangeid"];
      spec.firstSecurityId = m["firstsecurityid"];
      QString error;
      EXPECT_TRUE(Quorvant::GenerateMarket(*driver, spec, &error)) << error.toStdString();
      if (m.contains("trendlines")) {
        EXPECT_TRUE(Quorvant::GenerateTrendlines(*drawings, spec, m["trendlines"]));
      }
    }
    const QDir lines(GoldenPath(folder, "tlines"));
    const QDir target = Platform::ProductSubfolder("tlines");
    for (const QString& name : lines.entryList(QDir::Files)) {
      QFile::remove(target.filePath(name));
      EXPECT_TRUE(QFile::copy(lines.filePath(name), target.filePath(name))) << name.toStdString();
    }
    Platform::Settings::Get().Reset(market["settings"]);
    const Json& today = market["today"];
    Platform::Clock::SetFixed(QDateTime(QDate(today[0], today[1], today[2]), QTime(today[3], today[4])));
    return market;
  }

  // The list as a window builds it from ticked exchanges: one exchange after another.
  Json TickedExchanges() const {
    Json list = Json::array();
    for (const Json& exchange : driver->ListExchanges())
      for (Json& item : driver->ListSecurities(QString(), exchange["exchangeid"])) list.push_back(std::move(item));
    return list;
  }

  void ExpectReport(const QString& folder, const QByteArray& report, const QString& name = "expected.aer") {
    const QString expectedPath = GoldenPath(folder, name);
    if (qEnvironmentVariableIsSet("QUORVANT_WRITE_GOLDEN")) {
      QFile file(expectedPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(report);
    }
    EXPECT_EQ(report.toStdString(), ReadAll(expectedPath).toStdString());
  }
};

TEST_F(GoldenReportTest, VoderovIzavar) {
  const Json market = BuildMarket("voderov_izavar");
  const Json& run = market["run"];
  Quorvant::HeadlessScanHost host;
  const Json list = TickedExchanges();
  ASSERT_GT(list.size(), 0u);
  const Quorvant::ScanResult result =
      Quorvant::AnalyseMarket(Sources(), host, list, run["closemin"], run["vcmin"], run["p1"], run["p2"],
                              run["p3"], run["p4"], run["highlowperiod"]);
  EXPECT_TRUE(result.skipped.empty());
  EXPECT_EQ(result.drawingsLeftOut, run["drawingsleftout"].get<int64_t>());
  ExpectReport("voderov_izavar", QByteArray::fromStdString(result.report.dump()));
}

TEST_F(GoldenReportTest, Spotlight) {
  const Json market = BuildMarket("spotlight");
  const Json& run = market["run"];
  Quorvant::HeadlessScanHost host;
  const Json list = TickedExchanges();
  ASSERT_GT(list.size(), 0u);
  const Quorvant::ScanResult result =
      Quorvant::AnalyseMarketSpotlight(Sources(), host, list, run["minclose"], run["minvolumeclose"], run["p1"],
                                       run["p2"], run["p3"], run["p4"]);
  EXPECT_TRUE(result.skipped.empty());
  ExpectReport("spotlight", QByteArray::fromStdString(result.report.dump()));
}

TEST_F(GoldenReportTest, SwingMoves) {
  const Json market = BuildMarket("swing_moves");
  const Json& run = market["run"];
  Quorvant::HeadlessScanHost host;
  const Quorvant::ScanResult result = Quorvant::AnalyseMarketSwings(
      Sources(), host, TickedExchanges(), run["closemin"], run["vcmin"], run["zigzagpercent"]);
  EXPECT_TRUE(result.skipped.empty());
  ExpectReport("swing_moves", QByteArray::fromStdString(result.report.dump()), "expected.smr");
}

TEST_F(GoldenReportTest, TrendTriggers) {
  const Json market = BuildMarket("trend_triggers");
  Quorvant::HeadlessScanHost host;
  const Quorvant::ScanResult result = Quorvant::AnalyseTriggers(Sources(), host, TickedExchanges());
  EXPECT_TRUE(result.skipped.empty());
  EXPECT_EQ(result.drawingsLeftOut, market["run"]["drawingsleftout"].get<int64_t>());
  ExpectReport("trend_triggers", QByteArray::fromStdString(result.report.dump()), "expected.ttl");
}

}  // namespace

// Golden folders of the scanner engines: a small generated market (market.json), the
// trendline files drawn on it (generated, and those in tlines/, which replace them), and
// the report the engine must give for it, byte for byte (expected.aer, .smr, .ttl). Set QUORVANT_WRITE_GOLDEN=1 to write the expected report
// anew after a deliberate change, and read the difference before committing it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>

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

// A run of a folder's engine over a list, on the sources' workers, with the market's "run" values.
using EngineRun = std::function<Quorvant::ScanResult(const Quorvant::ScanSources&, Quorvant::ScanHost&, const Json& list,
                                                     const Json& run)>;

struct GoldenEngine {
  const char* folder;
  const char* report;  // the expected report's name
  EngineRun run;
};

void PrintTo(const GoldenEngine& engine, std::ostream* out) { *out << engine.folder; }

const GoldenEngine kEngines[] = {
    {"voderov_izavar", "expected.aer",
     [](const Quorvant::ScanSources& sources, Quorvant::ScanHost& host, const Json& list, const Json& run) {
       return Quorvant::AnalyseMarket(sources, host, list, run["closemin"], run["vcmin"], run["p1"], run["p2"],
                                      run["p3"], run["p4"], run["highlowperiod"]);
     }},
    {"spotlight", "expected.aer",
     [](const Quorvant::ScanSources& sources, Quorvant::ScanHost& host, const Json& list, const Json& run) {
       return Quorvant::AnalyseMarketSpotlight(sources, host, list, run["minclose"], run["minvolumeclose"],
                                               run["p1"], run["p2"], run["p3"], run["p4"]);
     }},
    {"swing_moves", "expected.smr",
     [](const Quorvant::ScanSources& sources, Quorvant::ScanHost& host, const Json& list, const Json& run) {
       return Quorvant::AnalyseMarketSwings(sources, host, list, run["closemin"], run["vcmin"], run["zigzagpercent"]);
     }},
    {"trend_triggers", "expected.ttl",
     [](const Quorvant::ScanSources& sources, Quorvant::ScanHost& host, const Json& list, const Json&) {
       return Quorvant::AnalyseTriggers(sources, host, list);
     }},
};

class GoldenEngineTest : public GoldenReportTest, public ::testing::WithParamInterface<GoldenEngine> {};

// The report byte for byte, and the counts beside it, with one worker and with one per
// hardware thread.
TEST_P(GoldenEngineTest, SameReportForAnyNumberOfWorkers) {
  const GoldenEngine& engine = GetParam();
  const Json market = BuildMarket(engine.folder);
  const Json list = TickedExchanges();
  ASSERT_GT(list.size(), 0u);
  for (int workers : {1, 0}) {
    SCOPED_TRACE(workers == 1 ? "one worker" : "all workers");
    Quorvant::HeadlessScanHost host;
    const Quorvant::ScanResult result = engine.run(Sources(workers), host, list, market["run"]);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(host.Progress(), static_cast<int64_t>(list.size()));
    if (market["run"].contains("drawingsleftout")) {
      EXPECT_EQ(result.drawingsLeftOut, market["run"]["drawingsleftout"].get<int64_t>());
    }
    ExpectReport(engine.folder, QByteArray::fromStdString(result.report.dump()), engine.report);
  }
}

// Settings that another window stores during the run reach none of its securities: the
// run reads them as they stood when it began.
TEST_P(GoldenEngineTest, SettingsStoredDuringTheRunChangeNothing) {
  const GoldenEngine& engine = GetParam();
  const Json market = BuildMarket(engine.folder);
  const Json list = TickedExchanges();
  const Quorvant::ScanSources sources = Sources();
  Quorvant::HeadlessScanHost host;
  host.OnEvents([](int64_t pass) {
    Platform::Settings::Get().Reset({{"rq1rsiperiod", 3 + pass % 5},
                                     {"rq5period", 2},
                                     {"rqc1tf3buyline", 90},
                                     {"rqc2tf3buyline", 90}});
  });
  const Quorvant::ScanResult result = engine.run(sources, host, list, market["run"]);
  ExpectReport(engine.folder, QByteArray::fromStdString(result.report.dump()), engine.report);
}

// A run on all workers stopped in the event pass after a random security keeps what a
// whole run over the securities before the stop gives, byte for byte.
TEST_P(GoldenEngineTest, StoppedRunKeepsTheSecuritiesBeforeTheStop) {
  const GoldenEngine& engine = GetParam();
  const Json market = BuildMarket(engine.folder);
  const Json list = TickedExchanges();
  std::mt19937 random(54);
  std::uniform_int_distribution<int64_t> pass(0, static_cast<int64_t>(list.size()));
  for (int round = 0; round < 20; ++round) {
    const int64_t stopAfter = pass(random);
    SCOPED_TRACE("stopped after " + std::to_string(stopAfter));
    Platform::AppState::Get().Analyzing = true;
    Quorvant::HeadlessScanHost stopped;
    stopped.StopAfter(stopAfter);
    const Quorvant::ScanResult cut = engine.run(Sources(), stopped, list, market["run"]);

    Platform::AppState::Get().Analyzing = true;
    const Json before(list.begin(), list.begin() + stopAfter);
    Quorvant::HeadlessScanHost whole;
    const Quorvant::ScanResult expected = engine.run(Sources(1), whole, before, market["run"]);

    EXPECT_EQ(cut.stopped, stopAfter < static_cast<int64_t>(list.size()));
    EXPECT_EQ(cut.report.dump(), expected.report.dump());
    EXPECT_EQ(cut.skipped.size(), expected.skipped.size());
    EXPECT_EQ(cut.drawingsLeftOut, expected.drawingsLeftOut);
    EXPECT_EQ(stopped.Progress(), std::max<int64_t>(0, stopAfter - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, GoldenEngineTest, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace

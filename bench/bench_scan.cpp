// Speed of the scanner engines against the raw read of the same price files, measured in
// one run: one market of 5,000 securities x 1,000 daily bars (the newest bar today, one
// security in ten with three daily trendlines and one weekly), built once in the run's
// data folder. Each engine runs over the whole market with the headless host, on the
// number of worker threads its argument gives (0: one per hardware thread); its row shows
// the ratio engine / raw read beside its target (each engine run paired with a raw read
// just before it), and the speed-up over the one-worker run of the same engine measured
// before it in this process.
//   bench_scan --benchmark_format=json   gives each benchmark's time in one run.
#include "bench_main.h"

#include <QDate>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/app_state.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "scan/spotlight.h"
#include "scan/swing_moves.h"
#include "scan/trend_triggers.h"
#include "scan/voderov_izavar.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/market_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ScanMarket {
  std::unique_ptr<Quorvant::DataDriver> driver;
  std::shared_ptr<Quorvant::Database> drawings;
  Platform::Json list;                // every security, exchange after exchange
  std::vector<QString> priceFiles;    // the same securities' price files
};

const ScanMarket& Market() {
  static const ScanMarket market = [] {
    ScanMarket m;
    Platform::ProductFolder().removeRecursively();
    m.driver = std::make_unique<Quorvant::DataDriver>();
    m.drawings = Quorvant::Database::InProductFolder();
    const QDate today = Platform::Clock::Today();
    Quorvant::MarketSpec spec;
    spec.seed = 2028;
    spec.exchanges = 5;
    spec.securitiesPerExchange = 1000;
    spec.bars = 1000;
    spec.lastDate = today.year() * 10000 + today.month() * 100 + today.day();
    QString error;
    if (!Quorvant::GenerateMarket(*m.driver, spec, &error) ||
        !Quorvant::GenerateTrendlines(*m.drawings, spec, 10)) {
      std::fprintf(stderr, "Cannot build the market: %s\n", qPrintable(error));
      std::exit(1);
    }
    for (const auto& exchange : m.driver->ListExchanges())
      for (auto& item : m.driver->ListSecurities(QString(), exchange["exchangeid"])) {
        m.priceFiles.push_back(m.driver->PriceFilePath(item["securityid"].get<int64_t>()));
        m.list.push_back(std::move(item));
      }
    return m;
  }();
  return market;
}

// Open, read whole, close, for every price file of the market; seconds.
double RawRead() {
  const auto start = Clock::now();
  int64_t bytes = 0;
  for (const QString& path : Market().priceFiles) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) bytes += file.readAll().size();
  }
  benchmark::DoNotOptimize(bytes);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The sources of a run on `workers` threads.
Quorvant::ScanSources Sources(int64_t workers) {
  const ScanMarket& m = Market();
  Quorvant::ScanSources sources(*m.driver, *m.drawings, Platform::Settings::Get());
  sources.SetWorkers(static_cast<int>(workers));
  return sources;
}

// Times one engine run per iteration, each right after a raw read of the same files, and
// shows the engine's time over the raw read's summed over the iterations: a busy machine
// slows both alike. The argument is the number of workers; the time of a one-worker run
// per engine is kept for the speed-up of the runs with more.
template <class Run>
void EngineBenchmark(benchmark::State& state, const char* engineName, double rawTarget, double speedUpTarget,
                     Run run) {
  static std::map<std::string, double> oneWorker;
  Market();
  const int64_t workers = state.range(0);
  const Quorvant::ScanSources sources = Sources(workers);
  double engine = 0;
  double raw = 0;
  for (auto _ : state) {
    state.PauseTiming();
    raw += RawRead();
    Platform::AppState::Get().Analyzing = true;
    state.ResumeTiming();
    const auto start = Clock::now();
    Quorvant::ScanResult result = run(sources);
    engine += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(result);
  }
  const double ratio = engine / raw;
  const double seconds = engine / static_cast<double>(state.iterations());
  state.counters["x_raw_read"] = ratio;
  state.counters["ms_per_run"] = seconds * 1000;
  char label[160];
  if (workers == 1) {
    oneWorker[engineName] = seconds;
    std::snprintf(label, sizeof label, "%.2fx the raw read (target <= %.0fx)", ratio, rawTarget);
  } else {
    const auto single = oneWorker.find(engineName);
    const double speedUp = single == oneWorker.end() ? 0 : single->second / seconds;
    state.counters["x_one_worker"] = speedUp;
    std::snprintf(label, sizeof label, "%.2fx the raw read, %.2fx faster than one worker (target >= %.0fx)", ratio,
                  speedUp, speedUpTarget);
    if (workers == 0 && speedUp > 0)
      BenchSupport::Targets::Get().Record(std::string(engineName) + ": all workers / one worker", 1 / speedUp,
                                          1 / speedUpTarget, "x");
  }
  state.SetLabel(label);
}

void BM_ScanRawRead(benchmark::State& state) {
  Market();
  for (auto _ : state) RawRead();
  state.counters["files"] = static_cast<double>(Market().priceFiles.size());
}
BENCHMARK(BM_ScanRawRead)->Unit(benchmark::kMillisecond);

void BM_ScanVoderovIzavar(benchmark::State& state) {
  const ScanMarket& m = Market();
  Quorvant::HeadlessScanHost host;
  EngineBenchmark(state, "Voderov Izavar", 8, 5, [&](const Quorvant::ScanSources& sources) {
    return Quorvant::AnalyseMarket(sources, host, m.list, 1, 4000000, 110, 220, 440, 880, 200);
  });
  if (state.range(0) == 0)
    BenchSupport::Targets::Get().Record("Voderov Izavar on all workers, 5,000 x 1,000",
                                        state.counters["ms_per_run"], 150, "ms");
}
BENCHMARK(BM_ScanVoderovIzavar)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same costly series as Voderov Izavar (RQC1, RQC2, Rudiruzirir, the MACD with its
// signal) and three short averages, without the trendline reads.
void BM_ScanSpotlight(benchmark::State& state) {
  const ScanMarket& m = Market();
  Quorvant::HeadlessScanHost host;
  EngineBenchmark(state, "Spotlight", 8, 5, [&](const Quorvant::ScanSources& sources) {
    return Quorvant::AnalyseMarketSpotlight(sources, host, m.list, 1, 4000000, 110, 220, 440, 880);
  });
}
BENCHMARK(BM_ScanSpotlight)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 1,000-record load and one zig-zag pass per security.
void BM_ScanSwingMoves(benchmark::State& state) {
  const ScanMarket& m = Market();
  Quorvant::HeadlessScanHost host;
  EngineBenchmark(state, "Swing Moves", 4, 4, [&](const Quorvant::ScanSources& sources) {
    return Quorvant::AnalyseMarketSwings(sources, host, m.list, 1, 4000000, 4);
  });
}
BENCHMARK(BM_ScanSwingMoves)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 100-record load and the trendline files per security; the whole-series counts and
// the weekly series only for the one in ten with lines.
void BM_ScanTrendTriggers(benchmark::State& state) {
  const ScanMarket& m = Market();
  Quorvant::HeadlessScanHost host;
  EngineBenchmark(state, "Trend Triggers", 2, 4, [&](const Quorvant::ScanSources& sources) {
    return Quorvant::AnalyseTriggers(sources, host, m.list);
  });
}
BENCHMARK(BM_ScanTrendTriggers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QUORVANT_BENCHMARK_MAIN()

// Speed of the market store: loading a security, listing the catalogue and one list
// update of 10,000 securities in a single transaction.
#include "bench_main.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "platform/folders.h"
#include "store/data_driver.h"
#include "store/market_generator.h"

namespace {

using Quorvant::DataDriver;

// One catalogue of 20,000 securities (10 exchanges) for the listings, and one security
// with a 5,000-bar price file for the loads. Built once, on first use.
DataDriver& Market() {
  static std::unique_ptr<DataDriver> driver = [] {
    Platform::ProductFolder().removeRecursively();
    auto d = std::make_unique<DataDriver>();
    Quorvant::MarketSpec spec;
    spec.seed = 2024;
    spec.exchanges = 10;
    spec.securitiesPerExchange = 2000;
    spec.bars = 0;  // price files only where a benchmark needs one
    Quorvant::GenerateMarket(*d, spec);
    Quorvant::WritePriceFile(d->PriceFilePath(1), Quorvant::GeneratePriceHistory(9, 5000, 20241231));
    return d;
  }();
  return *driver;
}

void BM_GetSecurityWholeWithSeries(benchmark::State& state) {
  DataDriver& d = Market();
  for (auto _ : state) benchmark::DoNotOptimize(d.GetSecurity(1, false, 0));
}
BENCHMARK(BM_GetSecurityWholeWithSeries)->Unit(benchmark::kMicrosecond);

void BM_GetSecurityTail1000(benchmark::State& state) {
  DataDriver& d = Market();
  for (auto _ : state) benchmark::DoNotOptimize(d.GetSecurity(1, true, 1000));
}
BENCHMARK(BM_GetSecurityTail1000)->Unit(benchmark::kMicrosecond);

void BM_ListSecuritiesAll(benchmark::State& state) {
  DataDriver& d = Market();
  for (auto _ : state) benchmark::DoNotOptimize(d.ListSecurities(QString(), 0));
}
BENCHMARK(BM_ListSecuritiesAll)->Unit(benchmark::kMillisecond);

void BM_ListSecuritiesThreeLetters(benchmark::State& state) {
  DataDriver& d = Market();
  for (auto _ : state) benchmark::DoNotOptimize(d.ListSecurities(QStringLiteral("nor"), 0));
}
BENCHMARK(BM_ListSecuritiesThreeLetters)->Unit(benchmark::kMillisecond);

// One exchange's list update as the update writers run it: mark, 10,000 adds (half
// refreshed, half new), sweep, commit with compaction.
void BM_UpdateTenThousandSecurities(benchmark::State& state) {
  DataDriver& d = Market();
  int64_t round = 0;
  for (auto _ : state) {
    const int64_t exchangeId = 100 + (round % 2);
    const int64_t firstId = 1000000 + (round % 2) * 5000;
    ++round;
    d.BeginTransaction();
    d.MarkSecuritiesRemoved(exchangeId);
    for (int64_t i = 0; i < 10000; ++i) {
      const QString symbol = QStringLiteral("S%1").arg(i);
      d.AddSecurity(firstId + i, exchangeId, QStringLiteral("Security %1").arg(i), symbol,
                    QStringLiteral("U:") + symbol);
    }
    d.VacuumSecurities();
    if (!d.Commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_UpdateTenThousandSecurities)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

QUORVANT_BENCHMARK_MAIN()

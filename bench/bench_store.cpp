// Speed of the market store: loading a security (against the raw read of its file and
// against its series computed alone, in the same run), listing the catalogue and a
// watchlist of 1,000,000 entries, one list update of 10,000 securities in a single
// transaction, the start's clean-up of a price folder of 120,000 files, and two saves.
#include "bench_main.h"
#include "big_watchlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "core/averages.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/price_file.h"
#include "store/whole_file.h"

namespace {

using BenchSupport::PairTimer;
using BenchSupport::Targets;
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

// A load before any listing: the catalogue row is read from the database.
void BM_GetSecurityBeforeListing(benchmark::State& state) {
  DataDriver& d = Market();
  for (auto _ : state) benchmark::DoNotOptimize(d.GetSecurity(1, true, 0));
}
BENCHMARK(BM_GetSecurityBeforeListing)->Unit(benchmark::kMicrosecond);

// The whole load without the series against ReadPriceBytes of the same file, after the
// listing of every security, as the program loads a security chosen in its list.
void BM_LoadAgainstRawRead(benchmark::State& state) {
  DataDriver& d = Market();
  d.ListAllSecurities();
  const QString path = d.PriceFilePath(1);
  PairTimer timer;
  for (auto _ : state) {
    timer.Round([&] { benchmark::DoNotOptimize(d.GetSecurity(1, true, 0)); },
                [&] { benchmark::DoNotOptimize(Quorvant::ReadPriceBytes(path, 0)); });
    state.SetIterationTime(timer.LastA());
  }
  state.counters["raw_read_us"] = timer.MedianB() * 1e6;
  state.counters["x_raw_read"] = timer.MedianRatio();
  Targets::Get().Record("load of 5,000 records, SkipCalculations (x raw read of the file)",
                        timer.MedianRatio(), 3.0, "x");
}
BENCHMARK(BM_LoadAgainstRawRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole load with the "powersignals" series against that load without them plus the
// series computed on its bars.
void BM_LoadWithSeriesAgainstLoadAndSeries(benchmark::State& state) {
  DataDriver& d = Market();
  Platform::Settings::Get().Set("signalgenerator", "powersignals");
  PairTimer timer;
  for (auto _ : state) {
    timer.Round([&] { benchmark::DoNotOptimize(d.GetSecurity(1, false, 0)); },
                [&] {
                  Quorvant::SecurityPtr s = d.GetSecurity(1, true, 0);
                  s->CalculateHeikinAshi();
                  s->CalculateRQC();
                  benchmark::DoNotOptimize(s);
                });
    state.SetIterationTime(timer.LastA());
  }
  Platform::Settings::Get().Reset();
  state.counters["x_load_and_series"] = timer.MedianRatio();
  Targets::Get().Record("load of 5,000 records with powersignals series (x load + series)",
                        timer.MedianRatio(), 1.1, "x");
}
BENCHMARK(BM_LoadWithSeriesAgainstLoadAndSeries)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Heikin-Ashi and the "powersignals" series of those 5,000 bars against SMA 20 of them.
void BM_SeriesAgainstSMA(benchmark::State& state) {
  DataDriver& d = Market();
  Platform::Settings::Get().Set("signalgenerator", "powersignals");
  Quorvant::SecurityPtr s = d.GetSecurity(1, true, 0);
  PairTimer timer;
  for (auto _ : state) {
    timer.Round(
        [&] {
          s->CalculateHeikinAshi();
          s->CalculateRQC();
          benchmark::DoNotOptimize(s->RQC.data());
        },
        [&] {
          Quorvant::Series r = Quorvant::SMA(s->Close, 20);
          benchmark::DoNotOptimize(r.data());
        });
    state.SetIterationTime(timer.LastA());
  }
  Platform::Settings::Get().Reset();
  state.counters["x_SMA20"] = timer.MedianRatio();
  Targets::Get().Record("HeikinAshi + RQC powersignals, 5,000 bars (x SMA 20 of them)",
                        timer.MedianRatio(), 100.0, "x");
}
BENCHMARK(BM_SeriesAgainstSMA)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// The rows of a watchlist of 1,000,000 entries (31.96 MiB as a file, just within the
// watchlist bound of 32 MiB), as the main window's list takes them when the watchlist is
// chosen, with the listing of every security in memory as the start-up leaves it.
void BM_ListWatchlistOfAMillion(benchmark::State& state) {
  DataDriver& d = Market();
  constexpr int64_t entries = 1'000'000;
  const Quorvant::Watchlist watchlist = BenchSupport::BigWatchlist(20000, entries);
  d.ListAllSecurities();
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    size_t listed = 0;
    state.SetIterationTime(timer.Round([&] { listed = d.ListWatchlistPicks(watchlist).picks.picked.size(); }));
    if (listed != static_cast<size_t>(BenchSupport::HeldEntries(entries))) state.SkipWithError("rows missing");
  }
  Targets::Get().Record("watchlist listing, 1,000,000 entries", timer.MedianSeconds() * 1e3, 200, "ms");
}
BENCHMARK(BM_ListWatchlistOfAMillion)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The start's clean-up of a price folder of 120,000 files, one a security, among them ten
// staged files left by killed saves: every name read, only the ten looked at further.
void BM_PriceFolderCleanUp(benchmark::State& state) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  constexpr int kFiles = 120000;
  for (int i = 1; i <= kFiles; ++i) {
    QFile file(folder.filePath(QString::number(i) + QStringLiteral(".dat")));
    if (!file.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no price folder");
      return;
    }
  }
  const auto leftovers = [&folder] {
    for (int i = 0; i < 10; ++i) {
      QFile file(folder.filePath(QStringLiteral(".quorvant-save-%1").arg(i, 16, 10, QChar(u'0'))));
      if (!file.open(QIODevice::WriteOnly)) return false;
    }
    return true;
  };
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    if (!leftovers()) state.SkipWithError("no leftovers");
    state.ResumeTiming();
    int removed = 0;
    state.SetIterationTime(timer.Round([&] {
      removed = Quorvant::WholeFile::RemoveInterruptedSaves(folder.path());
    }));
    if (removed != 10) state.SkipWithError("not every leftover removed");
  }
  Targets::Get().Record("Price folder of 120,000 files cleaned of leftovers", timer.MedianSeconds() * 1e3, 1000, "ms");
}
BENCHMARK(BM_PriceFolderCleanUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The saves a user waits on, each reported done once its bytes and its name are on the
// disk (run over a folder on a disk, TMPDIR, for figures that mean anything): the settings
// file, and a scan's report (some 1,000 rows) with its companion, the companion's name on
// the disk before the report's.
void BM_SaveSettingsFile(benchmark::State& state) {
  const QString path = Platform::ProductFolder().filePath("settings.dat");
  Platform::Json settings = Platform::Json::object();
  for (int i = 0; i < 120; ++i) settings["setting" + std::to_string(i)] = "value " + std::to_string(i * 37);
  const QByteArray text = QByteArray::fromStdString(settings.dump());
  for (auto _ : state) {
    if (!Quorvant::WholeFile::Write(path, text, nullptr, Quorvant::WholeFile::kOwnFileBound))
      state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveSettingsFile)->Unit(benchmark::kMillisecond);

void BM_SaveReportPair(benchmark::State& state) {
  const QDir folder = Platform::ProductSubfolder("aehistory");
  const QByteArray report(300 * 1024, 'r'), companion("[\"NYSE\",\"NASDAQ\",\"AMEX\"]");
  for (auto _ : state) {
    if (!Quorvant::WholeFile::WritePair(folder.filePath("20241231080000.aer"), report,
                                        folder.filePath("20241231080000.exchg"), companion, nullptr,
                                        Quorvant::WholeFile::kReportBound, Quorvant::WholeFile::kCompanionBound))
      state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveReportPair)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANT_BENCHMARK_MAIN()

// Speed of the update writers: one getbatch reply of 64 securities x 250 new days into
// existing price files, one of 10,000 securities x 1 day, and one security's 5,000-day
// history written anew.
#include "bench_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/folders.h"
#include "store/catalogue_transaction.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"

namespace {

using Halvorsk::Json;
using Quorvant::DataDriver;

constexpr int Securities = 64;
constexpr int StoredDays = 1000;
constexpr int NewDays = 250;

struct BatchMarket {
  std::unique_ptr<DataDriver> driver;
  std::vector<QByteArray> files;  // each security's price file before the reply
  Json reply = Json::array();
};

// 64 catalogued securities with 1,000 stored days each, and a reply of the 250 days after.
BatchMarket& Market() {
  static BatchMarket market = [] {
    Platform::ProductFolder().removeRecursively();
    BatchMarket m;
    m.driver = std::make_unique<DataDriver>();
    {
      Quorvant::CatalogueTransaction transaction(*m.driver);
      for (int64_t id = 1; id <= Securities; ++id)
        m.driver->AddSecurity(id, 1, "Security", "S" + QString::number(id), "S.X");
      transaction.Commit();
    }
    for (int64_t id = 1; id <= Securities; ++id) {
      auto history = Quorvant::GeneratePriceHistory(uint64_t(id), StoredDays + NewDays, 20241231);
      std::vector<Quorvant::PriceRecord> stored(history.begin(), history.begin() + StoredDays);
      QByteArray bytes(StoredDays * Quorvant::PriceRecordSize, Qt::Uninitialized);
      for (int i = 0; i < StoredDays; ++i)
        Quorvant::EncodePriceRecord(stored[i], bytes.data() + i * Quorvant::PriceRecordSize);
      m.files.push_back(bytes);
      for (int i = StoredDays; i < StoredDays + NewDays; ++i) {
        const auto& r = history[i];
        m.reply.push_back(Json::array({id, r.date, r.open, r.high, r.low, r.close, r.volume}));
      }
    }
    return m;
  }();
  return market;
}

// The files and last dates as before the reply, so every run writes and moves them.
void Restore(BatchMarket& m) {
  for (int64_t id = 1; id <= Securities; ++id) {
    Quorvant::WritePriceBytes(m.driver->PriceFilePath(id), m.files[id - 1]);
    m.driver->SetLastDate(id, Quorvant::DecodePriceRecord(m.files[id - 1].constData() +
                                                          (StoredDays - 1) * Quorvant::PriceRecordSize)
                                  .date);
  }
}

void BM_WriteBatchReply64x250(benchmark::State& state) {
  BatchMarket& m = Market();
  Quorvant::PriceBatchWriter writer(*m.driver);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(m);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(m.reply));
  }
}
BENCHMARK(BM_WriteBatchReply64x250)->Unit(benchmark::kMillisecond);

// A catalogue made anew (LastDate 0) over price files already there: the reply sends the
// whole history again. state.range(0) days stored and sent; with range(1) = 1 only every
// other day is stored, so half the rows are inserts, and with range(1) = 2 the file also
// holds its first day twice, as earlier builds could leave it. The time per row stays
// flat as the history grows (a walk back from the end would grow with it).
void BM_WriteBatchOverStoredHistory(benchmark::State& state) {
  DataDriver& driver = *Market().driver;
  const int days = static_cast<int>(state.range(0));
  const bool gaps = state.range(1) >= 1;
  const bool repeat = state.range(1) == 2;
  const auto history = Quorvant::GeneratePriceHistory(11, days, 20241231);
  QByteArray stored;
  Json reply = Json::array();
  char bytes[Quorvant::PriceRecordSize];
  for (int i = 0; i < days; ++i) {
    const auto& r = history[i];
    if (!gaps || i % 2 == 0) {
      Quorvant::EncodePriceRecord(r, bytes);
      stored.append(bytes, Quorvant::PriceRecordSize);
      if (repeat && i == 0) stored.append(bytes, Quorvant::PriceRecordSize);
    }
    reply.push_back(Json::array({1, r.date, r.open, r.high, r.low, r.close, r.volume}));
  }
  Quorvant::PriceBatchWriter writer(driver);
  for (auto _ : state) {
    state.PauseTiming();
    Quorvant::WritePriceBytes(driver.PriceFilePath(1), stored);
    driver.SetLastDate(1, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(reply));
  }
  state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_WriteBatchOverStoredHistory)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Args({1000, 2})
    ->Args({5000, 2})
    ->Args({20000, 2})
    ->Unit(benchmark::kMillisecond);

// A day's update of a whole market: one new day for each of 10,000 securities of 250
// stored days, so that the batch's cost is mostly its files' syncs (run over a folder on a
// disk, TMPDIR, for figures that mean anything). Each round's files are cut back to their
// stored days between rounds.
void BM_WriteBatchReply10000x1(benchmark::State& state) {
  constexpr int kSecurities = 10000, kStored = 250;
  DataDriver& driver = *Market().driver;
  constexpr int64_t kFirst = 100000;  // apart from the 64 of Market()
  Json reply = Json::array();
  std::vector<int64_t> lastDates;
  {
    Quorvant::CatalogueTransaction transaction(driver);
    for (int64_t id = kFirst; id < kFirst + kSecurities; ++id)
      driver.AddSecurity(id, 1, "Security", "T" + QString::number(id), "T.X");
    transaction.Commit();
  }
  for (int64_t id = kFirst; id < kFirst + kSecurities; ++id) {
    const auto history = Quorvant::GeneratePriceHistory(uint64_t(id), kStored + 1, 20241231);
    QByteArray bytes(kStored * Quorvant::PriceRecordSize, Qt::Uninitialized);
    for (int i = 0; i < kStored; ++i) Quorvant::EncodePriceRecord(history[i], bytes.data() + i * Quorvant::PriceRecordSize);
    QFile file(driver.PriceFilePath(id));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      state.SkipWithError("no price files");
      return;
    }
    lastDates.push_back(history[kStored - 1].date);
    const auto& r = history[kStored];
    reply.push_back(Json::array({id, r.date, r.open, r.high, r.low, r.close, r.volume}));
  }
  ::sync();  // the files made here are not the round's to sync
  Quorvant::PriceBatchWriter writer(driver);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Quorvant::CatalogueTransaction transaction(driver);
      for (int64_t i = 0; i < kSecurities; ++i) {
        QFile::resize(driver.PriceFilePath(kFirst + i), kStored * Quorvant::PriceRecordSize);
        driver.SetLastDate(kFirst + i, lastDates[size_t(i)]);
      }
      transaction.Commit();
    }
    ::sync();
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(reply));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_WriteBatchReply10000x1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteFullHistory5000(benchmark::State& state) {
  DataDriver& driver = *Market().driver;
  Json history = Json::object();
  for (const auto& r : Quorvant::GeneratePriceHistory(7, 5000, 20241231))
    history[std::to_string(r.date)] = Json::array({r.open, r.high, r.low, r.close, r.volume});
  Quorvant::FullHistoryWriter writer(driver);
  for (auto _ : state) benchmark::DoNotOptimize(writer.Write(1, history));
}
BENCHMARK(BM_WriteFullHistory5000)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANT_BENCHMARK_MAIN()

// Speed of the watchlist merge that every listing of the synchronisation runs: 200 local
// watchlists of 100 entries each against a listing of the same 200, once unchanged (no
// file may be written) and once with every watchlist changed (200 atomic writes), beside
// the cost of those 200 atomic writes alone.
#include "bench_main.h"

#include <QDir>

#include <memory>
#include <vector>

#include "main/watchlist_merge.h"
#include "store/watchlist.h"
#include "store/whole_file.h"

namespace {

using Quorvant::Watchlist;
using Quorvant::WatchlistPtr;
using Json = Platform::Json;

constexpr int kWatchlists = 200;
constexpr int kEntries = 100;

// The listing of the service: watchlist i has id i + 1; the shares of its entries are
// offset by `shares`, so two offsets give two listings that differ in every watchlist.
Json Listing(int shares) {
  Json data = Json::array();
  for (int i = 0; i < kWatchlists; ++i) {
    Json securities = Json::array();
    for (int e = 0; e < kEntries; ++e) securities.push_back({{"securityid", 1 + i * kEntries + e}, {"shares", shares + e}});
    data.push_back({{"watchlistid", i + 1}, {"watchlistname", "List " + std::to_string(i)}, {"securities", securities}});
  }
  return data;
}

struct Folder {
  QDir dir;
  std::vector<WatchlistPtr> lists;
};

// The local watchlists as the loader reads them, their files holding the listing of offset 0.
Folder& LocalFolder() {
  static std::unique_ptr<Folder> folder = [] {
    auto f = std::make_unique<Folder>();
    f->dir = Watchlist::Folder();
    const Json listing = Listing(0);
    for (int i = 0; i < kWatchlists; ++i) {
      Watchlist list;
      list.WatchlistID = i + 1;
      list.Name = QStringLiteral("List %1").arg(i);
      for (const Json& e : listing[i]["securities"])
        list.AddSecurity(e["securityid"].get<int64_t>(), e["shares"].get<int64_t>());
      list.Save(f->dir.filePath(QStringLiteral("list%1.wl").arg(i)));
      auto loaded = std::make_shared<Watchlist>();
      loaded->Open(list.File);
      f->lists.push_back(loaded);
    }
    return f;
  }();
  return *folder;
}

void BM_MergeUnchangedListing(benchmark::State& state) {
  Folder& folder = LocalFolder();
  const Json listing = Listing(0);
  int written = 0;
  for (auto _ : state) {
    const auto result = Quorvant::WatchlistMerge::MergeListing(listing, folder.lists, folder.dir);
    written += result.written;
  }
  state.counters["files_written_per_merge"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MergeUnchangedListing)->Unit(benchmark::kMillisecond);

void BM_MergeListingWithEveryWatchlistChanged(benchmark::State& state) {
  Folder& folder = LocalFolder();
  static const Json listings[2] = {Listing(1), Listing(0)};
  int written = 0;
  static int turn = 0;  // the files hold listings[1 - turn] from the run before
  for (auto _ : state) {
    const auto result = Quorvant::WatchlistMerge::MergeListing(listings[turn], folder.lists, folder.dir);
    turn = 1 - turn;
    written += result.written;
  }
  state.counters["files_written_per_merge"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MergeListingWithEveryWatchlistChanged)->Unit(benchmark::kMillisecond);

// What the changed merge cannot do without: the 200 atomic writes of the same texts.
void BM_TwoHundredAtomicWrites(benchmark::State& state) {
  Folder& folder = LocalFolder();
  std::vector<QByteArray> texts;
  for (const WatchlistPtr& list : folder.lists) texts.push_back(list->FileText());
  for (auto _ : state) {
    for (size_t i = 0; i < folder.lists.size(); ++i) Quorvant::WholeFile::Write(folder.lists[i]->File, texts[i]);
  }
}
BENCHMARK(BM_TwoHundredAtomicWrites)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANT_BENCHMARK_MAIN();

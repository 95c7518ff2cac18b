// The main window on catalogues of 20,000 and 100,000 securities: from the application
// object's creation to the main window's first paint (the data folder's clean-up and the
// catalogue's opening included), and refilling the securities list for a search, the
// list's deferred layout and repaint included. The start-up shows its split (open_ms: the
// application's opening, window_ms: the window's build with the listing, paint_ms: the
// wait for the first paint; rows_waiting: the share of rounds whose list had not read every
// row by then); ListingAtStart times the listing alone. ChooseLongWatchlist times the choice
// of a watchlist of 980,000 entries in View, up to the list shown with its rows.
#include "bench_main.h"
#include "big_watchlist.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/app.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "store/market_generator.h"

namespace {

int gArgc = 1;
char** gArgv = nullptr;

// Securities of one-letter symbols beside the generated ones, for the search of one
// letter to find.
constexpr int kSingles = 3;

// A data folder per catalogue size, the program's folders and a generated market of
// `securities` (five bars each) made once, and XDG_DATA_HOME pointed at it.
void UseMarket(int securities) {
  static QTemporaryDir homes;
  static std::map<int, bool> made;
  const QString home = homes.filePath(QString::number(securities));
  qputenv("XDG_DATA_HOME", home.toLocal8Bit());
  if (made[securities]) return;
  made[securities] = true;
  QDir().mkpath(home);
  Quorvant::App app(gArgc, gArgv);
  Quorvant::App::Get().Event_Open();
  Quorvant::MarketSpec spec;
  spec.exchanges = 4;
  spec.securitiesPerExchange = securities / spec.exchanges;
  spec.bars = 5;
  Quorvant::DataDriver& store = *Quorvant::App::Get().DataDriver();
  if (!Quorvant::GenerateMarket(store, spec)) std::abort();
  store.BeginTransaction();
  for (int64_t i = 0; i < kSingles; ++i)
    store.AddSecurity(900000 + i, 1, QStringLiteral("Single %1").arg(i), QStringLiteral("A"),
                      QStringLiteral("NEX:A%1").arg(i));
  if (!store.Commit()) std::abort();
}

// Notes the first paint of a window.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) { window->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

std::map<int64_t, double>& StartUpMedians() {
  static std::map<int64_t, double> medians;
  return medians;
}

// The program's start as main() runs it, up to the first paint of the main window with
// every security listed; the window and the application object go outside the timing.
void StartUpToMainWindowShown(benchmark::State& state) {
  const int securities = static_cast<int>(state.range(0));
  UseMarket(securities);
  std::vector<double> rounds;
  // The split of each round: the application's opening, the window's build (with the
  // listing), the wait for the first paint.
  std::vector<double> opens, builds, paints;
  int waiting = 0;  // rounds whose first paint came before the list read all its rows
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    auto* app = new Quorvant::App(gArgc, gArgv);
    if (!app->Open()) std::abort();
    const auto opened = Clock::now();
    Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
    const auto built = Clock::now();
    FirstPaint paint(window);
    while (!paint.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto painted = Clock::now();
    const double seconds = since(start, painted);
    opens.push_back(since(start, opened));
    builds.push_back(since(opened, built));
    paints.push_back(since(built, painted));
    rounds.push_back(seconds);
    state.SetIterationTime(seconds);
    if (window->SecurityList()->Count() != securities + kSingles) state.SkipWithError("not every security listed");
    waiting += window->SecurityList()->RowsWaiting() ? 1 : 0;
    delete window;
    delete app;
  }
  if (rounds.empty()) return;
  state.counters["open_ms"] = Median(opens) * 1e3;
  state.counters["window_ms"] = Median(builds) * 1e3;
  state.counters["paint_ms"] = Median(paints) * 1e3;
  state.counters["rows_waiting"] = static_cast<double>(waiting) / static_cast<double>(rounds.size());
  StartUpMedians()[securities] = Median(rounds);
}
BENCHMARK(StartUpToMainWindowShown)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void RefillForSearch(benchmark::State& state, const char* text) {
  UseMarket(20000);
  Quorvant::App app(gArgc, gArgv);
  if (!app.Open()) std::abort();
  Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
  const QString filter = QString::fromLatin1(text);
  QCoreApplication::processEvents();
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] {
      window->DisplaySecurities(filter);
      QCoreApplication::processEvents();
    }));
    benchmark::DoNotOptimize(window->SecurityList()->Count());
  }
  const int rows = window->SecurityList()->Count();
  state.counters["rows"] = rows;
  if (rows == 0) state.SkipWithError("the search lists no row");
  BenchSupport::Targets::Get().Record(std::string("refill for the search \"") + text + "\", 20,000 securities",
                                      timer.MedianSeconds() * 1e3, 8.0, "ms");
  delete window;
}
BENCHMARK_CAPTURE(RefillForSearch, one_letter, "A")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, three_letters, "Nor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, empty, "")->UseManualTime()->Unit(benchmark::kMillisecond);

// From the choice of a watchlist of 980,000 entries (31.7 MiB, about the longest of this
// form within the watchlist bound of 32 MiB) in View, over 100,000 securities, to the
// list's paint with its rows; the list shows all securities again between rounds, outside
// the timing. load_ms: the read of the watchlists at the start, this one's file among
// them; listing_ms: the store's listing of the watchlist alone. The file goes at the end,
// so the other benchmarks of the market start without it.
void ChooseLongWatchlist(benchmark::State& state) {
  constexpr int securities = 100000;
  constexpr int64_t entries = 980'000;
  UseMarket(securities);
  Quorvant::App app(gArgc, gArgv);
  if (!app.Open()) std::abort();
  const QString file = QDir(Quorvant::App::Get().WatchlistFolder()).filePath(QStringLiteral("long1.wl"));
  if (!BenchSupport::BigWatchlist(securities, entries).Save(file)) std::abort();
  QElapsedTimer loading;
  loading.start();
  Quorvant::App::Get().LoadWatchlists();
  state.counters["load_ms"] = static_cast<double>(loading.nsecsElapsed()) / 1e6;
  Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
  QComboBox* view = window->comWatchlists();
  const int row = view->findText(QStringLiteral("Long list"));
  if (row < 1) std::abort();
  FirstPaint shown(window);
  while (!shown.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QWidget* list = window->lstSecurities()->viewport();
  const Quorvant::WatchlistPtr watchlist = view->itemData(row).value<Quorvant::WatchlistPtr>();
  BenchSupport::RoundTimer timer, listing;
  for (auto _ : state) {
    listing.Round([&] { benchmark::DoNotOptimize(Quorvant::App::Get().DataDriver()->ListWatchlistPicks(*watchlist)); });
    view->setCurrentIndex(0);
    QCoreApplication::processEvents();
    FirstPaint painted(list);
    state.SetIterationTime(timer.Round([&] {
      view->setCurrentIndex(row);
      while (!painted.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }));
    if (window->SecurityList()->Count() != BenchSupport::HeldEntries(entries)) state.SkipWithError("rows missing");
  }
  state.counters["listing_ms"] = listing.MedianSeconds() * 1e3;
  BenchSupport::Targets::Get().Record("choice in View to the list shown, watchlist of 980,000 entries",
                                      timer.MedianSeconds() * 1e3, 1000, "ms");
  delete window;
  QFile::remove(file);
}
BENCHMARK(ChooseLongWatchlist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The catalogue's listing of every security as the main window's list takes it at the
// start, read from a freshly opened store each round.
void ListingAtStart(benchmark::State& state) {
  const int securities = static_cast<int>(state.range(0));
  UseMarket(securities);
  Quorvant::App app(gArgc, gArgv);
  if (!app.Open()) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<Quorvant::DataDriver>();
    state.ResumeTiming();
    if (store->ListAllSecurities()->Size() != static_cast<size_t>(securities + kSingles))
      state.SkipWithError("not every security listed");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ListingAtStart)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The store's share of the refill of all securities.
void StoreListingOfAll(benchmark::State& state) {
  UseMarket(20000);
  Quorvant::App app(gArgc, gArgv);
  Quorvant::App::Get().Event_Open();
  for (auto _ : state) benchmark::DoNotOptimize(Quorvant::App::Get().DataDriver()->ListSecurities(QString(), 0));
}
BENCHMARK(StoreListingOfAll)->Unit(benchmark::kMillisecond);

}  // namespace

// No application object outside the benchmarks: each makes its own, as the program does.
int main(int argc, char** argv) {
  Platform::TuneAllocator();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gArgv = argv;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& medians = StartUpMedians();
  auto& targets = BenchSupport::Targets::Get();
  if (medians.count(20000)) targets.Record("start-up to first paint, 20,000 securities", medians.at(20000) * 1e3, 150, "ms");
  if (medians.count(100000)) targets.Record("start-up to first paint, 100,000 securities", medians.at(100000) * 1e3, 300, "ms");
  if (medians.count(20000) && medians.count(100000))
    targets.Record("start-up at 100,000 over 20,000", medians.at(100000) / medians.at(20000), 2.5, "x");
  targets.Print();
  return 0;
}

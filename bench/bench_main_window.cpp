// The main window on a catalogue of 20,000 securities: from the start-up to the window
// shown, and refilling the securities list for a search, the list's deferred layout and
// repaint included.
#include "bench_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/app.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "store/market_generator.h"

namespace {

// The generated securities and those of one-letter symbols.
constexpr int kListed = 20000 + 3;

// The application's stores in the run's data folder, filled once.
void OpenMarket() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  Quorvant::App::Get().Event_Open();
  Quorvant::MarketSpec spec;
  spec.exchanges = 4;
  spec.securitiesPerExchange = 5000;
  spec.bars = 5;
  Quorvant::DataDriver& store = *Quorvant::App::Get().DataDriver();
  if (!Quorvant::GenerateMarket(store, spec)) std::abort();
  // Generated symbols have three or four letters: a few of one letter, for the search
  // of one letter to find.
  store.BeginTransaction();
  for (int64_t i = 0; i < 3; ++i)
    store.AddSecurity(900000 + i, 1, QStringLiteral("Single %1").arg(i), QStringLiteral("A"),
                      QStringLiteral("NEX:A%1").arg(i));
  if (!store.Commit()) std::abort();
}

void StartUpToMainWindowShown(benchmark::State& state) {
  OpenMarket();
  for (auto _ : state) {
    Quorvant::App::Get().Event_Open();
    Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
    QCoreApplication::processEvents();
    state.PauseTiming();
    if (window->SecurityList()->Count() != kListed) state.SkipWithError("not every security listed");
    delete window;
    state.ResumeTiming();
  }
}
BENCHMARK(StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

void RefillForSearch(benchmark::State& state, const char* text) {
  OpenMarket();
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
  if (filter.isEmpty()) {
    BenchSupport::Targets::Get().Record("refill of the empty search, 20,000 securities",
                                        timer.MedianSeconds() * 1e3, 15.0, "ms");
  }
  delete window;
}
BENCHMARK_CAPTURE(RefillForSearch, one_letter, "A")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, three_letters, "Nor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, empty, "")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The store's share of the refill of all securities.
static void StoreListingOfAll(benchmark::State& state) {
  OpenMarket();
  for (auto _ : state) benchmark::DoNotOptimize(Quorvant::App::Get().DataDriver()->ListSecurities(QString(), 0));
}
BENCHMARK(StoreListingOfAll)->Unit(benchmark::kMillisecond);
QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

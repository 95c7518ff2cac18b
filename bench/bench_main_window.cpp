// The main window on a catalogue of 20,000 securities: from the start-up to the window
// shown, and refilling the securities list for a search.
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
  if (!Quorvant::GenerateMarket(*Quorvant::App::Get().DataDriver(), spec)) std::abort();
}

void StartUpToMainWindowShown(benchmark::State& state) {
  OpenMarket();
  for (auto _ : state) {
    Quorvant::App::Get().Event_Open();
    Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
    QCoreApplication::processEvents();
    state.PauseTiming();
    if (window->SecurityList()->Count() != 20000) state.SkipWithError("not every security listed");
    delete window;
    state.ResumeTiming();
  }
}
BENCHMARK(StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

void RefillForSearch(benchmark::State& state, const char* text) {
  OpenMarket();
  Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
  const QString filter = QString::fromLatin1(text);
  for (auto _ : state) {
    window->DisplaySecurities(filter);
    benchmark::DoNotOptimize(window->SecurityList()->Count());
  }
  state.counters["rows"] = window->SecurityList()->Count();
  delete window;
}
BENCHMARK_CAPTURE(RefillForSearch, one_letter, "A")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, three_letters, "Nor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefillForSearch, empty, "")->Unit(benchmark::kMillisecond);

}  // namespace

// The store's share of the refill of all securities.
static void StoreListingOfAll(benchmark::State& state) {
  OpenMarket();
  for (auto _ : state) benchmark::DoNotOptimize(Quorvant::App::Get().DataDriver()->ListSecurities(QString(), 0));
}
BENCHMARK(StoreListingOfAll)->Unit(benchmark::kMillisecond);
QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

// Speed of the Voderov Izavar run through its window, offscreen, against the headless
// engine over the same securities, both on one worker per hardware thread, measured side
// by side in one run (each round runs both, the first of them swapped every round; the
// ratio is the median of the rounds'):
// one market of 5,000 securities x 1,000 daily bars (the newest bar today, one security
// in ten with three daily trendlines and one weekly), built once in the run's data
// folder. The window ticks the five exchanges, runs through its scan host (the progress
// bar set per security and drawn by the event loop), saves the report and fills the
// table. Beside it: the table filled from a 5,000-row report, sorted by a column and
// painted a screenful at a time, the saving of a run's pair, and the collection of the
// data groups' securities for watchlists of growing size; the Swing Moves list filled
// from a 5,000-row report and sorted by a number column; Spotlight's two alert lists
// filled from a 5,000-alert report, and laid out again at each resize without a refill.
#include "bench_main.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/number_format.h"
#include "scan/data_groups.h"
#include "scan/scan_history.h"
#include "scan/voderov_izavar.h"
#include "platform/number_format.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/scanner_lists.h"
#include "scan/windows/window_spotlight.h"
#include "scan/windows/window_swing_moves.h"
#include "scan/windows/window_voderov_izavar.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/market_generator.h"
#include "store/watchlist.h"
#include "voderov_report.h"

namespace {

using Platform::Json;
using Quorvant::App;

constexpr int kExchanges = 5;
constexpr int kPerExchange = 1000;

// The application's stores in the run's data folder, filled once.
void OpenMarket() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  App::Get().Event_Open();
  const QDate today = Platform::Clock::Today();
  Quorvant::MarketSpec spec;
  spec.seed = 2028;
  spec.exchanges = kExchanges;
  spec.securitiesPerExchange = kPerExchange;
  spec.bars = 1000;
  spec.lastDate = today.year() * 10000 + today.month() * 100 + today.day();
  if (!Quorvant::GenerateMarket(*App::Get().DataDriver(), spec) ||
      !Quorvant::GenerateTrendlines(*App::Get().DB(), spec, 10)) {
    std::fprintf(stderr, "Cannot build the market\n");
    std::exit(1);
  }
}

// Every security of the market, exchange after exchange, as the window collects them.
const Json& MarketList() {
  static const Json list = [] {
    Json all = Json::array();
    for (const auto& exchange : App::Get().DataDriver()->ListExchanges())
      for (auto& item : App::Get().DataDriver()->ListSecurities(QString(), exchange["exchangeid"]))
        all.push_back(std::move(item));
    return all;
  }();
  return list;
}

// Counts the paints of a widget.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

template <class Scanner = Quorvant::WindowVoderovIzavar>
Scanner* ShownWindow() {
  auto* window = Scanner::Get(nullptr);
  window->show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  return window;
}

// The showing of a saved report (show: the set-up, the list emptied and filled), timed
// each round, then "<< Back"; the mean is recorded against the target of that name.
template <class Scanner>
void TimeShowings(benchmark::State& state, Scanner* window, const std::function<void()>& show,
                  const std::string& target) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    show();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    state.PauseTiming();
    if (window->Results()->Count() != state.range(0)) state.SkipWithError("rows missing");
    window->cmdBack()->click();
    state.ResumeTiming();
  }
  BenchSupport::Targets::Get().Record(target, total / static_cast<double>(state.iterations()) * 1000, 100, "ms");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ClearHistory() {
  QDir folder(App::Get().AEHistoryFolder());
  for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
}

void BM_ScanWindowRunAgainstTheEngine(benchmark::State& state) {
  OpenMarket();
  Quorvant::WindowVoderovIzavar* window = ShownWindow();
  auto* groups = window->DataGroups();
  for (int row = 0; row < groups->Count(); ++row) groups->SetTicked(row, true);
  auto* paints = new PaintCount(window->progAnalysis());
  BenchSupport::PairTimer pair;
  Quorvant::HeadlessScanHost host;
  size_t rows = 0;
  for (auto _ : state) {
    ClearHistory();
    pair.Round(
        [&] {
          window->cmdAnalyse()->click();
          rows = static_cast<size_t>(window->Results()->Count());
          window->cmdBack()->click();
        },
        [&] {
          App::Get().Analyzing() = true;
          const Quorvant::ScanSources sources(*App::Get().DataDriver(), *App::Get().DB(), App::Get().Settings());
          auto result = Quorvant::AnalyseMarket(sources, host, MarketList(), 1, 4000000, 110, 220, 440, 880, 200);
          App::Get().Analyzing() = false;
          benchmark::DoNotOptimize(result);
        });
    state.SetIterationTime(pair.LastA());
  }
  const double ratio = pair.MedianRatio();
  state.counters["x_engine"] = ratio;
  state.counters["window_ms"] = pair.MedianA() * 1000;
  state.counters["engine_ms"] = pair.MedianB() * 1000;
  state.counters["report_rows"] = static_cast<double>(rows);
  state.counters["bar_paints_per_run"] = static_cast<double>(paints->paints) / static_cast<double>(state.iterations());
  BenchSupport::Targets::Get().Record("Voderov Izavar run: window / headless engine", ratio, 1.3, "x");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ScanWindowRunAgainstTheEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A report of n rows, each as the engine writes one.
Json Report(int n) { return BenchSupport::VoderovReport(n); }

void BM_ScanWindowFillTable(benchmark::State& state) {
  OpenMarket();
  Quorvant::WindowVoderovIzavar* window = ShownWindow();
  const Json report = Report(static_cast<int>(state.range(0)));
  TimeShowings(state, window, [&] { window->AnalyzeMarket(&report); }, "Table filled from a 5,000-row report");
}
BENCHMARK(BM_ScanWindowFillTable)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A report of n rows whose values and signals vary from row to row.
Json VariedReport(int n) {
  Json report = Report(n);
  const char* tags[3] = {"u", "d", "-"};
  for (int i = 0; i < n; ++i) {
    Json& item = report[static_cast<size_t>(i)];
    const unsigned mix = static_cast<unsigned>(i) * 2654435761u;
    item["trendfactor"] = static_cast<double>(mix % 20000) / 100.0 - 100.0;
    item["persday"] = static_cast<double>(mix % 1300) / 100.0 - 6.5;
    item["volumeclose"] = 1000000 + mix % 9000000;
    item["rqc1signal"] = tags[mix % 3];
    item["rqc2signal"] = tags[(mix >> 3) % 3];
    item["ema8"] = static_cast<int>(mix % 3) - 1;
    item["frmabreak"] = static_cast<int>((mix >> 5) % 3) - 1;
    item["macdbreak"] = static_cast<int>((mix >> 7) % 3) - 1;
  }
  return report;
}

// A header click on a 5,000-row table: the sort by a column's keys, made at the fill,
// and the view laid out and painted again. Each round sorts the other way, so every sort moves rows.
// Beside it, once: the same order found by reading the cell texts at every comparison.
void BM_ScanWindowSortTable(benchmark::State& state) {
  OpenMarket();
  Quorvant::WindowVoderovIzavar* window = ShownWindow();
  const int column = static_cast<int>(state.range(0));
  const Json report = VariedReport(5000);
  window->AnalyzeMarket(&report);
  QTreeView* list = window->lstSecurities();
  double total = 0;
  bool ascending = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QCoreApplication::processEvents();  // the view laid out and painted again
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    ascending = !ascending;
  }
  const double ms = total / static_cast<double>(state.iterations()) * 1000;
  if (window->Results()->ColumnSortKey(column) == Quorvant::ScanResultModel::SortKey::Number) {
    std::vector<QString> texts;
    for (int row = 0; row < window->Results()->Count(); ++row) texts.push_back(window->Results()->CellText(row, column));
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    const auto start = std::chrono::steady_clock::now();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return Platform::ParseNumber(texts[static_cast<size_t>(a)]) < Platform::ParseNumber(texts[static_cast<size_t>(b)]);
    });
    state.counters["texts_read_per_comparison_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000;
  }
  state.counters["sort_ms"] = ms;
  const std::string name = "Sort of 5,000 rows by " + window->Results()->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                                                          .toString()
                                                          .toStdString();
  BenchSupport::Targets::Get().Record(name, ms, 50, "ms");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// Trend (numbers), Signal (tags), Security (texts).
BENCHMARK(BM_ScanWindowSortTable)->Arg(7)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Screenfuls of the 5,000-row table painted, scrolled a page further each time: the
// bands read from the rows' items, the arrows drawn from the pictures scaled once.
void BM_ScanWindowPaintScreenful(benchmark::State& state) {
  OpenMarket();
  Quorvant::WindowVoderovIzavar* window = ShownWindow();
  const Json report = VariedReport(5000);
  window->AnalyzeMarket(&report);
  QTreeView* list = window->lstSecurities();
  QScrollBar* bar = list->verticalScrollBar();
  QPixmap canvas(list->viewport()->size());
  int rowsPainted = 0;
  for (auto _ : state) {
    list->viewport()->render(&canvas);
    state.PauseTiming();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 2));
    rowsPainted = bottom.isValid() && top.isValid() ? bottom.row() - top.row() + 1 : 0;
    bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
    state.ResumeTiming();
  }
  state.counters["rows_per_screen"] = rowsPainted;
  state.counters["arrow_scalings"] = window->Cells()->Scalings();
  // Six pictures at one row height: each scaled once in the whole run.
  BenchSupport::Targets::Get().Record("Arrow pictures scaled while painting screenfuls",
                                      window->Cells()->Scalings(), 6, "");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ScanWindowPaintScreenful)->Unit(benchmark::kMillisecond)->Iterations(200);

// The saving of a run's pair (the report of 5,000 rows, written whole and synced to the
// disk by WholeFile::WritePair), the part of the window's run that waits on the disk.
void BM_ScanWindowSaveReport(benchmark::State& state) {
  OpenMarket();
  const Json report = Report(5000);
  QDateTime runTime = QDateTime::currentDateTime();
  for (auto _ : state) {
    Quorvant::SaveScanReport(App::Get().AEHistoryFolder(), runTime, report, {"CMX", "HBX"}, {".aer", ", "});
    runTime = runTime.addSecs(1);
  }
  ClearHistory();
}
BENCHMARK(BM_ScanWindowSaveReport)->Unit(benchmark::kMillisecond)->Iterations(10);

// Five exchanges and a watchlist of n entries that repeat the exchanges' securities.
void BM_ScanWindowDataGroups(benchmark::State& state) {
  OpenMarket();
  auto watchlist = std::make_shared<Quorvant::Watchlist>();
  watchlist->Name = "Everything";
  for (int64_t i = 0; i < state.range(0); ++i) watchlist->Securities.emplace_back(1 + i % (kExchanges * kPerExchange), 0);
  Json checks = Json::object();
  auto groups = Quorvant::ListDataGroups(*App::Get().DataDriver(), {watchlist}, checks);
  for (auto& group : groups) group.ticked = true;
  for (auto _ : state) {
    auto selection = Quorvant::CollectDataGroups(groups, checks, *App::Get().DataDriver());
    benchmark::DoNotOptimize(selection);
  }
  state.SetComplexityN(state.range(0) + kExchanges * kPerExchange);
}
BENCHMARK(BM_ScanWindowDataGroups)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A Swing Moves report of n rows: four percentages that differ from row to row.
Json SwingReport(int n) {
  Json report = Json::array();
  for (int i = 0; i < n; ++i) {
    report.push_back(Json{{"symbol", "XSE:S" + std::to_string(i)}, {"title", "Security " + std::to_string(i)},
                          {"securityid", i + 1}, {"close", 10.0 + i % 300}, {"volumeclose", 5e6},
                          {"bullup", (i * 7919 % 5000) / 37.0}, {"bulldown", -(i * 104729 % 5000) / 41.0},
                          {"bearup", (i * 31 % 977) / 13.0}, {"beardown", -(i % 613) / 7.0}});
  }
  return report;
}

void BM_SwingMovesFillList(benchmark::State& state) {
  OpenMarket();
  auto* window = ShownWindow<Quorvant::WindowSwingMoves>();
  const Json report = SwingReport(static_cast<int>(state.range(0)));
  TimeShowings(state, window, [&] { window->AnalyzeMarketSwings(0, &report); },
               "Swing Moves list filled from a 5,000-row report");
}
BENCHMARK(BM_SwingMovesFillList)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A sort of the shown list by a number column, as a header click asks it, each round in
// the other direction (the first round sorts rows in the report's order).
void BM_SwingMovesSortByNumber(benchmark::State& state) {
  OpenMarket();
  auto* window = ShownWindow<Quorvant::WindowSwingMoves>();
  const Json report = SwingReport(static_cast<int>(state.range(0)));
  window->AnalyzeMarketSwings(0, &report);
  QTreeView* list = window->lstSecurities();
  Qt::SortOrder order = Qt::AscendingOrder;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list->sortByColumn(3, order);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  }
  // The last sort's order, read back from the texts.
  const auto* results = window->Results();
  const Qt::SortOrder last = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  for (int row = 1; row < results->Count(); ++row) {
    const double above = Platform::ParseNumber(results->CellText(row - 1, 3));
    const double below = Platform::ParseNumber(results->CellText(row, 3));
    if (last == Qt::AscendingOrder ? above > below : above < below) {
      state.SkipWithError("rows not sorted");
      break;
    }
  }
  if (results->Count() != state.range(0)) state.SkipWithError("rows missing");
  BenchSupport::Targets::Get().Record("Swing Moves list of 5,000 rows sorted by a number column",
                                      total / static_cast<double>(state.iterations()) * 1000, 50, "ms");
  window->cmdBack()->click();
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SwingMovesSortByNumber)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A Spotlight report of n alerts, half of them positive, half negative, with varied trend
// factors, triggers and power flags.
Json SpotlightReport(int n) {
  const char* triggers[4] = {"RQC1 FR P1 GAP", "RQC2 EB", "MACD P2", "GAP"};
  Json report = {{"posalerts", Json::array()}, {"negalerts", Json::array()}};
  for (int i = 0; i < n; ++i) {
    const bool positive = i % 2 == 0;
    const unsigned mix = static_cast<unsigned>(i) * 2654435761u;
    const std::string tokens = triggers[mix % 4];
    report[positive ? "posalerts" : "negalerts"].push_back(
        Json{{"symbol", "XSE:S" + std::to_string(i)}, {"title", "Security " + std::to_string(i)},
             {"securityid", i + 1}, {"trendfactor", static_cast<double>(mix % 20000) / 100.0 - 100.0},
             {"postriggers", positive ? tokens : ""}, {"negtriggers", positive ? "" : tokens},
             {"pospower", positive && tokens.find("P1") != std::string::npos},
             {"negpower", !positive && tokens.find("P1") != std::string::npos},
             {"pospower2", positive && tokens.find("P2") != std::string::npos},
             {"negpower2", !positive && tokens.find("P2") != std::string::npos}});
  }
  return report;
}

int SpotlightRows(const Quorvant::WindowSpotlight* window) {
  return window->PositiveResults()->Count() + window->NegativeResults()->Count();
}

// Both alert lists filled from a report of 5,000 alerts (the showing of a saved report:
// the set-up, the lists emptied and filled), then "<< Back".
void BM_SpotlightFillLists(benchmark::State& state) {
  OpenMarket();
  auto* window = ShownWindow<Quorvant::WindowSpotlight>();
  const Json report = SpotlightReport(static_cast<int>(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->AnalyzeMarket(&report);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    state.PauseTiming();
    if (SpotlightRows(window) != state.range(0)) state.SkipWithError("rows missing");
    window->cmdBack()->click();
    state.ResumeTiming();
  }
  BenchSupport::Targets::Get().Record("Spotlight lists filled from a 5,000-alert report",
                                      total / static_cast<double>(state.iterations()) * 1000, 100, "ms");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SpotlightFillLists)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The results page of 5,000 alerts resized, narrow and wide in turn, laid out and painted
// again each time: the lists share the width anew and no row is removed or added.
void BM_SpotlightResize(benchmark::State& state) {
  OpenMarket();
  auto* window = ShownWindow<Quorvant::WindowSpotlight>();
  const Json report = SpotlightReport(5000);
  window->AnalyzeMarket(&report);
  QCoreApplication::processEvents();
  int refills = 0;
  for (Quorvant::ScanResultModel* model : {window->PositiveResults(), window->NegativeResults()}) {
    QObject::connect(model, &QAbstractItemModel::rowsInserted, window, [&refills] { ++refills; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, window, [&refills] { ++refills; });
    QObject::connect(model, &QAbstractItemModel::modelReset, window, [&refills] { ++refills; });
  }
  bool wide = true;
  bool shared = true;
  for (auto _ : state) {
    const int width = wide ? 1400 : 700;
    window->resize(width, 500);
    QCoreApplication::processEvents();  // laid out and painted again
    shared = shared && window->lstPositive()->width() == (width - 60) / 2 &&
             window->lstNegative()->x() == 40 + (width - 60) / 2;
    wide = !wide;
  }
  if (!shared) state.SkipWithError("the lists do not share the width");
  if (SpotlightRows(window) != 5000) state.SkipWithError("rows missing");
  state.counters["refills"] = refills;
  BenchSupport::Targets::Get().Record("Spotlight lists refilled by a resize", refills, 0, "");
  window->cmdBack()->click();
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SpotlightResize)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

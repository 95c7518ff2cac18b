// Inputs of hostile size, each timed where the window would wait on it: 250,000 gain
// rulers charted across a 10,000-bar series, 20,000 notes with a colour that is none (and
// one whose colour is 5 MB of text) painted and reported, a saved scanner report reopened
// from the history, with 5 MB row texts or with 100,000 and 200,000 rows (the latter near
// the most a report's bound admits), a security reply with a 5 MB name written, the main
// window opened on a catalogue holding such names, a template at its bound of undrawable
// overlays charted, the start with a template of far more panes than a template may hold,
// a drawing file of 100,000 unreadable elements written back and saved, and Save
// Securities Order on a watchlist of 120,000 rows. Each time is recorded against the one
// second the window may take.
#include "bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_core/price_pane_report.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"
#include "chart_repaint.h"
#include "random_walk_security.h"
#include "voderov_report.h"
#include "scan/scan_history.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/scanner_lists.h"
#include "scan/windows/voderov_izavar_table.h"
#include "scan/windows/window_voderov_izavar.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/drawing_items.h"
#include "store/json_read.h"
#include "store/market_generator.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "support/base/worst_shapes.h"
#include "update/catalogue_writer.h"

namespace {

using Platform::Json;

constexpr double kWindowBoundMs = 1000;


// Records the boxes shown instead of opening them.
class RecordingUi : public Platform::Ui {
 public:
  int Message(const Platform::MessageRequest& request) override {
    ++messages;
    characters += request.text.size();
    return request.defaultButton;
  }
  std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
  QString SaveFile(const Platform::SaveRequest&) override { return QString(); }
  bool OpenUrl(const QUrl&) override { return false; }
  int messages = 0;
  qsizetype characters = 0;
};

RecordingUi& InstalledUi() {
  static RecordingUi* ui = [] {
    auto owned = std::make_unique<RecordingUi>();
    RecordingUi* raw = owned.get();
    Platform::Ui::Install(std::move(owned));
    return raw;
  }();
  return *ui;
}

// A chart of the default panes over a 10,000-bar random walk, the newest 150 bars shown.
std::unique_ptr<QuorvantChart> Chart(const QString& title = QStringLiteral("Benchmark")) {
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
  security->Symbol = "BNCH";
  security->Title = title;
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  auto chart = std::make_unique<QuorvantChart>();
  chart->SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
  chart->SetSecurity(security);
  chart->SetZoomDays(150);
  return chart;
}

// Full repaints of the chart, each round with the events after it (where a box opens).
void TimeRepaints(benchmark::State& state, QuorvantChart& chart, const std::string& target) {
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] {
      BenchSupport::Repaint(chart, image);
      QCoreApplication::processEvents();
    }));
    benchmark::DoNotOptimize(image.constBits());
  }
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record(target, ms, kWindowBoundMs, "ms");
}

// 250,000 rulers over the whole series, one in 40 on the bars shown.
void BM_GainRulersCharted(benchmark::State& state) {
  auto chart = Chart();
  for (int i = 0; i < 250000; ++i) {
    auto ruler = std::make_shared<Quorvant::GainRulerItem>();
    const int64_t bar = i % 40 == 0 ? 9850 + i % 140 : (i * 7919) % 10000;
    ruler->Start = {bar, 50.0 + i % 97};
    ruler->End = {bar + 5, 55.0 + i % 89};
    chart->GainRulersDaily().push_back(ruler);
  }
  TimeRepaints(state, *chart, "250,000 gain rulers charted");
}
BENCHMARK(BM_GainRulersCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The bars shown by Chart(), with the lowest low and highest high among them: drawings
// placed within these lie on the price pane.
struct ShownBars {
  int64_t first = 9850, last = 9999;
  double low = 0, high = 0;
  ShownBars() {
    const Quorvant::Security s = BenchSupport::RandomWalkSecurity(10000);
    low = *std::min_element(s.Low.begin() + first, s.Low.end());
    high = *std::max_element(s.High.begin() + first, s.High.end());
  }
  // A price a fraction of the way up the shown range.
  double At(double fraction) const { return low + (high - low) * fraction; }
};

// The first paint of a fresh chart that add put its drawings on (charted), then a full
// repaint of it (repainted), each round on a new chart; each time held to its bound.
template <class Add>
void TimeChartedAndRepainted(benchmark::State& state, Add add, const std::string& what, double chartedBound,
                             double repaintedBound) {
  BenchSupport::RoundTimer charted, repainted;
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = Chart();
    add(*chart, round++);
    state.ResumeTiming();
    state.SetIterationTime(charted.Round([&] { BenchSupport::Repaint(*chart, image); }));
    state.PauseTiming();
    repainted.Round([&] { BenchSupport::Repaint(*chart, image); });
    benchmark::DoNotOptimize(image.constBits());
    chart.reset();
    state.ResumeTiming();
  }
  state.counters["charted_ms"] = charted.MedianSeconds() * 1e3;
  state.counters["repainted_ms"] = repainted.MedianSeconds() * 1e3;
  BenchSupport::Targets::Get().Record(what + " charted", charted.MedianSeconds() * 1e3, chartedBound, "ms");
  BenchSupport::Targets::Get().Record(what + " repainted", repainted.MedianSeconds() * 1e3, repaintedBound, "ms");
}

// 250,000 trendlines, every one with both points on the bars shown, in four colours, one
// pixel wide as the dialogs start.
void BM_VisibleTrendlinesCharted(benchmark::State& state) {
  const ShownBars shown;
  const char* colours[] = {"0000FF", "FF0000", "008000", "800080"};
  TimeChartedAndRepainted(
      state,
      [&](QuorvantChart& chart, int) {
        for (int i = 0; i < 250000; ++i) {
          auto line = std::make_shared<Quorvant::TrendlineItem>();
          const int64_t bar = shown.first + i % 140;
          line->Start = {bar, shown.At((i % 97) / 97.0)};
          line->End = {bar + 1 + i % 9, shown.At((i % 89) / 89.0)};
          line->Color = colours[i % 4];
          chart.TrendLinesDaily().push_back(line);
        }
      },
      "250,000 trendlines all visible", kWindowBoundMs, 300);
}
BENCHMARK(BM_VisibleTrendlinesCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 250,000 gain rulers, every one on the bars shown.
void BM_VisibleGainRulersCharted(benchmark::State& state) {
  const ShownBars shown;
  TimeChartedAndRepainted(
      state,
      [&](QuorvantChart& chart, int) {
        for (int i = 0; i < 250000; ++i) {
          auto ruler = std::make_shared<Quorvant::GainRulerItem>();
          const int64_t bar = shown.first + i % 140;
          ruler->Start = {bar, shown.At((i % 97) / 97.0)};
          ruler->End = {bar + 5, shown.At((i % 89) / 89.0)};
          chart.GainRulersDaily().push_back(ruler);
        }
      },
      "250,000 gain rulers all visible", kWindowBoundMs, kWindowBoundMs);
}
BENCHMARK(BM_VisibleGainRulersCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A note on a bar shown, its first line naming the round so that no round finds the text
// laid out by another.
std::shared_ptr<Quorvant::NoteItem> NoteOnShownBars(const ShownBars& shown, const QString& text) {
  auto note = std::make_shared<Quorvant::NoteItem>();
  note->Pos = {shown.first + 20, shown.At(0.8)};
  note->Text = text;
  return note;
}

// A note of 1,000,000 lines (6 MB) against one of a word: the huge note charted and
// repainted, and its repaint against the short note's, side by side.
void BM_MillionLineNoteCharted(benchmark::State& state) {
  const ShownBars shown;
  QString lines;
  lines.reserve(6'000'000);
  for (int i = 0; i < 1'000'000; ++i) lines += QStringLiteral("%1\n").arg(i % 100000, 5, 10, QLatin1Char('0'));
  lines.chop(1);
  TimeChartedAndRepainted(
      state,
      [&](QuorvantChart& chart, int round) {
        chart.NotesDaily().push_back(NoteOnShownBars(shown, QStringLiteral("round %1\n").arg(round) + lines));
      },
      "Note of 1,000,000 lines", kWindowBoundMs / 10, kWindowBoundMs / 10);
  auto huge = Chart(), brief = Chart();
  huge->NotesDaily().push_back(NoteOnShownBars(shown, lines));
  brief->NotesDaily().push_back(NoteOnShownBars(shown, QStringLiteral("Breakout")));
  QImage a(1600, 1000, QImage::Format_ARGB32_Premultiplied), b(a.size(), a.format());
  BenchSupport::PairTimer timer;
  for (int i = 0; i < 15; ++i)
    timer.Round([&] { BenchSupport::Repaint(*huge, a); }, [&] { BenchSupport::Repaint(*brief, b); });
  state.counters["repaint_ratio"] = timer.MedianRatio();
  BenchSupport::Targets::Get().Record("Note of 1,000,000 lines repainted / a one-word note", timer.MedianRatio(), 1.5,
                                      "x");
}
BENCHMARK(BM_MillionLineNoteCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A note of one line of 1,000,000 characters against one of a word, repainted side by side.
void BM_MegabyteLineNoteRepainted(benchmark::State& state) {
  const ShownBars shown;
  auto huge = Chart(), brief = Chart();
  huge->NotesDaily().push_back(NoteOnShownBars(shown, QString(1'000'000, QLatin1Char('W'))));
  brief->NotesDaily().push_back(NoteOnShownBars(shown, QStringLiteral("Breakout")));
  QImage a(1600, 1000, QImage::Format_ARGB32_Premultiplied), b(a.size(), a.format());
  BenchSupport::PairTimer timer;
  for (auto _ : state) {
    timer.Round([&] { BenchSupport::Repaint(*huge, a); }, [&] { BenchSupport::Repaint(*brief, b); });
    state.SetIterationTime(timer.LastA());
  }
  state.counters["repaint_ratio"] = timer.MedianRatio();
  BenchSupport::Targets::Get().Record("Note of a 1,000,000-character line repainted / a one-word note",
                                      timer.MedianRatio(), 1.5, "x");
}
BENCHMARK(BM_MegabyteLineNoteRepainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// 20,000 notes with the colour "zz" and one with 5 MB of text for its colour: the paint and
// the one message about them, after the first paint only counted.
void BM_MalformedNotesReported(benchmark::State& state) {
  RecordingUi& ui = InstalledUi();
  auto chart = Chart();
  auto huge = std::make_shared<Quorvant::NoteItem>();
  huge->Pos = {9990, 100};
  huge->Color = QString(5'000'000, QLatin1Char('q'));
  chart->NotesDaily().push_back(huge);
  for (int i = 0; i < 20000; ++i) {
    auto note = std::make_shared<Quorvant::NoteItem>();
    note->Pos = {9850 + i % 150, 100};
    note->Color = "zz";
    chart->NotesDaily().push_back(note);
  }
  Quorvant::PricePaneReport::ForChart().Clear();
  ui.messages = 0;
  ui.characters = 0;
  TimeRepaints(state, *chart, "20,000 malformed notes painted and reported");
  state.counters["messages"] = ui.messages;
  state.counters["message_characters"] = static_cast<double>(ui.characters);
}
BENCHMARK(BM_MalformedNotesReported)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A template at its bound whose overlays are all empty texts, none an overlay that can
// be drawn, charted: every paint passes over each of them, and the first tells them.
void BM_TemplateOfUndrawableOverlaysCharted(benchmark::State& state) {
  RecordingUi& ui = InstalledUi();
  auto chart = Chart();
  const Json text = Quorvant::JsonRead::ParseJson(TestSupport::TemplateOfEmptyOverlays(Quorvant::WholeFile::kTemplateBound));
  chart->SetIndicators(std::make_shared<Json>(text["indicators"]));
  Quorvant::PricePaneReport::ForChart().Clear();
  ui.messages = 0;
  ui.characters = 0;
  TimeRepaints(state, *chart, "Template of " + std::to_string(text["indicators"].size()) + " undrawable overlays charted");
  state.counters["overlays"] = static_cast<double>(text["indicators"].size());
  state.counters["messages"] = ui.messages;
}
BENCHMARK(BM_TemplateOfUndrawableOverlaysCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A security whose name is 5 MB of text charted: the header and the read-out show it cut.
void BM_LongSecurityNameCharted(benchmark::State& state) {
  auto chart = Chart(QString(5'000'000, QLatin1Char('N')));
  TimeRepaints(state, *chart, "Security with a 5 MB name charted");
}
BENCHMARK(BM_LongSecurityNameCharted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A report as the Voderov Izavar engine writes one, of n rows, with texts of a length.
Json Report(int n, size_t textLength) {
  Json report = BenchSupport::VoderovReport(n);
  if (textLength == 0) return report;
  for (Json& item : report) {
    item["symbol"] = std::string(textLength, 'S');
    item["title"] = std::string(textLength, 'T');
    item["hlstatus"] = std::string(textLength, 'H');
  }
  return report;
}

// The application's stores in the run's data folder, opened once.
void OpenStores() {
  static bool opened = false;
  if (!opened) Quorvant::App::Get().Event_Open();
  opened = true;
  InstalledUi();
}

// The report saved in the history and reopened by "View", the rows shown and painted.
void TimeReopening(benchmark::State& state, const Json& report, const std::string& target) {
  OpenStores();
  const QString folder = Quorvant::App::Get().AEHistoryFolder();
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  Quorvant::SaveScanReport(folder, QDateTime::currentDateTime(), report, {QString(1'000'000, QLatin1Char('E'))},
                           {".aer", ", "});
  auto* window = Quorvant::WindowVoderovIzavar::Get(nullptr);
  window->show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const QString path = window->History()->RowAt(0).entry.reportPath;
  const Quorvant::ScanReportLayout layout = Quorvant::NewExpertTableFill()->Layout();
  BenchSupport::RoundTimer timer, parse;
  for (auto _ : state) {
    state.PauseTiming();
    // The file read and parsed as "View" reads it, keeping the table's members, no row made.
    parse.Round([&] { Quorvant::ReadScanReport(path, layout, [](size_t) { return [](size_t, Json&&) {}; }); });
    state.ResumeTiming();
    window->lstHistory()->selectionModel()->select(window->lstHistory()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    state.SetIterationTime(timer.Round([&] {
      window->cmdView()->click();
      QCoreApplication::processEvents();  // the rows laid out and painted
    }));
    state.PauseTiming();
    if (window->Results()->Count() != static_cast<int>(report.size())) state.SkipWithError("rows missing");
    window->cmdBack()->click();
    state.ResumeTiming();
  }
  const double ms = timer.MedianSeconds() * 1e3;
  const double readMs = parse.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  state.counters["file_mb"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
  state.counters["read_and_parse_ms"] = readMs;
  BenchSupport::Targets::Get().Record(target, ms, kWindowBoundMs, "ms");
  BenchSupport::Targets::Get().Record(target + ", beyond the file's parse", ms - readMs, kWindowBoundMs / 4, "ms");
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QDir(folder).removeRecursively();
}

void BM_ReportWithLongTextsReopened(benchmark::State& state) {
  TimeReopening(state, Report(1, 5'000'000), "Saved report with 5 MB row texts reopened");
}
BENCHMARK(BM_ReportWithLongTextsReopened)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReportOf100000RowsReopened(benchmark::State& state) {
  TimeReopening(state, Report(100000, 0), "Saved report of 100,000 rows reopened");
}
BENCHMARK(BM_ReportOf100000RowsReopened)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A run over 200,000 securities, twice the market the start is measured at.
void BM_ReportOf200000RowsReopened(benchmark::State& state) {
  TimeReopening(state, Report(200000, 0), "Saved report of 200,000 rows reopened");
}
BENCHMARK(BM_ReportOf200000RowsReopened)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A drawing file of n notes, each followed by an element that is no note.
QByteArray NotesAmongUnreadableElements(int n) {
  QByteArray old = "[";
  for (int i = 0; i < n; ++i) {
    old += R"({"type":"note","pos":{"x":)" + QByteArray::number(i) + R"(,"y":1.5},"text":"a","color":"000000"},)";
    old += R"({"type":"note","kept":)" + QByteArray::number(i) + "},";
  }
  old.back() = ']';
  return old;
}

// Such a file written back as the chart saves it: the list merged with the old text, every
// such element put back at its place. Linear in n. Five rounds a size, so that the target
// is the median of five and not of the one or two rounds a long case would get.
void BM_DrawingFileWrittenOverUnreadableElements(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QByteArray old = NotesAmongUnreadableElements(n);
  Quorvant::NoteList list;
  Quorvant::ReadDrawingList(old, list);
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] {
      if (Quorvant::DrawingListText(list, old).size() != old.size()) state.SkipWithError("not written back whole");
    }));
  }
  state.SetComplexityN(n);
  state.counters["file_mb"] = static_cast<double>(old.size()) / 1e6;
  if (n == 100000)
    BenchSupport::Targets::Get().Record("Drawing file of 100,000 notes and 100,000 unreadable elements written",
                                        timer.MedianSeconds() * 1e3, kWindowBoundMs, "ms");
}
BENCHMARK(BM_DrawingFileWrittenOverUnreadableElements)
    ->UseManualTime()
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The whole save the window waits for when a note changes: the store reads the present
// file of 100,000 notes and 100,000 unreadable elements, merges and replaces it, and
// writes the other two periods' files.
void BM_DrawingFileSavedOverUnreadableElements(benchmark::State& state) {
  InstalledUi();
  const QByteArray old = NotesAmongUnreadableElements(100000);
  Quorvant::NoteList list;
  Quorvant::ReadDrawingList(old, list);
  const auto store = Quorvant::Database::InProductFolder();
  Quorvant::Security security;
  security.ID = 91;
  const QString path = store->DrawingFilePath(security, Quorvant::DrawingKind::Notes, Quorvant::DrawingPeriod::Day);
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size()) state.SkipWithError("no drawing file");
    file.close();
    state.ResumeTiming();
    state.SetIterationTime(timer.Round([&] {
      if (!store->SaveNotes(&security, list, {}, {})) state.SkipWithError("not saved");
    }));
    if (QFileInfo(path).size() != old.size()) state.SkipWithError("not written back whole");
  }
  BenchSupport::Targets::Get().Record("Drawing file of 100,000 notes and 100,000 unreadable elements saved",
                                      timer.MedianSeconds() * 1e3, kWindowBoundMs, "ms");
}
BENCHMARK(BM_DrawingFileSavedOverUnreadableElements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A reply of 1,000 securities, one of them with a 5 MB name and a 5 MB symbol, written to
// the catalogue: the two texts are stored cut.
void BM_SecurityReplyWithLongNamesWritten(benchmark::State& state) {
  OpenStores();
  Json rows = Json::array();
  for (int i = 0; i < 1000; ++i)
    rows.push_back(Json{{"securityid", 700000 + i}, {"exchangeid", 70}, {"securityname", "Security " + std::to_string(i)},
                        {"securitysymbol", "S" + std::to_string(i)}, {"fullsymbol", "LNG:S" + std::to_string(i)}});
  rows[0]["securityname"] = std::string(5'000'000, 'N');
  rows[0]["securitysymbol"] = std::string(5'000'000, 'S');
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] {
      const Quorvant::WriterResult result =
          Quorvant::CatalogueWriter::WriteSecurities(*Quorvant::App::Get().DataDriver(), 70, rows);
      if (!result.ok || result.cut != 2) state.SkipWithError("reply not written as cut");
    }));
  }
  // 10 MB of text in the reply: a tenth of a second per megabyte at most.
  BenchSupport::Targets::Get().Record("Security reply with a 5 MB name and symbol written", timer.MedianSeconds() * 1e3,
                                      1000, "ms");
}
BENCHMARK(BM_SecurityReplyWithLongNamesWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The main window opened on a catalogue of 2,000 securities and one exchange, one security
// and a watchlist whose names and symbols are 5 MB long, as an older catalogue may hold them.
void BM_MainWindowWithLongNamesShown(benchmark::State& state) {
  OpenStores();
  Quorvant::DataDriver& store = *Quorvant::App::Get().DataDriver();
  Quorvant::MarketSpec spec;
  spec.exchanges = 2;
  spec.securitiesPerExchange = 1000;
  spec.bars = 5;
  const QString huge(5'000'000, QLatin1Char('L'));
  store.BeginTransaction();
  store.AddExchange(71, huge, huge);
  store.AddSecurity(710000, 71, huge, huge, huge);
  if (!store.Commit() || !Quorvant::GenerateMarket(store, spec)) {
    state.SkipWithError("no catalogue");
    return;
  }
  Quorvant::Watchlist watchlist;
  watchlist.Name = huge;
  watchlist.Securities.emplace_back(710000, 0);
  watchlist.Save(QDir(Quorvant::App::Get().WatchlistFolder()).filePath(QStringLiteral("long.wl")));
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] {
      Quorvant::App::Get().Event_Open();
      Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
      window->show();
      QCoreApplication::processEvents();
    }));
    state.PauseTiming();
    delete Quorvant::WindowMain::Get();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  BenchSupport::Targets::Get().Record("Main window shown with 5 MB names in the catalogue", timer.MedianSeconds() * 1e3,
                                      kWindowBoundMs, "ms");
}
BENCHMARK(BM_MainWindowWithLongNamesShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The start with a template of many more panes than a template may hold, as many as its
// bound admits, in the templates folder: the template is set aside (and put back for the
// next round) and the start goes on.
void BM_StartWithATemplatePastThePaneLimit(benchmark::State& state) {
  OpenStores();
  const QByteArray text = TestSupport::RepeatedText(R"({"name":"Huge","layout":[)", R"({"chart":"rsi","height":1})", "]}",
                                                    Quorvant::WholeFile::kTemplateBound);
  const qsizetype panes = text.count("\"chart\"");
  const QString path = QDir(Quorvant::App::Get().TemplatesFolder()).filePath(QStringLiteral("huge.kvs"));
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(path + QStringLiteral(".bad"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) state.SkipWithError("no template");
    file.close();
    state.ResumeTiming();
    state.SetIterationTime(timer.Round([] { Quorvant::App::Get().Event_Open(); }));
    if (QFileInfo::exists(path)) state.SkipWithError("the template was not set aside");
  }
  state.counters["file_mb"] = static_cast<double>(text.size()) / 1e6;
  state.counters["panes"] = static_cast<double>(panes);
  BenchSupport::Targets::Get().Record("Start with a template of " + std::to_string(panes) + " panes (" +
                                          std::to_string(Quorvant::kMaxPanes) + " at most)",
                                      timer.MedianSeconds() * 1e3, kWindowBoundMs, "ms");
  QFile::remove(path + QStringLiteral(".bad"));
}
BENCHMARK(BM_StartWithATemplatePastThePaneLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A watchlist of 120,000 securities, all in the catalogue, saved and loaded; made once.
Quorvant::WatchlistPtr LargeWatchlist() {
  static Quorvant::WatchlistPtr loaded;
  static const QString kName = QStringLiteral("All 120,000");
  if (loaded) return loaded;
  OpenStores();
  constexpr int64_t kRows = 120000;
  constexpr int64_t kFirstId = 3'000'000;
  Quorvant::DataDriver& store = *Quorvant::App::Get().DataDriver();
  store.BeginTransaction();
  store.AddExchange(81, QStringLiteral("Order Exchange"), QStringLiteral("ORD"));
  for (int64_t i = 0; i < kRows; ++i)
    store.AddSecurity(kFirstId + i, 81, QStringLiteral("Order %1").arg(i), QStringLiteral("O%1").arg(i),
                      QStringLiteral("ORD:O%1").arg(i));
  if (!store.Commit()) return nullptr;
  Quorvant::Watchlist list;
  list.Name = kName;
  list.WatchlistID = 5;
  for (int64_t i = 0; i < kRows; ++i) list.Securities.emplace_back(kFirstId + i, i % 7);
  if (!list.Save(QDir(Quorvant::App::Get().WatchlistFolder()).filePath(QStringLiteral("order1.wl")))) return nullptr;
  Quorvant::App::Get().LoadWatchlists();
  for (const Quorvant::WatchlistPtr& w : Quorvant::App::Get().Watchlists())
    if (w->Name == kName) loaded = w;
  return loaded;
}

// A new main window with the watchlist on view, its client pointed at a closed local port
// and nothing on its way to the service: whether all its rows are listed.
bool ShowWatchlist(const Quorvant::WatchlistPtr& watchlist) {
  delete Quorvant::WindowMain::Get();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
  window->APISocket()->SetApiUrl(QStringLiteral("https://127.0.0.1:9/api/"));
  window->show();
  window->comWatchlists()->setCurrentIndex(window->comWatchlists()->findText(watchlist->Name, Qt::MatchExactly));
  QCoreApplication::processEvents();
  return window->SecurityList()->Count() == static_cast<int>(watchlist->Securities.size());
}

// Save Securities Order on the 120,000 rows, with the list as the file has it or with the
// file in the reverse order of the list: the entries matched to the rows, the file written
// and the whole watchlist sent to the service, and the events after it.
void SaveOrderOf120000Rows(benchmark::State& state, bool reversed) {
  const Quorvant::WatchlistPtr watchlist = LargeWatchlist();
  if (!watchlist) {
    state.SkipWithError("no watchlist");
    return;
  }
  const std::vector<Quorvant::WatchlistEntry> listed = watchlist->Securities;
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    watchlist->Securities = listed;
    if (!ShowWatchlist(watchlist)) state.SkipWithError("not every row listed");
    if (reversed) std::reverse(watchlist->Securities.begin(), watchlist->Securities.end());
    state.ResumeTiming();
    state.SetIterationTime(timer.Round([] {
      Quorvant::WindowMain::Get()->actionSaveSecuritiesOrder();
      QCoreApplication::processEvents();
    }));
    if (watchlist->Securities.size() != listed.size()) state.SkipWithError("entries lost");
  }
  watchlist->Securities = listed;
  BenchSupport::Targets::Get().Record(std::string("Save Securities Order of 120,000 rows, ") +
                                          (reversed ? "the file in the reverse order" : "the order unchanged"),
                                      timer.MedianSeconds() * 1e3, kWindowBoundMs, "ms");
}

void BM_SaveSecuritiesOrderUnchanged(benchmark::State& state) { SaveOrderOf120000Rows(state, false); }
BENCHMARK(BM_SaveSecuritiesOrderUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveSecuritiesOrderReversed(benchmark::State& state) { SaveOrderOf120000Rows(state, true); }
BENCHMARK(BM_SaveSecuritiesOrderReversed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

// The memory each kind of file of the data folder takes at its bound: one file of the
// largest size the reader admits, in the shape that costs it the most (the most, smallest
// values), read and shown in a child process of this benchmark: the start for an own
// file, a template and a watchlist, a chart for a drawing file and a price file, the
// scanner window for a saved report. Each row is the child's peak (VmHWM) above that of
// the same child without the file, recorded against 1 GB.
#include "bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <memory>
#include <string>

#include "app/app.h"
#include "chart/dialogs/template_popup.h"
#include "chart/quorvant_chart.h"
#include "chart_repaint.h"
#include "main/window_main.h"
#include "platform/ui.h"
#include "random_walk_security.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/scanner_lists.h"
#include "scan/windows/window_voderov_izavar.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/worst_shapes.h"
#include "support/view_newest_report.h"

namespace {

using Quorvant::WholeFile::kMiB;

constexpr double kMemoryBoundKiB = 1024 * 1024;
constexpr int64_t kSecurityId = 57;

// Answers every box with its default button.
class QuietUi : public Platform::Ui {
 public:
  int Message(const Platform::MessageRequest& request) override {
    Shown().append(request.title + QStringLiteral(": ") + request.text);
    return request.defaultButton;
  }
  // The boxes answered, title and text.
  static QStringList& Shown() {
    static QStringList shown;
    return shown;
  }
  std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
  QString SaveFile(const Platform::SaveRequest&) override { return QString(); }
  bool OpenUrl(const QUrl&) override { return false; }
};

void Start() {
  Platform::Ui::Install(std::make_unique<QuietUi>());
  Quorvant::App::Get().Event_Open();
}

void Settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The start and the main window shown: settings, layout, templates and watchlists read.
int StartChild() {
  Start();
  Quorvant::WindowMain::Get()->show();
  Settle();
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kStartChild("FileMemoryStart", &StartChild);

// A chart of security kSecurityId, painted: its bars from its price file when there is
// one (else a 10,000-bar walk), its notes and trendlines from the drawing store.
int ChartChild() {
  Start();
  Quorvant::AppContext& app = Quorvant::App::Get();
  Quorvant::SecurityPtr security = app.DataDriver()->Prices().GetSecurityPrices(kSecurityId, false, 0);
  if (security->Close.empty()) {
    security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
    security->ID = kSecurityId;
    security->CalculateHeikinAshi();
    security->CalculateRQC();
  }
  auto chart = std::make_unique<QuorvantChart>();
  chart->SetChartItems(Quorvant::CopyChartItems(*app.DefaultTemplate()));
  chart->SetSecurity(security);
  chart->SetZoomDays(150);
  Quorvant::NoteList notes[3];
  Quorvant::TrendlineList lines[3];
  app.DB()->LoadNotes(security.get(), notes[0], notes[1], notes[2]);
  app.DB()->LoadTrendlines(security.get(), lines[0], lines[1], lines[2]);
  chart->NotesDaily() = std::move(notes[0]);
  chart->TrendLinesDaily() = std::move(lines[0]);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  BenchSupport::Repaint(*chart, image);
  TestSupport::ReportLine("bars", QString::number(security->Close.size()));
  TestSupport::ReportLine("drawings", QString::number(chart->NotesDaily().size() + chart->TrendLinesDaily().size()));
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kChartChild("FileMemoryChart", &ChartChild);

// The main window shown, the template named "Big" chosen in its popup and a 10,000-bar
// walk charted under it and painted, with the boxes that opened after the paint. Each
// step's peak so far is reported as well.
int TemplateChild() {
  Start();
  Quorvant::WindowMain* window = Quorvant::WindowMain::Get();
  window->show();
  Settle();
  TestSupport::ReportLine("started", QString::number(TestSupport::PeakMemoryKiB()));
  const std::vector<int> rows = Quorvant::TemplatePopup::RowsNamed(window->comTemplate(), QStringLiteral("Big"));
  if (!rows.empty()) window->comTemplate()->setCurrentIndex(rows.front());
  Settle();
  TestSupport::ReportLine("chosen", QString::number(TestSupport::PeakMemoryKiB()));
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
  security->ID = kSecurityId;
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  QuorvantChart& chart = *window->chartMain();
  chart.SetSecurity(security);
  chart.SetZoomDays(150);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  BenchSupport::Repaint(chart, image);
  Settle();
  TestSupport::ReportLine("overlays", QString::number(chart.Indicators() ? chart.Indicators()->size() : 0));
  TestSupport::ReportLine("boxes", QString::number(QuietUi::Shown().size()));
  for (const QString& box : QuietUi::Shown()) TestSupport::ReportLine("box", box.left(300));
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kTemplateChild("FileMemoryTemplate", &TemplateChild);

// The Voderov Izavar window with its newest saved report reopened by "View".
int ReportChild() {
  Start();
  auto* window = Quorvant::WindowVoderovIzavar::Get(nullptr);
  TestSupport::ShowAndViewNewestReport(window);
  TestSupport::ReportLine("rows", QString::number(window->Results()->Count()));
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kReportChild("FileMemoryReport", &ReportChild);

// A path of this run's data folder as one relative to XDG_DATA_HOME, for the children's.
QString UnderDataHome(const QString& path) {
  return QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))).relativeFilePath(path);
}

Quorvant::Security ChartedSecurity() {
  Quorvant::Security security;
  security.ID = kSecurityId;
  return security;
}

// The child run without and with the file, the row recorded.
void MeasureRow(benchmark::State& state, const char* entry, const QString& path, const QByteArray& bytes,
                const std::string& what) {
  TestSupport::FileMemory memory;
  for (auto _ : state) memory = TestSupport::MeasureFileMemory(entry, UnderDataHome(path), bytes, 300000);
  if (!memory.ended) state.SkipWithError("a child did not end");
  state.counters["file_mb"] = static_cast<double>(bytes.size()) / kMiB;
  state.counters["peak_mb"] = static_cast<double>(memory.peakKiB) / 1024;
  state.counters["per_byte"] = memory.perByte;
  QStringList label;
  for (const QString& line : memory.lines)
    if (!line.startsWith("peak=")) label.append(line);
  state.SetLabel(label.join(QStringLiteral("; ")).toStdString());
  const std::string size = std::to_string(bytes.size() / kMiB) + " MB";
  BenchSupport::Targets::Get().Record(what + " (" + size + "), peak", static_cast<double>(memory.peakKiB),
                                      kMemoryBoundKiB, "kB");
}

void OpenStores() {
  static bool opened = false;
  if (!opened) Start();
  opened = true;
}

QString ProductFile(const QString& name) { return QDir(Quorvant::App::Get().ProductFolder()).filePath(name); }

void BM_SettingsAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryStart", ProductFile("settings.dat"),
             TestSupport::ArrayOfEmptyTexts(Quorvant::WholeFile::kOwnFileBound), "settings.dat of empty texts");
}
BENCHMARK(BM_SettingsAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SettingsOfMembersAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryStart", ProductFile("settings.dat"),
             TestSupport::ObjectOfTinyMembers(Quorvant::WholeFile::kOwnFileBound), "settings.dat of tiny members");
}
BENCHMARK(BM_SettingsOfMembersAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TemplateAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryTemplate", QDir(Quorvant::App::Get().TemplatesFolder()).filePath("big.kvs"),
             TestSupport::TemplateOfEmptyOverlays(Quorvant::WholeFile::kTemplateBound),
             "Template of empty overlays, chosen and charted");
}
BENCHMARK(BM_TemplateAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WatchlistAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryStart", QDir(Quorvant::App::Get().WatchlistFolder()).filePath("big1.wl"),
             TestSupport::WatchlistOfSmallestEntries(Quorvant::WholeFile::kWatchlistBound), "Watchlist of one-member entries");
}
BENCHMARK(BM_WatchlistAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NotesAtTheirBound(benchmark::State& state) {
  OpenStores();
  const QString path = Quorvant::App::Get().DB()->DrawingFilePath(ChartedSecurity(), Quorvant::DrawingKind::Notes,
                                                                   Quorvant::DrawingPeriod::Day);
  MeasureRow(state, "FileMemoryChart", path, TestSupport::DrawingFileOfNotes(Quorvant::WholeFile::kDrawingBound),
             "Drawing file of notes");
}
BENCHMARK(BM_NotesAtTheirBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TrendlinesAtTheirBound(benchmark::State& state) {
  OpenStores();
  const QString path = Quorvant::App::Get().DB()->DrawingFilePath(
      ChartedSecurity(), Quorvant::DrawingKind::Trendlines, Quorvant::DrawingPeriod::Day);
  MeasureRow(state, "FileMemoryChart", path, TestSupport::DrawingFileOfTrendlines(Quorvant::WholeFile::kDrawingBound),
             "Drawing file of trendlines");
}
BENCHMARK(BM_TrendlinesAtTheirBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReportAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryReport", QDir(Quorvant::App::Get().AEHistoryFolder()).filePath("20240102030405.aer"),
             TestSupport::ArrayOfEmptyTexts(Quorvant::WholeFile::kReportBound), "Scan report of empty texts");
}
BENCHMARK(BM_ReportAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

// The rows that cost the table the most per byte: the fewest bytes that make a row.
void BM_ReportOfSmallestRowsAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryReport", QDir(Quorvant::App::Get().AEHistoryFolder()).filePath("20240102030405.aer"),
             TestSupport::VoderovReportOfSmallestRows(Quorvant::WholeFile::kReportBound),
             "Scan report of the smallest rows");
}
BENCHMARK(BM_ReportOfSmallestRowsAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PriceFileAtItsBound(benchmark::State& state) {
  OpenStores();
  MeasureRow(state, "FileMemoryChart", Quorvant::App::Get().DataDriver()->Prices().PriceFilePath(kSecurityId),
             TestSupport::PriceFileOfBars(Quorvant::WholeFile::kPriceFileBound), "Price file");
}
BENCHMARK(BM_PriceFileAtItsBound)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks' main, or a child entry's when this program runs as one.
int main(int argc, char** argv) {
  Platform::TuneAllocator();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const QByteArray child = qgetenv(TestSupport::kChildVariable);
  if (!child.isEmpty()) {
    TestSupport::LimitAddressSpace();
    QApplication app(argc, argv);
    return TestSupport::RunChildEntry(child.toStdString());
  }
  QTemporaryDir dataHome;
  setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  return BenchSupport::RunBenchmarks(argc, argv);
}

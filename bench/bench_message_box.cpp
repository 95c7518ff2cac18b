// A message box from its request to its text's first paint, then closed: a File Permission
// Error box of the longest path the system opens, a 5 MB reply cut as the program cuts it,
// and the longest texts a box lays out (5 MB, without a break, given as text and as
// explanation: the box cuts each as a text view does). Each one line without a break
// opportunity, laid out in time that grows with the square of its length.
#include "bench_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTextEdit>
#include <climits>

#include "kit/widget_ui.h"
#include "platform/display_text.h"

namespace {

Platform::MessageRequest Request(int64_t kind) {
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Stop;
  if (kind == 0) {
    QString path = QStringLiteral("/home/ann");
    while (path.size() < PATH_MAX - 12) path += QStringLiteral("/Quorvant.d");
    r.title = QStringLiteral("File Permission Error");
    r.text = QStringLiteral("Please make sure you have write permissions on the following file:\n") + path;
  } else if (kind == 1) {
    r.title = QStringLiteral("Sign In Error");
    r.text = Platform::CutForBox(QString(5'000'000, QLatin1Char('m')));
  } else {
    r.title = QStringLiteral("Sign In Error");
    r.text = QString(5'000'000, QLatin1Char('m'));
    r.explanation = QString(5'000'000, QLatin1Char('e'));
  }
  return r;
}

void BM_MessageBoxShown(benchmark::State& state) {
  static const char* const kKinds[] = {"the longest path", "a 5 MB reply cut for a box",
                                       "5 MB text and explanation without a break"};
  const Platform::MessageRequest request = Request(state.range(0));
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    std::unique_ptr<QMessageBox> box;
    state.SetIterationTime(timer.Round([&] {
      box = Quorvant::WidgetUi::BuildMessageBox(request);
      auto* text = box->findChild<QTextEdit*>(QStringLiteral("boxText"));
      if (!text) std::abort();
      box->show();
      QCoreApplication::processEvents();
      text->viewport()->repaint();
    }));
    box->close();
    box.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record(std::string("message box of ") + kKinds[state.range(0)] + ", shown", ms, 500,
                                      "ms");
}
BENCHMARK(BM_MessageBoxShown)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

// The announcement window with 3,000,000 characters of the data service, on one line, in
// short lines and as links: from the text set to the window shown and painted, then closed
// with OK. Laid out whole, the one line held the window for minutes.
#include "bench_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTextEdit>

#include "windows/window_announcement.h"

namespace {

// Counts the paints of a widget, so that the round waits for the field's first paint.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// One round: the text set, the window shown and its field painted (timed), then OK.
double ShowAndClose(BenchSupport::RoundTimer& timer, const QString& message) {
  Quorvant::WindowAnnouncement* window = Quorvant::WindowAnnouncement::Get();
  PaintCounter counter;
  window->txtMessage()->viewport()->installEventFilter(&counter);
  window->SetAnnouncementId(1);
  const double seconds = timer.Round([&] {
    window->SetMessage(message);
    window->show();
    while (counter.paints == 0) QCoreApplication::processEvents();
  });
  window->txtMessage()->viewport()->removeEventFilter(&counter);
  window->cmdOK()->click();
  if (!window->IsClosed()) std::abort();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return seconds;
}

// The texts, by the benchmark's argument: 0 one line of 3,000,000 characters, 1 300,000
// short lines, 2 one line of links of one character each, 3,000,000 characters of markup.
QString Announcement(int64_t kind) {
  if (kind == 0) return QString(3'000'000, QLatin1Char('x'));
  QString text;
  const QString piece = kind == 1 ? QStringLiteral("ab\n") : QStringLiteral("[url=http://a.b/c]d[/url]");
  while (text.size() < 3'000'000 - piece.size() + 1) text += piece;
  return text;
}

void BM_AnnouncementShown(benchmark::State& state) {
  static const char* const kKinds[] = {"3,000,000 characters on one line", "300,000 short lines",
                                       "links of one character"};
  const QString message = Announcement(state.range(0));
  BenchSupport::RoundTimer timer;
  for (auto _ : state) state.SetIterationTime(ShowAndClose(timer, message));
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record(std::string("announcement of ") + kKinds[state.range(0)] + ", shown", ms, 500,
                                      "ms");
}
BENCHMARK(BM_AnnouncementShown)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)

#pragma once
// Paint passes of a chart onto a recording surface, and the pane lists they lay out.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_fixture.h"
#include "core/series_test_support.h"

namespace ChartTestSupport {

// A random walk of bars on weekdays from first on ("TST", "Test"), volumes varying, with
// Heikin-Ashi and RQC worked out; next takes the day after the last bar.
inline Quorvant::SecurityPtr WalkingSecurity(size_t bars, uint64_t seed, QDate first, QDate* next = nullptr) {
  const TestSupport::Bars walk = TestSupport::RandomWalk(bars, seed);
  auto security = std::make_shared<Quorvant::Security>();
  security->ID = 7;
  security->Symbol = "TST";
  security->Title = "Test";
  QDate day = first;
  for (size_t i = 0; i < walk.close.size(); ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    security->AddDayRecord(static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()), walk.open[i],
                           walk.high[i], walk.low[i], walk.close[i], 1000 + static_cast<double>((i * 7919) % 5000));
    day = day.addDays(1);
  }
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  if (next) *next = day;
  return security;
}

class PaintTest : public ChartTest {
 protected:
  // One pass through the paint handler onto a surface of width x height that records.
  std::unique_ptr<Quorvant::Graphics> Paint(double width, double height) {
    auto g = std::make_unique<Quorvant::Graphics>(width, height);
    chart.canChart_Paint(chart.canChart(), *g, {});
    return g;
  }

  static std::vector<Quorvant::DrawOp> OpsOf(const Quorvant::Graphics& g, Quorvant::DrawOp::Kind kind) {
    std::vector<Quorvant::DrawOp> ops;
    for (const auto& op : g.Recorded())
      if (op.kind == kind) ops.push_back(op);
    return ops;
  }

  void SetPanes(const std::vector<std::pair<std::string, double>>& panes) {
    auto items = std::make_shared<Quorvant::ChartItemList>();
    for (const auto& [type, share] : panes)
      items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, share}));
    chart.SetChartItems(items);
  }

  // A width measured the way the pass measures it, in the named font.
  static double Measured(const QString& text, const QString& font, double size) {
    Quorvant::Graphics m(1, 1);
    m.SetFontName(font);
    m.SetFontSize(size);
    return m.TextWidth(text);
  }
};

}  // namespace ChartTestSupport

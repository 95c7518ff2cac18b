#pragma once
// Paint passes of a chart onto a recording surface, and the pane lists they lay out.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_fixture.h"

namespace ChartTestSupport {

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

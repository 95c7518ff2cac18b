#pragma once
// Pointer tests: a chart with a flat security, laid out by a paint.

#include <QCoreApplication>
#include <QScrollBar>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_canvas.h"
#include "chart_core/flat_security.h"
#include "chart_fixture.h"
#include "platform/settings.h"
#include "support/base/scripted_ui.h"

namespace ChartTestSupport {

class PointerTest : public ChartTest {
 protected:
  void TearDown() override {
    Platform::Settings::Get().Remove("devmode");
    ChartTest::TearDown();
  }

 public:  // for the tables' per-row steps

  // The flat security (chart_core/flat_security.h).
  static Quorvant::SecurityPtr FlatSecurity(int bars, int64_t id = 11) { return ChartTestSupport::FlatSecurity(bars, id); }

  // The panes, top to bottom, charted over a flat security of 300 bars; each pane's share
  // from shares, or equal shares without them.
  void Show(const std::vector<std::string>& panes, int64_t id = 11, int bars = 300,
            const std::vector<double>& shares = {}) {
    auto items = std::make_shared<Quorvant::ChartItemList>();
    for (size_t i = 0; i < panes.size(); ++i) {
      const double share = shares.empty() ? 1.0 / static_cast<double>(panes.size()) : shares.at(i);
      items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{panes[i], share}));
    }
    chart.SetChartItems(items);
    Chart(FlatSecurity(bars, id));
    // The calculation's deferred reports, if any, pass here.
    QCoreApplication::processEvents();
    ui->messages.clear();
  }

  // The chart resized so that its canvas is width x height, the scroll bar at its start and
  // the chart rendered: bars 0 to ZoomDays() - 1 laid out by the canvas's paint, with the
  // bands and dividers of that canvas.
  void PaintFromFirstBar(int width, int height) {
    chart.resize(width + chart.width() - chart.canChart()->width(), height + chart.height() - chart.canChart()->height());
    chart.scrollDays()->setValue(0);
    chart.grab();
    ASSERT_EQ(chart.canChart()->size(), QSize(width, height));
    ASSERT_EQ(chart.View().startIndex, 0);
  }

  Quorvant::ChartLayout& Layout() { return *chart.View().layout; }

  // Series k of pane p replaced by a copy with value at every bar.
  void Fill(size_t pane, size_t k, double value) {
    auto& sequence = Layout().Data.at(pane)->Sequence;
    const size_t bars = chart.View().period->Close.size();
    sequence.at(k) = std::make_shared<const Quorvant::Series>(bars, value);
  }

  // Series k of pane p replaced by a copy whose element at bar is value.
  void Set(size_t pane, size_t k, int64_t bar, double value) {
    auto& element = Layout().Data.at(pane)->Sequence.at(k);
    auto copy = std::make_shared<Quorvant::Series>(*element);
    copy->at(static_cast<size_t>(bar)) = value;
    element = std::move(copy);
  }

  static void DevMode(bool on) { Platform::Settings::Get().Set("devmode", on); }

  // The middle row of the first candlestick pane.
  int64_t PriceRow() { return (Layout().CandlesticksY1() + Layout().CandlesticksY2()) / 2; }

  // A pointer at the middle of bar's column.
  int64_t XOf(int64_t bar) {
    const double width = chart.View().dayWidth;
    return static_cast<int64_t>((static_cast<double>(bar - chart.View().startIndex) + 0.5) * width);
  }

  TestSupport::ScopedScriptedUi ui;
};

}  // namespace ChartTestSupport

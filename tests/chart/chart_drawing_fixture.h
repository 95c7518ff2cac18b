#pragma once
// Drawing editing tests: the three price panes and an indicator pane over a flat security,
// laid out by a paint of a canvas whose height and pane shares give every price pane the
// prices 0 to 256 on 256 rows: one row a price unit, and every row's price and every
// distance exact in binary. Presses, drags and releases go to the handlers directly, or
// through the canvas as Qt delivers them.

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_canvas.h"
#include "chart_pointer_fixture.h"
#include "drawing_items_fixture.h"

namespace ChartTestSupport {

// A price pane of the fixture: its band and the pane flags a hit in it sets.
struct PricePaneRows {
  const char* name;
  int pane;  // its place in the layout
  int64_t top, bottom;
  bool heikinAshi, trendCandles;
  // The row of a price: the bottom row is 0, the top row 256.
  int64_t Row(double price) const { return bottom - static_cast<int64_t>(price); }
};

// The canvas of the fixture: below the header and above the timeline, 1024 rows are left
// to the panes' shares once the three gaps of 15 rows between the four panes are taken.
constexpr int kEditCanvasWidth = 800;
constexpr int kEditCanvasHeight = 1154;

// The shares of 1024 rows, all exact in binary: 256 rows a price pane, 100 for rsi.
inline const std::vector<double>& FixtureShares() {
  static const std::vector<double> shares = {0.25, 0.25, 0.25, 100.0 / 1024};
  return shares;
}

inline const std::vector<PricePaneRows>& FixturePricePanes() {
  static const std::vector<PricePaneRows> panes = {{"candlesticks", 0, 40, 296, false, false},
                                                   {"heikinashi", 1, 311, 567, true, false},
                                                   {"trendcandles", 2, 582, 838, false, true}};
  return panes;
}
// The rsi pane's band below them.
constexpr std::pair<int64_t, int64_t> kRsiBand = {853, 953};
// The dividers between the four panes, half-way across each gap.
inline const std::vector<int64_t>& FixtureDividers() {
  static const std::vector<int64_t> dividers = {303, 574, 845};
  return dividers;
}

class DrawingEditTest : public PointerTest {
 protected:
  void TearDown() override {
    Platform::Settings::Get().Remove("lasttline");
    Platform::Settings::Get().Remove("lastgruler");
    PointerTest::TearDown();
  }

 public:  // for the tables' per-row steps
  using ChartTest::chart;

  // Candlesticks, Heikin-Ashi, trend candles and rsi over the bands above, the dividers
  // between them; bars 0..149 across the canvas. The highs are 256 and the lows 0 in both
  // price ranges. Daily, or weekly over 150 weeks.
  void PricePanes(int64_t id = 11, bool weekly = false) {
    chart.comPeriod()->setCurrentIndex(weekly ? 1 : 0);
    Show({"candlesticks", "heikinashi", "trendcandles", "rsi"}, id, weekly ? 750 : 300, FixtureShares());
    PaintFromFirstBar(kEditCanvasWidth, kEditCanvasHeight);
    ASSERT_EQ(chart.View().endIndex, 149);
    for (const PricePaneRows& p : FixturePricePanes())
      ASSERT_EQ(Band(static_cast<size_t>(p.pane)), std::make_pair(p.top, p.bottom)) << p.name;
    ASSERT_EQ(Band(3), kRsiBand);
    ASSERT_EQ(chart.View().dividers, FixtureDividers());
    for (size_t pane : {0, 1}) {
      Fill(pane, 1, 256);
      Fill(pane, 2, 0);
    }
  }

  // The price pane's range over the shown bars made flat at 100 (trend candles share the
  // candlesticks' range).
  void FlatRange(const PricePaneRows& p) {
    const size_t pane = p.heikinAshi ? 1 : 0;
    Fill(pane, 1, 100);
    Fill(pane, 2, 100);
  }

  // Pane i's band as the last paint laid it out.
  std::pair<int64_t, int64_t> Band(size_t pane) { return {Layout().Y1.at(pane), Layout().Y2.at(pane)}; }

  bool Press(int64_t x, int64_t y) { return chart.canChart_MouseDown(chart.canChart(), x, y); }
  void Drag(int64_t x, int64_t y) { chart.canChart_MouseDrag(chart.canChart(), x, y); }
  void Release(int64_t x, int64_t y) { chart.canChart_MouseUp(chart.canChart(), x, y); }

  // A mouse event sent to the canvas, as the window system delivers it.
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
    QWidget* canvas = chart.canChart();
    QMouseEvent event(type, QPointF(x, y), canvas->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
  }
  // A right-click through the canvas: press and release.
  void RightClick(int x, int y) {
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, x, y);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, x, y);
  }

  // The pane flags: Heikin-Ashi, trend candles.
  std::pair<bool, bool> Flags() { return {chart.SelectedPane().heikinAshi, chart.SelectedPane().trendCandles}; }
  std::vector<int64_t> Indexes() {
    return {chart.SelectedTrendlineIndex(), chart.SelectedGainRulerIndex(),
            chart.SelectedNoteIndex()};
  }
  int64_t Requests() { return chart.RepaintRequests(); }
};

}  // namespace ChartTestSupport

/*
 * Paints charts onto a recording surface and checks the geometry the pass leaves in the view: pane
 * bands and dividers, the visible bar range, the width per bar and the label column. A test charts
 * a security, sets panes or zoom, calls Paint, and only then reads chart.View(), since it is the
 * paint that lays the values out. Where the drawing itself matters, the recorded operations are
 * compared with that geometry, told apart by kind and colour.
 */
#include <QScrollBar>
#include <cmath>
#include <vector>

#include "chart_paint_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

// At height 600 the bands run from row 40 to 555 with 15 rows between neighbours. Three panes
// share 515 - 30 = 485 rows: a half gives 242 (40 to 282), a quarter 121 (297 to 418). A divider
// lies 7 rows below the band above it, so 282 gives 289.
TEST_F(PaintTest, PaneStackBandsAndDividers) {
  Chart(MakeSecurity(300));
  SetPanes({{"candlesticks", 0.5}, {"rsi", 0.25}, {"volume", 0.25}});
  const auto g = Paint(800, 600);
  const auto& layout = chart.View().layout;
  EXPECT_EQ(layout->Y1, (std::vector<int64_t>{40, 297, 433}));
  EXPECT_EQ(layout->Y2, (std::vector<int64_t>{282, 418, 554}));
  EXPECT_EQ(chart.View().dividers, (std::vector<int64_t>{289, 425}));
  std::vector<QRectF> dividers;
  // Panes draw lines of their own, so the grey picks out the dividers. Each is recorded half a
  // pixel below its stored row, and its rectangle has no height because it holds the line's two
  // end points.
  for (const auto& op : OpsOf(*g, DrawOp::Line))
    if (op.color == QColor(0x777777)) dividers.push_back(op.rect);
  ASSERT_EQ(dividers.size(), 2u);
  EXPECT_EQ(dividers[0], QRectF(QPointF(0, 289.5), QPointF(800, 289.5)));
  EXPECT_EQ(dividers[1], QRectF(QPointF(0, 425.5), QPointF(800, 425.5)));
}

TEST_F(PaintTest, PaneStackEdges) {
  Chart(MakeSecurity(300));
  // An unknown kind still takes its share, so its bands equal those of three known panes. Shares
  // are not scaled to a sum of one: two panes of share 1 get 500 rows each, and the second ends at
  // 1055, below the canvas.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, double>> panes;
    std::vector<int64_t> top, bottom, dividers;
  } cases[] = {
      {"no panes", {}, {}, {}, {}},
      {"one pane", {{"rsi", 1}}, {40}, {555}, {}},
      {"unknown kind in the middle", {{"rsi", 0.5}, {"nosuchpane", 0.25}, {"macd", 0.25}},
       {40, 297, 433}, {282, 418, 554}, {289, 425}},
      {"kind in other letter case", {{"RSI", 0.5}, {"Volume", 0.5}}, {40, 305}, {290, 555}, {297}},
      {"shares above one", {{"rsi", 1}, {"rsi", 1}}, {40, 555}, {540, 1055}, {547}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPanes(c.panes);
    Paint(800, 600);
    EXPECT_EQ(chart.View().layout->Y1, c.top);
    EXPECT_EQ(chart.View().layout->Y2, c.bottom);
    EXPECT_EQ(chart.View().dividers, c.dividers);
  }
}

TEST_F(PaintTest, VisibleBarsFromZoomAndScrollBar) {
  struct Case {
    const char* name;
    int bars;
    int64_t zoom;
    int scroll;
    int64_t start, end;
  } cases[] = {
      {"fewer bars than the zoom", 40, 150, 0, 0, 39},
      {"scrolled to 850", 1000, 150, 850, 850, 999},
      {"scrolled past the usual maximum", 1000, 150, 900, 900, 999},
      {"position past the newest bar", 100, 50, 120, 50, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Chart(MakeSecurity(c.bars));
    chart.SetZoomDays(c.zoom);
    // A scroll bar clamps its value to its maximum, so the maximum is raised first; otherwise 900
    // could not be set with 1000 bars and a zoom of 150. From 900 only 100 bars remain, while
    // position 120 of 100 bars falls back to the last 50.
    chart.scrollDays()->setMaximum(1000);
    chart.scrollDays()->setValue(c.scroll);
    Paint(1000, 600);
    EXPECT_EQ(chart.View().startIndex, c.start);
    EXPECT_EQ(chart.View().endIndex, c.end);
    // The bars share the graph width less 2% of the canvas, here 20 pixels, divided by the bars
    // shown and not by the zoom: 40 in the first case, not 150.
    const double graphWidth = chart.View().graphWidth;
    EXPECT_DOUBLE_EQ(chart.View().dayWidth,
                     (graphWidth - 0.02 * 1000) / static_cast<double>(c.end - c.start + 1));
  }
}

TEST_F(PaintTest, LabelColumnFitsTheLongerOfPriceAndVolume) {
  // 1000 bars: highest high 1010 and lowest low 9 (no decimals), volume 1000: four
  // characters, so the column is five widths of "A" in the header font.
  Chart(MakeSecurity(1000));
  Paint(1000, 600);
  const auto scaleWidth = static_cast<int64_t>(5 * Measured("A", "Courier New", 16));
  EXPECT_DOUBLE_EQ(chart.View().graphWidth, 1000.0 - 20 - static_cast<double>(scaleWidth));
  // A narrow range takes two decimals: "12.00" has five characters.
  auto flat = MakeSecurity(2);
  // With no volume to label, the price alone decides the column: five characters and one more make
  // six widths, cut to whole pixels.
  flat->MaxPrice = 12;
  flat->MinPrice = 11;
  flat->MaxVolume = 0;
  Chart(flat);
  Paint(1000, 600);
  const auto narrow = static_cast<int64_t>(6 * Measured("A", "Courier New", 16));
  EXPECT_DOUBLE_EQ(chart.View().graphWidth, 1000.0 - 20 - static_cast<double>(narrow));
}

// Every visible bar of a 10,000-day security keeps a volume bar and a histogram column in
// its pixel column, from a few bars to all of them, in each period.
TEST_F(PaintTest, VolumeBarsAndHistogramColumnsShowAtEveryZoom) {
  Chart(MakeSecurity(10000));
  SetPanes({{"candlesticks", 0.5}, {"volume", 0.25}, {"macd", 0.25}});
  const auto histogramColor = [](const QColor& c) {
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    // The mask drops the alpha byte, so only red, green and blue are compared. The volume green
    // 0x00CC00 is close to the histogram's 0x00C800 but must not count as it.
    return rgb == 0x960000 || rgb == 0xC80000 || rgb == 0x00C800 || rgb == 0x009600;
  };
  for (int period : {0, 1, 2}) {
    chart.SetPeriodRow(period);
    for (int64_t zoom : {10, 60, 200, 430, 1000, 2500, 10000}) {
      chart.SetZoomDays(zoom);
      const auto g = Paint(1100, 700);
      const int64_t start = chart.View().startIndex, end = chart.View().endIndex;
      const double dayWidth = chart.View().dayWidth;
      SCOPED_TRACE(testing::Message() << "period " << period << ", zoom " << zoom << ": " << end - start + 1
                                      << " bars, " << dayWidth << " pixels each");
      // The bar positions below are turned into unsigned indexes, which a negative width would
      // make invalid.
      ASSERT_GT(dayWidth, 0);
      std::vector<bool> volume(1100), histogram(1100);
      for (const DrawOp& op : OpsOf(*g, DrawOp::FillRect)) {
        std::vector<bool>* columns = (op.color.rgb() & 0xFFFFFF) == 0x00CC00 ? &volume
                                     : histogramColor(op.color)               ? &histogram
                                                                              : nullptr;
        if (!columns) continue;
        EXPECT_GE(op.rect.width(), 1);
        // The pixel columns the rectangle reaches into.
        for (auto x = static_cast<int64_t>(std::floor(op.rect.left())); static_cast<double>(x) < op.rect.right(); ++x)
          if (x >= 0 && x < 1100) (*columns)[static_cast<size_t>(x)] = true;
      }
      const auto& layout = chart.View().layout;
      const Quorvant::Series& values = layout->Data[2]->GetArray(2);
      int64_t missingVolume = 0, missingHistogram = 0;
      for (int64_t bar = start; bar <= end; ++bar) {
        // When bars are narrower than a pixel, several fall into one column, and a rectangle from
        // any of them marks it.
        const auto x = static_cast<size_t>(static_cast<double>(bar - start) * dayWidth + 1);
        missingVolume += volume[x] ? 0 : 1;
        // The first bar and bars without a histogram value are not expected to have a column.
        if (bar >= 1 && values[static_cast<size_t>(bar)] > Quorvant::NoValue) missingHistogram += histogram[x] ? 0 : 1;
      }
      EXPECT_EQ(missingVolume, 0);
      EXPECT_EQ(missingHistogram, 0);
    }
  }
}

// The candles, lines and heat strip at every zoom: pixel for pixel as drawn
// bar by bar while a bar has a pixel column or more, and from the extremes of each
// column's bars when several bars share a column.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "chart_core/price_mapping.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"
#include "core/series_test_support.h"

using namespace ChartTestSupport;

namespace {

using Walk = TestSupport::Bars;

Walk MakeWalk(size_t count) { return TestSupport::RandomWalk(count, 11); }

// A candle as the candle panes drew each before they drew them by layer.
void ReferenceCandle(Graphics& g, const Quorvant::PriceMapping& m, int64_t bar, double open, double high, double low,
                     double close) {
  const double left = m.CandleLeft(bar), top = m.Y(std::max(open, close));
  const double length = std::fabs(open - close) * m.scale;
  g.SetColor(0x000000);
  g.DrawLine(left + m.half, m.Y(high), left + m.half, m.Y(low));
  if (!(m.bodyWidth > 0)) return;
  g.SetColor(open > close ? 0xDD0000 : 0x00DD00);
  g.FillRect(left, top, m.bodyWidth, length);
  g.SetColor(0x000000);
  if (length <= 1) {
    g.FillRect(left, top, m.bodyWidth, 1);
  } else {
    g.DrawRect(left, top, m.bodyWidth, length);
  }
}

class WideZoomTest : public ChartPlotTest {};

}  // namespace

TEST_F(WideZoomTest, CandlesAtAPixelOrMoreAreDrawnAsBarByBar) {
  const Walk w = MakeWalk(400);
  const double lowest = *std::min_element(w.low.begin(), w.low.end());
  const double highest = *std::max_element(w.high.begin(), w.high.end());
  for (double dayWidth : {1.0, 1.7, 2.5, 3.3, 6.4, 10.0, 17.25}) {
    SCOPED_TRACE(dayWidth);
    const auto visible = static_cast<int64_t>(std::min(399.0, 1500 / dayWidth));
    View(400 - 1 - visible, 399, dayWidth, 1520);
    const QImage drawn = Render(1600, 300, [&](Graphics& g) {
      Plots::plotCandlesticks(g, view, {}, 60, lowest, highest, w.open, w.high, w.low, w.close);
    });
    const QImage reference = Render(1600, 300, [&](Graphics& g) {
      const auto m = Quorvant::PriceMapping::Make(view.startIndex, view.endIndex, dayWidth, lowest, highest, 300);
      g.SetAntiAlias(false);
      for (int64_t bar = view.startIndex; bar <= view.endIndex; ++bar) {
        const auto i = static_cast<size_t>(bar);
        ReferenceCandle(g, m, bar, w.open[i], w.high[i], w.low[i], w.close[i]);
      }
    });
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixel(x, y) != reference.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY << ": " << std::hex
                            << (firstX >= 0 ? drawn.pixel(firstX, firstY) : 0) << " instead of "
                            << (firstX >= 0 ? reference.pixel(firstX, firstY) : 0);

  }
}

// 10,000 bars over 1,500 pixels: each column holds six or seven bars, and its wick runs
// from the highest high to the lowest low among them.
TEST_F(WideZoomTest, EachColumnShowsTheExtremesOfItsBars) {
  const Walk w = MakeWalk(10000);
  const double dayWidth = 1500.0 / 10000;
  View(0, 9999, dayWidth, 1520);
  const double lowest = *std::min_element(w.low.begin(), w.low.end());
  const double highest = *std::max_element(w.high.begin(), w.high.end());
  const QImage image = Render(1600, 400, [&](Graphics& g) {
    Plots::plotCandlesticks(g, view, {}, 60, lowest, highest, w.open, w.high, w.low, w.close);
  });
  const auto m = Quorvant::PriceMapping::Make(0, 9999, dayWidth, lowest, highest, 400);
  // The bars of each column, by the left edge their candles share.
  struct Column {
    double top = 1e300, bottom = -1e300;
  };
  std::map<int64_t, Column> columns;
  for (int64_t bar = 0; bar < 10000; ++bar) {
    Column& c = columns[static_cast<int64_t>(m.CandleLeft(bar))];
    c.top = std::min(c.top, m.Y(w.high[static_cast<size_t>(bar)]));
    c.bottom = std::max(c.bottom, m.Y(w.low[static_cast<size_t>(bar)]));
  }
  ASSERT_GT(columns.size(), 1400u);
  int checked = 0;
  for (const auto& [left, c] : columns) {
    // The wick lies half a pixel left of the left edge: in the column before it.
    const int x = static_cast<int>(left) - 1;
    if (x < 0 || x >= image.width()) continue;
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
      if (PixelAt(image, x, y) == 0x000000u) {
        if (first < 0) first = y;
        last = y;
      }
    }
    SCOPED_TRACE(testing::Message() << "column " << x);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first, c.top, 1.0);
    EXPECT_NEAR(last, c.bottom, 1.0);
    for (int y = first; y <= last; ++y) ASSERT_EQ(PixelAt(image, x, y), 0x000000u) << "row " << y;
    ++checked;
  }
  EXPECT_GT(checked, 1400);
}

// Lines and the heat strip at the widest zoom: each column covers its bars' values, and
// a heat column shows the colour of the last bar that began before its centre.
TEST_F(WideZoomTest, LinesReachTheirExtremesAndHeatShowsTheLastBar) {
  const Walk w = MakeWalk(10000);
  Series values(10000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 50 + 45 * std::sin(0.05 * static_cast<double>(i)) * std::cos(0.0031 * i);
  const double dayWidth = 1500.0 / 10000;
  View(0, 9999, dayWidth, 1520);
  const QImage line = Render(1600, 200, [&](Graphics& g) { Run(Plots::plotLine, g, 0x0000CC, 2, values, 0, 0.0, 2.0); });
  std::map<int64_t, std::pair<double, double>> spans;
  for (int64_t bar = 1; bar < 10000; ++bar) {
    const double x = static_cast<double>(bar) * dayWidth + 1;
    auto [it, added] = spans.try_emplace(Quorvant::PanePaint::PixelOf(x), 1e300, -1e300);
    it->second.first = std::min(it->second.first, 200 - values[static_cast<size_t>(bar)] * 2);
    it->second.second = std::max(it->second.second, 200 - values[static_cast<size_t>(bar)] * 2);
  }
  for (const auto& [x, span] : spans) {
    if (x >= 1600) continue;
    SCOPED_TRACE(testing::Message() << "column " << x);
    for (int y = static_cast<int>(std::ceil(span.first)); y < static_cast<int>(span.second); ++y)
      ASSERT_EQ(PixelAt(line, static_cast<int>(x), y), 0x0000CCu) << "row " << y;
  }

  Series rqc(10000);
  for (size_t i = 0; i < rqc.size(); ++i) rqc[i] = 50 + 50 * std::sin(0.013 * static_cast<double>(i));
  const QImage heat = Render(1600, 60, [&](Graphics& g) {
    Run(Plots::plotRQC, g, 0, QStringLiteral("RQC1"), rqc, Series(rqc.size(), 20), Series(rqc.size(), 80));
  });
  for (int x = 0; x < 1500; x += 7) {
    SCOPED_TRACE(testing::Message() << "column " << x);
    int64_t last = 1;
    while (last + 1 < 10000 && static_cast<double>(last + 1) * dayWidth < x + 0.5) ++last;
    EXPECT_EQ(PixelAt(heat, x, 50), Quorvant::PanePaint::HeatColor(rqc[static_cast<size_t>(last)]));
  }
}

// The heat strip with a slot of a pixel or more: pixel for pixel the cells drawn one by
// one, oldest first, on a pane clip away from the canvas origin; slots on whole pixels,
// on fractions of them, and with cell edges on pixel centres. A column whose centre lies
// on a cell edge or within 1/64 of a pixel of one may differ: the painter snaps the
// edges of its fill to that grid and decides such a centre by its own rounding.
TEST_F(WideZoomTest, HeatAtAPixelOrMoreIsAsDrawnCellByCell) {
  Series rqc(400);
  for (size_t i = 0; i < rqc.size(); ++i) rqc[i] = 50 + 50 * std::sin(0.37 * static_cast<double>(i));
  rqc[0] = Quorvant::NoValue;
  for (double dayWidth : {1.0, 1.03, 1.25, 1.5, 2.0, 2.37, 3.3, 7.9, 16.125, 40.0}) {
    for (int64_t start : {int64_t{0}, int64_t{37}}) {
      SCOPED_TRACE(testing::Message() << "slot " << dayWidth << ", first bar " << start);
      const int64_t end = std::min<int64_t>(399, start + static_cast<int64_t>(1500 / dayWidth));
      View(start, end, dayWidth, 1520);
      const QImage drawn = Render(1600, 80, [&](Graphics& g) { Run(Plots::plotHeat, *g.Clip(3, 13, 1560, 47), rqc); });
      const QImage reference = Render(1600, 80, [&](Graphics& canvas) {
        const auto g = canvas.Clip(3, 13, 1560, 47);
        for (int64_t bar = std::max<int64_t>(start, 1); bar <= end; ++bar) {
          g->SetColor(Quorvant::PanePaint::HeatColor(rqc[static_cast<size_t>(bar)]));
          g->FillRect(static_cast<double>(bar - start) * dayWidth, 0, dayWidth + 1, 47);
        }
      });
      const auto onAnEdge = [&](int x) {
        const double centre = x - 3 + 0.5;
        for (int64_t bar = std::max<int64_t>(start, 1); bar <= end; ++bar) {
          const double left = static_cast<double>(bar - start) * dayWidth;
          for (const double edge : {left, left + dayWidth + 1})
            if (std::fabs(edge - centre) <= 1.0 / 64) return true;
        }
        return false;
      };
      int differing = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
          if (drawn.pixel(x, y) == reference.pixel(x, y)) continue;
          if (!onAnEdge(x) && differing++ == 0) firstX = x, firstY = y;
        }
      }
      EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY;
    }
  }
}

namespace {

// The column strokes of a line taken one point at a time: each column from its highest to
// its lowest point and on to the last point of the column before; a point that is not a
// finite number breaks the line, and so does one whose row a double cannot hold. Rows are
// worked out in long double, whose range holds every row of a double value, and their
// pixels by floorl; a bar's x is the view's, in double.
struct Stroke {
  double x, width;
  long double top, bottom;  // pixel rows, the bottom one past the stroke
};

std::vector<Stroke> StrokesPointByPoint(const Series& values, int64_t start, int64_t first, int64_t end,
                                        double dayWidth, double height, double base, double xOffset, double yScale,
                                        int64_t pen) {
  std::vector<Stroke> strokes;
  const long double width = static_cast<long double>(std::max<int64_t>(1, pen));
  const long double reach = std::floor((width - 1) / 2);
  bool open = false, before = false;
  double key = 0;
  long double low = 0, high = 0, tail = 0, beforeTail = 0;
  const auto close = [&] {
    if (!open) return;
    if (before) low = std::min(low, beforeTail), high = std::max(high, beforeTail);
    strokes.push_back({key - static_cast<double>(reach), static_cast<double>(width), floorl(low) - reach,
                       floorl(high) - reach + width});
    beforeTail = tail;
    before = true;
    open = false;
  };
  for (int64_t bar = first; bar <= end; ++bar) {
    const double x = static_cast<double>(bar - start) * dayWidth + 1 + xOffset;
    const long double y = static_cast<long double>(height) -
                          (static_cast<long double>(values[static_cast<size_t>(bar)]) - base) * yScale;
    if (!std::isfinite(x) || !std::isfinite(y) || fabsl(y) > std::numeric_limits<double>::max()) {
      close();
      before = false;
      continue;
    }
    if (open && std::floor(x) != key) close();
    if (!open) low = high = y;
    low = std::min(low, y), high = std::max(high, y), tail = y;
    key = std::floor(x);
    open = true;
  }
  close();
  return strokes;
}

// A series with its breaks: missing values, infinities, and values whose rows overflow.
Series Broken(size_t count, int kind) {
  Series s(count);
  for (size_t i = 0; i < count; ++i) s[i] = 50 + 45 * std::sin(0.07 * static_cast<double>(i)) + 3 * std::cos(1.3 * i);
  for (size_t i = 0; i < count; ++i) {
    if (kind == 1 && i % 97 == 13) s[i] = std::nan("");
    if (kind == 2 && i % 151 == 7) s[i] = (i % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
    if (kind == 3 && i % 211 == 5) s[i] = (i % 2 ? 1 : -1) * 1.7e308;
    if (kind == 4 && i % 500 > 480) s[i] = NoValue;
  }
  return s;
}

}  // namespace

// Several bars to a column: the strokes are those of the points taken one at a time, for
// every breaking value, pen, scale direction and zoom.
TEST_F(WideZoomTest, ColumnStrokesAreThoseOfThePointsOneByOne) {
  for (int kind = 0; kind <= 4; ++kind) {
    const Series values = Broken(6000, kind);
    for (double dayWidth : {0.999, 0.73, 0.5, 0.3333, 0.15, 0.0401, 0.007, -0.37}) {
      for (int64_t pen : {int64_t{1}, int64_t{2}, int64_t{3}}) {
        for (double yScale : {1.9, -0.7}) {
          SCOPED_TRACE(testing::Message() << "kind " << kind << ", slot " << dayWidth << ", pen " << pen << ", scale "
                                          << yScale);
          const int64_t start = 211;
          const int64_t end = std::min<int64_t>(5999, start + static_cast<int64_t>(1500 / std::fabs(dayWidth)));
          View(start, end, dayWidth, 1520);
          Graphics g(1600, 200);
          Run(Plots::plotLine, g, 0x0000CCu, pen, values, 3.0, 0.25, yScale);
          std::vector<QRectF> drawn;
          for (const DrawOp& op : OpsOf(g, DrawOp::FillRect)) drawn.push_back(op.rect);
          const std::vector<Stroke> reference =
              StrokesPointByPoint(values, start, start - 1, end, dayWidth, 200, 3.0, 0.25, yScale, pen);
          ASSERT_EQ(drawn.size(), reference.size());
          // Rows as the pane shows them: a stroke's part beyond the pane may be drawn
          // shorter, but never more than a few pens off the pane.
          const auto shown = [](long double row) { return std::clamp<long double>(row, 0, 200); };
          for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "stroke " << i);
            const QRectF& d = drawn[i];
            const Stroke& r = reference[i];
            ASSERT_EQ(d.x(), r.x);
            ASSERT_EQ(d.width(), r.width);
            ASSERT_EQ(shown(d.top()), shown(r.top));
            ASSERT_EQ(shown(d.bottom()), shown(r.bottom));
            ASSERT_GE(d.top(), -4.0 * static_cast<double>(pen) - 2);
            ASSERT_LE(d.bottom(), 200 + 4.0 * static_cast<double>(pen) + 2);
          }
        }
      }
    }
  }
}

// The same for the candles' column wicks: a bar whose wick has an end that is not a finite
// number is left out of its column.
TEST_F(WideZoomTest, ColumnWicksAreThoseOfTheBarsOneByOne) {
  const Walk w = MakeWalk(6000);
  for (int kind = 0; kind <= 4; ++kind) {
    Walk b = w;
    for (size_t i = 0; i < b.high.size(); ++i) {
      if (kind == 1 && i % 89 == 3) b.high[i] = std::nan("");
      if (kind == 2 && i % 131 == 9) b.low[i] = -std::numeric_limits<double>::infinity();
      if (kind == 3 && i % 173 == 1) b.high[i] = 1.7e308;
      if (kind == 4 && i % 61 == 2) b.low[i] = std::nan("");
    }
    const double lowest = *std::min_element(w.low.begin(), w.low.end());
    const double highest = *std::max_element(w.high.begin(), w.high.end());
    for (double dayWidth : {0.999, 0.61, 0.25, 0.15, 0.0213, -0.4}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", slot " << dayWidth);
      const int64_t start = 97;
      const int64_t end = std::min<int64_t>(5999, start + static_cast<int64_t>(1500 / std::fabs(dayWidth)));
      View(start, end, dayWidth, 1520);
      Graphics g(1600, 300);
      Plots::plotCandlesticks(g, view, {}, 60, lowest, highest, b.open, b.high, b.low, b.close);
      const auto m = Quorvant::PriceMapping::Make(start, end, dayWidth, lowest, highest, 300);
      // Columns by the left edge their candles share, in bar order.
      std::vector<std::pair<double, std::pair<double, double>>> columns;
      for (int64_t bar = start; bar <= end; ++bar) {
        const double a = m.Y(b.high[static_cast<size_t>(bar)]), c = m.Y(b.low[static_cast<size_t>(bar)]);
        if (!std::isfinite(a) || !std::isfinite(c)) continue;
        const double left = m.CandleLeft(bar);
        if (columns.empty() || columns.back().first != left) {
          columns.push_back({left, {std::min(a, c), std::max(a, c)}});
        } else {
          auto& span = columns.back().second;
          span = {std::min(span.first, std::min(a, c)), std::max(span.second, std::max(a, c))};
        }
      }
      const auto wicks = OpsOf(g, DrawOp::Line);
      ASSERT_EQ(wicks.size(), columns.size());
      for (size_t i = 0; i < wicks.size(); ++i) {
        const QRectF expected(QPointF(columns[i].first + m.half, columns[i].second.first),
                              QPointF(columns[i].first + m.half, columns[i].second.second));
        ASSERT_EQ(wicks[i].rect, expected) << "column " << i;
      }
    }
  }
}

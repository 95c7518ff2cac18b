// The three price panes: the frame they share (the mapping, the empty-range exit, the
// layers after the candles), their candles, and the Heikin-Ashi read-out.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pixel_columns.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/number_format.h"

using Quorvant::ChartView;
using Quorvant::Graphics;
using Quorvant::PriceMapping;
using Quorvant::Series;
using Quorvant::PanePaint::PriceLayers;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kFallingBody = 0xDD0000;
constexpr uint32_t kRisingBody = 0x00DD00;
constexpr uint32_t kHeikinAshiRisingBody = 0x41BBE8;
constexpr uint32_t kTrendAbove = 0x00C800;   // trend below open and close
constexpr uint32_t kTrendBelow = 0xC80000;   // trend above open and close
constexpr uint32_t kTrendInside = 0xC8C800;  // anything else
constexpr uint32_t kReadoutStrip = 0x30FFFFFF;

// The last visible bar that every series holds, so that no loop reads past a short one.
int64_t LastBarIn(const PriceMapping& m, std::initializer_list<const Series*> series) {
  int64_t last = m.lastBar;
  for (const Series* s : series) last = std::min<int64_t>(last, static_cast<int64_t>(s->size()) - 1);
  return last;
}

// Visible bars from the oldest.
template <class DrawBar>
void ForVisibleBars(const PriceMapping& m, int64_t last, DrawBar draw) {
  for (int64_t bar = std::max<int64_t>(0, m.firstBar); bar <= last; ++bar) draw(static_cast<size_t>(bar));
}

// A candle's body: from the y of the higher of open and close, length pixels down.
struct Body {
  double left, top, width, length;
  // A slot of two pixels or less leaves no room for a body.
  bool Drawable() const { return width > 0; }
};

Body BodyOf(const PriceMapping& m, int64_t bar, double open, double close) {
  return {m.CandleLeft(bar), m.Y(std::max(open, close)), m.bodyWidth, std::fabs(open - close) * m.scale};
}

// The candles of a pane gathered layer by layer and drawn a layer at a time: the wicks,
// the bodies by colour, then the black outlines and one-pixel bars. No two candles share
// a pixel, so each still shows its wick under its body under its outline, pixel for
// pixel as when drawn one by one, at a few calls per pane instead of three per bar.
class CandleLayers {
 public:
  explicit CandleLayers(uint32_t risingBody) : mRisingBody(risingBody) {}

  // A candlestick or Heikin-Ashi candle: black wick, body in its direction's colour, a
  // black outline, or a black bar one pixel high for a body of a pixel or less.
  void Add(const PriceMapping& m, int64_t bar, double open, double high, double low, double close) {
    const Body body = BodyOf(m, bar, open, close);
    const double wick = body.left + m.half;
    mWicks.emplace_back(wick, m.Y(high), wick, m.Y(low));
    if (!body.Drawable()) return;
    (open > close ? mFalling : mRising).emplace_back(body.left, body.top, body.width, body.length);
    if (body.length <= 1) {
      mFlats.emplace_back(body.left, body.top, body.width, 1);
    } else {
      mOutlines.emplace_back(body.left, body.top, body.width, body.length);
    }
  }
  // Where a pixel column holds several bars: one black line over the column from the
  // highest to the lowest end of its bars' wicks, at the x their wicks share.
  void AddColumn(double x, double top, double bottom) { mWicks.emplace_back(x, top, x, bottom); }

  void Draw(Graphics& g) const {
    g.SetAntiAlias(false);
    g.SetColor(kBlack);
    g.DrawLines(mWicks);
    g.SetColor(kFallingBody);
    g.FillRects(mFalling);
    g.SetColor(mRisingBody);
    g.FillRects(mRising);
    g.SetColor(kBlack);
    g.DrawRects(mOutlines);
    g.FillRects(mFlats);
  }

 private:
  uint32_t mRisingBody;
  std::vector<QLineF> mWicks;
  std::vector<QRectF> mFalling, mRising, mOutlines, mFlats;
};

// The candles of the visible bars. With more than one bar to a pixel column (a slot
// under a pixel wide) no body has room, and each column is drawn once from the extremes
// of its bars' wicks, so the work follows the pane's width, not the bar count; a wick
// whose ends are not finite numbers draws nothing, as alone.
void DrawCandleLayers(Graphics& g, const PriceMapping& m, Quorvant::PanePaint::PixelColumns& columns, int64_t last,
                      const Series& open, const Series& high, const Series& low, const Series& close,
                      uint32_t risingBody) {
  CandleLayers layers(risingBody);
  if (m.dayWidth >= 1) {
    ForVisibleBars(m, last, [&](size_t i) {
      layers.Add(m, static_cast<int64_t>(i), open[i], high[i], low[i], close[i]);
    });
    layers.Draw(g);
    return;
  }
  double column = 0, top = 0, bottom = 0;
  bool open_ = false;
  // Bars that share a left edge follow one another: each run of them is taken at once,
  // its extremes from its highest and lowest price (Y never rises with the price), and
  // point by point only where a price or its row is not a finite number.
  const auto edge = [&](int64_t bar) { return m.CandleLeft(bar); };
  const auto extend = [&](double left, double a, double b) {
    if (open_ && left != column) {
      layers.AddColumn(column + m.half, top, bottom);
      open_ = false;
    }
    if (!open_) {
      column = left;
      top = a;
      bottom = b;
      open_ = true;
    } else {
      top = std::min(top, a);
      bottom = std::max(bottom, b);
    }
  };
  const int64_t first = std::max<int64_t>(0, m.firstBar);
  // The bars whose slots start in one pixel share the left edge (slots start right of 0).
  for (const Quorvant::PanePaint::BarRun& run : columns.Runs(m.firstBar, m.dayWidth, 0, first, last)) {
    const int64_t bar = run.first, end = run.last;
    const double left = edge(bar);
    double lowest = low[static_cast<size_t>(bar)], highest = high[static_cast<size_t>(bar)];
    bool missing = false;
    for (int64_t i = bar; i <= end; ++i) {
      const double h = high[static_cast<size_t>(i)], l = low[static_cast<size_t>(i)];
      missing |= (h != h) | (l != l);
      lowest = std::min(lowest, std::min(h, l));
      highest = std::max(highest, std::max(h, l));
    }
    // An infinite price gives an extreme an infinite row.
    const double a = m.Y(highest), b = m.Y(lowest);
    if (!missing && std::isfinite(a) && std::isfinite(b)) {
      extend(left, std::min(a, b), std::max(a, b));
    } else {
      for (int64_t i = bar; i <= end; ++i) {
        const double ha = m.Y(high[static_cast<size_t>(i)]), lb = m.Y(low[static_cast<size_t>(i)]);
        if (std::isfinite(ha) && std::isfinite(lb)) extend(left, std::min(ha, lb), std::max(ha, lb));
      }
    }
  }
  if (open_) layers.AddColumn(column + m.half, top, bottom);
  layers.Draw(g);
}

// The candles as DrawCandleLayers draws them, their pixels kept for what they follow from.
void DrawCandles(Graphics& g, const PriceMapping& m, Quorvant::PanePaint::PixelColumns& columns, int64_t last,
                 const Series& open, const Series& high, const Series& low, const Series& close,
                 uint32_t risingBody) {
  // A wick, a body and an outline a bar: few bars are drawn each paint.
  const int64_t first = std::max<int64_t>(0, m.firstBar);
  if (!Quorvant::PanePaint::KeepingPays(g, 3 * static_cast<double>(std::max<int64_t>(0, last - first + 1)))) {
    DrawCandleLayers(g, m, columns, last, open, high, low, close, risingBody);
    return;
  }
  Quorvant::PanePaint::FillKey key("candles");
  for (double k : {static_cast<double>(m.firstBar), static_cast<double>(m.lastBar), m.dayWidth, m.lowest,
                   m.highest, m.height, static_cast<double>(last), static_cast<double>(risingBody)})
    key.Add(k);
  for (const Series* s : {&open, &high, &low, &close}) key.Add(*s, first, last);
  Quorvant::PanePaint::DrawKept(
      g, columns, std::move(key),
      [&](Graphics& on) { DrawCandleLayers(on, m, columns, last, open, high, low, close, risingBody); },
      [](Graphics& on) {
        on.SetAntiAlias(false);
        on.SetColor(kBlack);
      });
}

uint32_t TrendCandleColor(double open, double close, double trend) {
  if (trend < open && trend < close) return kTrendAbove;
  if (trend > open && trend > close) return kTrendBelow;
  return kTrendInside;
}

// Trend candles gathered by colour: all of a candle is in one colour and no two candles
// share a pixel, so a colour's lines, fills and outlines drawn together look as drawn
// candle by candle.
class TrendCandleLayers {
 public:
  // A falling bar is filled with one wick through it, a rising bar hollow with its wick
  // in two pieces that end at the body.
  void Add(const PriceMapping& m, int64_t bar, double open, double high, double low, double close, double trend) {
    const Body body = BodyOf(m, bar, open, close);
    const double wick = body.left + m.half;
    const bool falling = open > close;
    Layer& layer = mLayers[Index(TrendCandleColor(open, close, trend))];
    if (falling) {
      layer.lines.emplace_back(wick, m.Y(high), wick, m.Y(low));
    } else {
      layer.lines.emplace_back(wick, m.Y(high), wick, m.Y(close));
      layer.lines.emplace_back(wick, m.Y(open), wick, m.Y(low));
    }
    if (!body.Drawable()) return;
    if (body.length <= 1) {
      layer.fills.emplace_back(body.left, body.top, body.width, 1);
    } else if (falling) {
      layer.fills.emplace_back(body.left, body.top, body.width, body.length);
    } else {
      layer.outlines.emplace_back(body.left, body.top, body.width, body.length);
    }
  }
  void Draw(Graphics& g) const {
    g.SetAntiAlias(false);
    for (size_t i = 0; i < mLayers.size(); ++i) {
      g.SetColor(kColors[i]);
      g.DrawLines(mLayers[i].lines);
      g.FillRects(mLayers[i].fills);
      g.DrawRects(mLayers[i].outlines);
    }
  }

 private:
  static constexpr uint32_t kColors[3] = {kTrendAbove, kTrendBelow, kTrendInside};
  static size_t Index(uint32_t color) { return color == kTrendAbove ? 0 : color == kTrendBelow ? 1 : 2; }
  struct Layer {
    std::vector<QLineF> lines;
    std::vector<QRectF> fills, outlines;
  };
  std::array<Layer, 3> mLayers;
};

}  // namespace

PriceMapping Quorvant::PanePaint::PriceMappingOf(const ChartView& v, const Graphics& g, double lowest,
                                                 double highest) {
  return PriceMapping::Make(v.startIndex, v.endIndex, v.dayWidth, lowest, highest, g.Height());
}

void Quorvant::PanePaint::plotCandlesticks(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t,
                                           double lowest, double highest, const Series& open, const Series& high,
                                           const Series& low, const Series& close) {
  if (!PriceMapping::Drawable(lowest, highest)) return;
  const PriceMapping m = PriceMappingOf(v, g, lowest, highest);
  DrawCandles(g, m, *v.columns, LastBarIn(m, {&open, &high, &low, &close}), open, high, low, close, kRisingBody);
  plotPriceLayers(g, v, m, layers, high, low, close);
}

void Quorvant::PanePaint::plotHeikinAshi(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t,
                                         double lowest, double highest, const Series& haOpen, const Series& haHigh,
                                         const Series& haLow, const Series& haClose) {
  if (PriceMapping::Drawable(lowest, highest)) {
    const PriceMapping m = PriceMappingOf(v, g, lowest, highest);
    DrawCandles(g, m, *v.columns, LastBarIn(m, {&haOpen, &haHigh, &haLow, &haClose}), haOpen, haHigh, haLow,
                haClose, kHeikinAshiRisingBody);
    plotPriceLayers(g, v, m, layers, haHigh, haLow, haClose);
  }
  printHeikinAshiReadout(g, haOpen, haHigh, haLow, haClose);
}

void Quorvant::PanePaint::plotTrendCandles(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t,
                                           double lowest, double highest, const Series& open, const Series& high,
                                           const Series& low, const Series& close, const Series& trend) {
  if (!PriceMapping::Drawable(lowest, highest)) return;
  const PriceMapping m = PriceMappingOf(v, g, lowest, highest);
  TrendCandleLayers candles;
  ForVisibleBars(m, LastBarIn(m, {&open, &high, &low, &close, &trend}), [&](size_t i) {
    candles.Add(m, static_cast<int64_t>(i), open[i], high[i], low[i], close[i], trend[i]);
  });
  candles.Draw(g);
  plotPriceLayers(g, v, m, layers, high, low, close);
}

void Quorvant::PanePaint::printHeikinAshiReadout(Graphics& g, const Series& haOpen, const Series& haHigh,
                                                 const Series& haLow, const Series& haClose) {
  // Without bars there is no newest bar to show.
  if (haOpen.empty() || haHigh.empty() || haLow.empty() || haClose.empty()) return;
  auto value = [](const Series& s) { return Platform::FormatNumber(s.back(), QStringLiteral("-###########0.00")); };
  const QString text = QStringLiteral("Heikin-Ashi: Open ") + value(haOpen) + QStringLiteral("  High ") +
                       value(haHigh) + QStringLiteral("  Low ") + value(haLow) + QStringLiteral("  Close ") +
                       value(haClose);
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
  g.SetColor(kReadoutStrip);
  g.FillRect(5, 0, g.TextWidth(text) + 10, g.TextHeight());
  g.SetColor(kBlack);
  g.DrawText(text, 10, g.TextAscent());
}

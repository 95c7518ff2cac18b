// The three price panes: the frame they share (the mapping, the empty-range exit, the
// layers after the candles), their candles, and the Heikin-Ashi read-out.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "chart/graphics.h"
#include "chart/price_mapping.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"

using Quorvant::Graphics;
using Quorvant::PriceMapping;
using Quorvant::Series;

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

// Visible bars from the oldest, anti-aliasing off while they are drawn.
template <class DrawBar>
void ForVisibleBars(Graphics& g, const PriceMapping& m, int64_t last, DrawBar draw) {
  g.SetAntiAlias(false);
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

// A candlestick or Heikin-Ashi candle: black wick, body in its direction's colour, a black
// outline, or a black bar one pixel high for a body of a pixel or less.
void DrawCandle(Graphics& g, const PriceMapping& m, int64_t bar, double open, double high, double low, double close,
                uint32_t risingBody) {
  const Body body = BodyOf(m, bar, open, close);
  const double wick = body.left + m.half;
  g.SetColor(kBlack);
  g.DrawLine(wick, m.Y(high), wick, m.Y(low));
  if (!body.Drawable()) return;
  g.SetColor(open > close ? kFallingBody : risingBody);
  g.FillRect(body.left, body.top, body.width, body.length);
  g.SetColor(kBlack);
  if (body.length <= 1) {
    g.FillRect(body.left, body.top, body.width, 1);
  } else {
    g.DrawRect(body.left, body.top, body.width, body.length);
  }
}

uint32_t TrendCandleColor(double open, double close, double trend) {
  if (trend < open && trend < close) return kTrendAbove;
  if (trend > open && trend > close) return kTrendBelow;
  return kTrendInside;
}

// A trend candle, all in one colour: a falling bar is filled with one wick through it, a
// rising bar hollow with its wick in two pieces that end at the body.
void DrawTrendCandle(Graphics& g, const PriceMapping& m, int64_t bar, double open, double high, double low,
                     double close, double trend) {
  const Body body = BodyOf(m, bar, open, close);
  const double wick = body.left + m.half;
  const bool falling = open > close;
  g.SetColor(TrendCandleColor(open, close, trend));
  if (falling) {
    g.DrawLine(wick, m.Y(high), wick, m.Y(low));
  } else {
    g.DrawLine(wick, m.Y(high), wick, m.Y(close));
    g.DrawLine(wick, m.Y(open), wick, m.Y(low));
  }
  if (!body.Drawable()) return;
  if (body.length <= 1) {
    g.FillRect(body.left, body.top, body.width, 1);
  } else if (falling) {
    g.FillRect(body.left, body.top, body.width, body.length);
  } else {
    g.DrawRect(body.left, body.top, body.width, body.length);
  }
}

}  // namespace

PriceMapping QuorvantChart::PriceMappingOf(const Graphics& g, double lowest, double highest) const {
  return PriceMapping::Make(mStartIndex, mEndIndex, mDayWidth, lowest, highest, g.Height());
}

void QuorvantChart::plotCandlesticks(Graphics& g, int64_t, double lowest, double highest, const Series& open,
                                     const Series& high, const Series& low, const Series& close) const {
  if (!PriceMapping::Drawable(lowest, highest)) return;
  const PriceMapping m = PriceMappingOf(g, lowest, highest);
  ForVisibleBars(g, m, LastBarIn(m, {&open, &high, &low, &close}), [&](size_t i) {
    DrawCandle(g, m, static_cast<int64_t>(i), open[i], high[i], low[i], close[i], kRisingBody);
  });
  plotPriceLayers(g, m, high, low, close);
}

void QuorvantChart::plotHeikinAshi(Graphics& g, int64_t, double lowest, double highest, const Series& haOpen,
                                   const Series& haHigh, const Series& haLow, const Series& haClose) const {
  if (PriceMapping::Drawable(lowest, highest)) {
    const PriceMapping m = PriceMappingOf(g, lowest, highest);
    ForVisibleBars(g, m, LastBarIn(m, {&haOpen, &haHigh, &haLow, &haClose}), [&](size_t i) {
      DrawCandle(g, m, static_cast<int64_t>(i), haOpen[i], haHigh[i], haLow[i], haClose[i], kHeikinAshiRisingBody);
    });
    // Overlays follow the pane's own series: averages of the Heikin-Ashi close.
    plotPriceLayers(g, m, haHigh, haLow, haClose);
  }
  printHeikinAshiReadout(g, haOpen, haHigh, haLow, haClose);
}

void QuorvantChart::plotTrendCandles(Graphics& g, int64_t, double lowest, double highest, const Series& open,
                                     const Series& high, const Series& low, const Series& close,
                                     const Series& trend) const {
  if (!PriceMapping::Drawable(lowest, highest)) return;
  const PriceMapping m = PriceMappingOf(g, lowest, highest);
  ForVisibleBars(g, m, LastBarIn(m, {&open, &high, &low, &close, &trend}), [&](size_t i) {
    DrawTrendCandle(g, m, static_cast<int64_t>(i), open[i], high[i], low[i], close[i], trend[i]);
  });
  plotPriceLayers(g, m, high, low, close);
}

void QuorvantChart::printHeikinAshiReadout(Graphics& g, const Series& haOpen, const Series& haHigh,
                                           const Series& haLow, const Series& haClose) const {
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

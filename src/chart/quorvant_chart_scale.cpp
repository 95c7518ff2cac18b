// Conversions between prices and canvas rows on the price panes, and the label texts.
// A price p lies on row bottom - (p - lowest) * (bottom - top) / (highest - lowest): the
// highest high of the visible bars on the band's top row, the lowest low on its bottom.
#include <cmath>
#include <stdexcept>

#include "chart/quorvant_chart.h"

QuorvantChart::PriceScale QuorvantChart::ScaleOf(PriceKind kind) const {
  if (!Layout) throw std::logic_error("QuorvantChart: no layout before the first calculation");
  PriceScale s;
  if (kind == PriceKind::HeikinAshi) {
    Layout->HeikinAshiMinMax(mStartIndex, mEndIndex, s.lowest, s.highest);
    s.top = Layout->HeikinAshiY1();
    s.bottom = Layout->HeikinAshiY2();
    return s;
  }
  // Trend candles and candlesticks hold the same highs and lows: one range for both.
  Layout->CandlesticksMinMax(mStartIndex, mEndIndex, s.lowest, s.highest);
  s.top = kind == PriceKind::TrendCandles ? Layout->TrendCandlesY1() : Layout->CandlesticksY1();
  s.bottom = kind == PriceKind::TrendCandles ? Layout->TrendCandlesY2() : Layout->CandlesticksY2();
  return s;
}

double QuorvantChart::ValueToPixels(PriceKind kind, double difference) const {
  const PriceScale s = ScaleOf(kind);
  return static_cast<double>(s.bottom - s.top) / (s.highest - s.lowest) * difference;
}

double QuorvantChart::YToScale(PriceKind kind, int64_t y) const {
  const PriceScale s = ScaleOf(kind);
  const double ratio = static_cast<double>(s.bottom - y) / static_cast<double>(s.bottom - s.top);
  return (s.highest - s.lowest) * ratio + s.lowest;
}

double QuorvantChart::CandlesticksValueToPixels(double difference) const {
  return ValueToPixels(PriceKind::Candlesticks, difference);
}
double QuorvantChart::HeikinAshiValueToPixels(double difference) const {
  return ValueToPixels(PriceKind::HeikinAshi, difference);
}
double QuorvantChart::TrendCandlesValueToPixels(double difference) const {
  return ValueToPixels(PriceKind::TrendCandles, difference);
}
double QuorvantChart::YToCandlesticksScale(int64_t y) const { return YToScale(PriceKind::Candlesticks, y); }
double QuorvantChart::YToHeikinAshiScale(int64_t y) const { return YToScale(PriceKind::HeikinAshi, y); }
double QuorvantChart::YToTrendCandlesScale(int64_t y) const { return YToScale(PriceKind::TrendCandles, y); }

QString QuorvantChart::formatDate(int64_t date) {
  const int64_t month = (date % 10000) / 100;
  const int64_t day = date % 100;
  return monthName(month) + QLatin1Char(' ') + QString::number(day);
}

QString QuorvantChart::monthName(int64_t month) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return QString();
  return QString::fromLatin1(kNames[month - 1]);
}

uint32_t QuorvantChart::TextColorFor(uint32_t background) {
  const double red = (background >> 16) & 0xFF;
  const double green = (background >> 8) & 0xFF;
  const double blue = background & 0xFF;
  const auto norm = static_cast<int64_t>(std::sqrt(red * red + green * green + blue * blue));
  // Transparency 0x22 over white on a dark background, over black on a light one.
  return norm < 200 ? 0x22FFFFFFu : 0x22000000u;
}

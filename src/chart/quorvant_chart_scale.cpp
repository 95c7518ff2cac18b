// Conversions between prices and canvas rows on the price panes, the bar and the price
// pane under a pointer, and the label texts. A price p lies on row
// bottom - (p - lowest) * (bottom - top) / (highest - lowest): the highest high of the
// visible bars on the band's top row, the lowest low on its bottom.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chart/quorvant_chart.h"

namespace {

// Whole bars as an int64, held within its range; no number gives 0.
int64_t WholeBars(double bars) {
  constexpr double kLimit = 9.0e18;
  if (std::isnan(bars)) return 0;
  return static_cast<int64_t>(std::clamp(bars, -kLimit, kLimit));
}

}  // namespace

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

double QuorvantChart::PriceScale::PriceAt(int64_t y) const {
  const double ratio = static_cast<double>(bottom - y) / static_cast<double>(bottom - top);
  return (highest - lowest) * ratio + lowest;
}

double QuorvantChart::PriceScale::Pixels(double difference) const {
  return static_cast<double>(bottom - top) / (highest - lowest) * difference;
}

double QuorvantChart::ValueToPixels(PriceKind kind, double difference) const {
  return ScaleOf(kind).Pixels(difference);
}

double QuorvantChart::YToScale(PriceKind kind, int64_t y) const { return ScaleOf(kind).PriceAt(y); }

int64_t QuorvantChart::BarAt(int64_t x) const {
  return WholeBars(std::floor(static_cast<double>(x) / mDayWidth) + static_cast<double>(mStartIndex));
}

std::optional<QuorvantChart::PriceKind> QuorvantChart::PriceKindAt(int64_t y) const {
  if (!Layout) return std::nullopt;
  // Where two bands share a row the earlier kind wins.
  if (Layout->CandlesticksY1() <= y && y <= Layout->CandlesticksY2()) return PriceKind::Candlesticks;
  if (Layout->HeikinAshiY1() <= y && y <= Layout->HeikinAshiY2()) return PriceKind::HeikinAshi;
  if (Layout->TrendCandlesY1() <= y && y <= Layout->TrendCandlesY2()) return PriceKind::TrendCandles;
  return std::nullopt;
}

QuorvantChart::PriceKind QuorvantChart::SelectedPriceKind() const {
  if (mTrendCandlesChartSelected) return PriceKind::TrendCandles;
  return mHeikinAshiChartSelected ? PriceKind::HeikinAshi : PriceKind::Candlesticks;
}

void QuorvantChart::SelectPriceKind(PriceKind kind) {
  mHeikinAshiChartSelected = kind == PriceKind::HeikinAshi;
  mTrendCandlesChartSelected = kind == PriceKind::TrendCandles;
}

bool QuorvantChart::CanvasTakesPointer() const {
  // Visible bars past the series' end belong to an earlier series: the paint already
  // asked for brings the geometry in line.
  return CanvasHasBars() && Layout && mStartIndex >= 0 && mStartIndex <= mEndIndex &&
         mEndIndex <= mSecurityPeriod->LastIndex();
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

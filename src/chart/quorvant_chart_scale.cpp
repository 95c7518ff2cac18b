// The selected price pane, the conversions between prices and canvas rows on the price
// panes (answered by the view), and the label texts.
#include <cmath>

#include "chart/quorvant_chart.h"

QuorvantChart::PriceKind QuorvantChart::SelectedPriceKind() const {
  if (mTrendCandlesChartSelected) return PriceKind::TrendCandles;
  return mHeikinAshiChartSelected ? PriceKind::HeikinAshi : PriceKind::Candlesticks;
}

void QuorvantChart::SelectPriceKind(PriceKind kind) {
  mHeikinAshiChartSelected = kind == PriceKind::HeikinAshi;
  mTrendCandlesChartSelected = kind == PriceKind::TrendCandles;
}

double QuorvantChart::CandlesticksValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::Candlesticks).Pixels(difference);
}
double QuorvantChart::HeikinAshiValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::HeikinAshi).Pixels(difference);
}
double QuorvantChart::TrendCandlesValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::TrendCandles).Pixels(difference);
}
double QuorvantChart::YToCandlesticksScale(int64_t y) const { return mView.PriceAt(PriceKind::Candlesticks, y); }
double QuorvantChart::YToHeikinAshiScale(int64_t y) const { return mView.PriceAt(PriceKind::HeikinAshi, y); }
double QuorvantChart::YToTrendCandlesScale(int64_t y) const { return mView.PriceAt(PriceKind::TrendCandles, y); }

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

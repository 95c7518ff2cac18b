// The conversions between prices and canvas rows on the price panes (answered by the
// view), and the label texts.
#include "chart/quorvant_chart.h"
#include "chart_core/pane_plots.h"

// The argument is a price difference, not a price, so the result is a distance rather than a
// canvas row. The scale is looked up in the view by price kind at each call.
double QuorvantChart::CandlesticksValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::Candlesticks).Pixels(difference);
}
double QuorvantChart::HeikinAshiValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::HeikinAshi).Pixels(difference);
}
double QuorvantChart::TrendCandlesValueToPixels(double difference) const {
  return mView.ScaleOf(PriceKind::TrendCandles).Pixels(difference);
}
// The way back takes a whole canvas row, a position, so it asks the view itself and not just the
// kind's scale.
double QuorvantChart::YToCandlesticksScale(int64_t y) const { return mView.PriceAt(PriceKind::Candlesticks, y); }
double QuorvantChart::YToHeikinAshiScale(int64_t y) const { return mView.PriceAt(PriceKind::HeikinAshi, y); }
double QuorvantChart::YToTrendCandlesScale(int64_t y) const { return mView.PriceAt(PriceKind::TrendCandles, y); }

// The label texts come from PanePaint alone; no state of the chart enters here.
QString QuorvantChart::formatDate(int64_t date) { return Quorvant::PanePaint::formatDate(date); }

QString QuorvantChart::monthName(int64_t month) { return Quorvant::PanePaint::monthName(month); }

uint32_t QuorvantChart::TextColorFor(uint32_t background) { return Quorvant::PanePaint::TextColorFor(background); }

#include "chart_core/chart_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/display_text.h"
#include "platform/number_format.h"

namespace Quorvant {

namespace {

// Whole bars as an int64, held within its range; no number gives 0.
int64_t WholeBars(double bars) {
  constexpr double kLimit = 9.0e18;
  if (std::isnan(bars)) return 0;
  return static_cast<int64_t>(std::clamp(bars, -kLimit, kLimit));
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRise = 0x007700;
constexpr uint32_t kFall = 0xAA0000;
constexpr double kTitleLeft = 20;

// A move in percent as the header shows it, with its colour. The stored number decides
// the arrow, not its one-decimal text: 0.04 reads "▲0.0%".
QString MoveText(double move, uint32_t& color) {
  if (move > 0 || move < 0) {
    color = move > 0 ? kRise : kFall;
    const QString arrow = move > 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC");
    return arrow + Platform::FormatNumber(move, QStringLiteral("##########0.0")) + QLatin1Char('%');
  }
  color = kBlack;  // exactly 0, or not a number
  return QStringLiteral("0.0%");
}

}  // namespace

double PriceScale::PriceAt(int64_t y) const {
  const double ratio = static_cast<double>(bottom - y) / static_cast<double>(bottom - top);
  return (highest - lowest) * ratio + lowest;
}

double PriceScale::Pixels(double difference) const {
  return static_cast<double>(bottom - top) / (highest - lowest) * difference;
}

int64_t ChartView::BarAt(int64_t x) const {
  return WholeBars(std::floor(static_cast<double>(x) / dayWidth) + static_cast<double>(startIndex));
}

bool ChartView::HasBars() const {
  return period && period->LastIndex() >= 0 && std::isfinite(dayWidth) && dayWidth > 0;
}

bool ChartView::TakesPointer() const {
  return HasBars() && layout && startIndex >= 0 && startIndex <= endIndex && endIndex <= period->LastIndex();
}

PriceScale ChartView::ScaleOf(PriceKind kind) const {
  if (!layout) throw std::logic_error("QuorvantChart: no layout before the first calculation");
  PriceScale s;
  if (kind == PriceKind::HeikinAshi) {
    layout->HeikinAshiMinMax(startIndex, endIndex, s.lowest, s.highest);
    s.top = layout->HeikinAshiY1();
    s.bottom = layout->HeikinAshiY2();
    return s;
  }
  // Trend candles and candlesticks hold the same highs and lows: one range for both.
  layout->CandlesticksMinMax(startIndex, endIndex, s.lowest, s.highest);
  s.top = kind == PriceKind::TrendCandles ? layout->TrendCandlesY1() : layout->CandlesticksY1();
  s.bottom = kind == PriceKind::TrendCandles ? layout->TrendCandlesY2() : layout->CandlesticksY2();
  return s;
}

std::optional<PriceKind> ChartView::PriceKindAt(int64_t y) const {
  if (!layout) return std::nullopt;
  if (layout->CandlesticksY1() <= y && y <= layout->CandlesticksY2()) return PriceKind::Candlesticks;
  if (layout->HeikinAshiY1() <= y && y <= layout->HeikinAshiY2()) return PriceKind::HeikinAshi;
  if (layout->TrendCandlesY1() <= y && y <= layout->TrendCandlesY2()) return PriceKind::TrendCandles;
  return std::nullopt;
}

ChartView::PaneHit ChartView::PaneAt(int64_t y) const {
  PaneHit hit;
  const auto count = static_cast<int64_t>(dividers.size());
  // The dividers rise from first to last; the walk ends one step after the first within reach.
  for (int64_t i = 0; i < count && hit.divider < 0; ++i) {
    const int64_t row = dividers[static_cast<size_t>(i)];
    if (std::abs(row - y) <= kDividerReach) hit.divider = i;
    if (row >= y && hit.pane < 0) hit.pane = i;
  }
  // Below the last divider: the bottom pane.
  if (count > 0 && dividers.back() < y && hit.pane < 0) hit.pane = count;
  return hit;
}

HeaderGeometry ChartView::Header(const std::function<double(const QString&)>& width, double ascent) const {
  HeaderGeometry header;
  header.baseline = ascent;
  if (!period) return header;
  const Security& s = *period;
  double x = kTitleLeft;
  // The spaces inside the texts part the pieces.
  const auto add = [&](QString text, uint32_t color) {
    const double w = width(text);
    header.pieces.push_back({std::move(text), x, color});
    x += w;
  };
  add(Platform::CutForDisplay(s.Title) + QStringLiteral(" (") + Platform::CutForDisplay(s.Symbol) +
          QStringLiteral(")  "),
      kBlack);
  const struct {
    const char* label;
    double move;
  } groups[] = {{"D:", s.DayMove}, {"  W:", s.WeekMove}, {"  M:", s.MonthMove}, {"  Y:", s.YearMove}};
  for (const auto& group : groups) {
    add(QString::fromLatin1(group.label), kBlack);
    uint32_t color = kBlack;
    QString move = MoveText(group.move, color);
    add(std::move(move), color);
  }
  return header;
}

}  // namespace Quorvant

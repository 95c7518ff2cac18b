// What every price pane draws over its candles: the overlays of Indicators() and, while
// each kind is shown, the period's drawings.

#include "chart/graphics.h"
#include "chart/price_mapping.h"
#include "chart/price_pane_color.h"
#include "chart/price_pane_report.h"
#include "chart/quorvant_chart.h"
#include "core/averages.h"
#include "core/zig_zag.h"

using Platform::Json;
using Quorvant::Graphics;
using Quorvant::PriceMapping;
using Quorvant::Series;

namespace {

// One overlay record as drawn; the defaults stand for absent members.
struct Overlay {
  enum Kind { Skip, SimpleAverage, ExponentialAverage, ZigZag };
  Kind kind = Skip;
  int64_t period = 2;
  double percentage = 4;
  uint32_t color = 0x000000;
  int64_t lineWidth = 1;
};

// An absent member keeps out as it is; a present one must convert.
template <class T>
bool ReadMember(const Json& item, const char* key, T& out, bool (*convert)(const Json&, T&), QString& fault) {
  auto it = item.find(key);
  if (it == item.end() || convert(*it, out)) return true;
  fault = QStringLiteral("\"%1\" holds %2").arg(key, QString::fromStdString(it->dump()));
  return false;
}

// Members are read in the order the overlay needs them; false with fault for an item
// that cannot be drawn. An unknown type is no fault: it draws nothing.
bool ReadOverlay(const Json& item, Overlay& overlay, QString& fault) {
  if (!item.is_object()) {
    fault = QStringLiteral("not an object");
    return false;
  }
  QString type;
  if (!ReadMember(item, "type", type, Platform::ToText, fault)) return false;
  type = type.toLower();
  if (type == QLatin1String("simplema")) {
    overlay.kind = Overlay::SimpleAverage;
  } else if (type == QLatin1String("expma")) {
    overlay.kind = Overlay::ExponentialAverage;
  } else if (type == QLatin1String("zigzag")) {
    overlay.kind = Overlay::ZigZag;
  } else {
    return true;
  }
  if (overlay.kind == Overlay::ZigZag) {
    if (!ReadMember(item, "percentage", overlay.percentage, Platform::ToDouble, fault)) return false;
  } else if (!ReadMember(item, "period", overlay.period, Platform::ToInt64, fault)) {
    return false;
  }
  QString color = QStringLiteral("000000");
  if (!ReadMember(item, "color", color, Platform::ToText, fault)) return false;
  if (!Quorvant::ColorFromText(color, overlay.color)) {
    fault = QStringLiteral("colour \"%1\" is not six hexadecimal digits").arg(color);
    return false;
  }
  return ReadMember(item, "linewidth", overlay.lineWidth, Platform::ToInt64, fault);
}

Series OverlaySeries(const Overlay& overlay, const Series& high, const Series& low, const Series& close) {
  switch (overlay.kind) {
    case Overlay::SimpleAverage:
      return Quorvant::SMA(close, overlay.period);
    case Overlay::ExponentialAverage:
      return Quorvant::EMA(close, overlay.period);
    case Overlay::ZigZag:
      if (high.size() != low.size()) break;
      return Quorvant::ZigZag(high, low, overlay.percentage, true);
    case Overlay::Skip:
      break;
  }
  return {};
}

// The list of the period row: 0 daily, 1 weekly, 2 monthly, none for any other row.
template <class List>
const List& PeriodList(int row, const List& daily, const List& weekly, const List& monthly) {
  static const List none;
  return row == 0 ? daily : row == 1 ? weekly : row == 2 ? monthly : none;
}

}  // namespace

void QuorvantChart::plotPriceLayers(Graphics& g, const PriceMapping& m, const Series& high, const Series& low,
                                    const Series& close) const {
  g.SetAntiAlias(true);
  plotPriceOverlays(g, m, high, low, close);
  const int row = PeriodRow();
  if (TrendlinesVisible()) plotTrendlines(g, m, PeriodList(row, TrendLinesDaily, TrendLinesWeekly, TrendLinesMonthly));
  if (GainRulersVisible())
    plotGainRulers(g, m, PeriodList(row, GainRulersDaily, GainRulersWeekly, GainRulersMonthly));
  if (NotesVisible()) plotNotes(g, m, PeriodList(row, NotesDaily, NotesWeekly, NotesMonthly));
  g.SetPenSize(1);
}

void QuorvantChart::plotPriceOverlays(Graphics& g, const PriceMapping& m, const Series& high, const Series& low,
                                      const Series& close) const {
  if (!mIndicators || mIndicators->is_null()) return;
  const Json& list = *mIndicators;
  if (!list.is_array()) {
    Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("the overlay list is not a list"));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Overlay overlay;
    QString fault;
    if (!ReadOverlay(list[i], overlay, fault)) {
      Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("overlay %1: %2").arg(i).arg(fault));
      continue;
    }
    if (overlay.kind == Overlay::Skip) continue;
    // The line's points lie over the candles' wicks: half a body right of the slot's edge.
    plotLine(g, overlay.color, overlay.lineWidth, OverlaySeries(overlay, high, low, close), m.lowest, m.half, m.scale);
  }
}

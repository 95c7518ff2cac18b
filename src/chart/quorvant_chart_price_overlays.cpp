// What every price pane draws over its candles: the overlays of Indicators() and, while
// each kind is shown, the period's drawings.

#include <cstring>
#include <optional>

#include "chart_core/graphics.h"
#include "chart_core/indicator_item.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_pane_report.h"
#include "chart/quorvant_chart.h"
#include "core/averages.h"
#include "core/zig_zag.h"

using Platform::Json;
using Quorvant::Graphics;
using Quorvant::IndicatorDrawing;
using Quorvant::IndicatorKind;
using Quorvant::PriceMapping;
using Quorvant::Series;

namespace {

Series OverlaySeries(const IndicatorDrawing& overlay, const Series& high, const Series& low, const Series& close) {
  switch (overlay.kind) {
    case IndicatorKind::SimpleAverage:
      return Quorvant::SMA(close, overlay.period);
    case IndicatorKind::ExponentialAverage:
      return Quorvant::EMA(close, overlay.period);
    case IndicatorKind::ZigZag:
      if (high.size() != low.size()) break;
      return Quorvant::ZigZag(high, low, overlay.percentage, true);
    case IndicatorKind::Other:
      break;
  }
  return {};
}

// A fingerprint of a series' values, in four independent lanes so that it runs at about
// one value a cycle: far cheaper than any overlay it stands in for.
uint64_t Fingerprint(const Series& values) {
  constexpr uint64_t kPrime = 0x100000001B3ull;
  uint64_t lanes[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull, 0x7F4A7C159E3779B9ull};
  const size_t n = values.size();
  const auto mix = [&lanes, &values](size_t lane, size_t i) {
    uint64_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    lanes[lane] = (lanes[lane] ^ bits) * kPrime;
  };
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    mix(0, i);
    mix(1, i + 1);
    mix(2, i + 2);
    mix(3, i + 3);
  }
  for (; i < n; ++i) mix(i % 4, i);
  uint64_t h = n;
  for (uint64_t lane : lanes) h = (h ^ (lane >> 29) ^ lane) * kPrime;
  return h;
}

}  // namespace

// The lines are computed from the pane's series at every paint that finds no line of the
// same overlay over the same values: a repaint that changes neither (scrolling, the
// pointer, a colour being previewed) draws the kept line. Bounded; the oldest goes first.
struct QuorvantChart::OverlayCache {
  struct Entry {
    IndicatorKind kind;
    int64_t period;
    double percentage;
    size_t size;
    uint64_t inputs;  // fingerprint of the series the line is computed from
    Series values;
  };
  static constexpr size_t kEntries = 24;
  std::vector<Entry> entries;

  const Series& Line(const IndicatorDrawing& overlay, const Series& high, const Series& low, const Series& close,
                     uint64_t inputs) {
    // Moving averages read the period, zig-zags the percentage; the other stays at its reading.
    const bool zigzag = overlay.kind == IndicatorKind::ZigZag;
    const int64_t period = zigzag ? 0 : overlay.period;
    const double percentage = zigzag ? overlay.percentage : 0;
    for (const Entry& e : entries) {
      if (e.kind == overlay.kind && e.period == period && e.percentage == percentage && e.size == close.size() &&
          e.inputs == inputs)
        return e.values;
    }
    if (entries.size() >= kEntries) entries.erase(entries.begin());
    entries.push_back({overlay.kind, period, percentage, close.size(), inputs, OverlaySeries(overlay, high, low, close)});
    return entries.back().values;
  }
};

namespace {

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
  if (!mOverlayCache) mOverlayCache = std::make_shared<OverlayCache>();
  // Each input's fingerprint is taken once a pane, when an overlay first needs it.
  std::optional<uint64_t> closeInputs, extremeInputs;
  for (size_t i = 0; i < list.size(); ++i) {
    IndicatorDrawing overlay;
    QString fault;
    if (!Quorvant::ReadIndicatorDrawing(list[i], overlay, fault)) {
      Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("overlay %1: %2").arg(i).arg(fault));
      continue;
    }
    if (overlay.kind == IndicatorKind::Other) continue;
    // The line's points lie over the candles' wicks: half a body right of the slot's edge.
    uint64_t inputs = 0;
    if (overlay.kind == IndicatorKind::ZigZag) {
      if (!extremeInputs) extremeInputs = Fingerprint(high) * 31 + Fingerprint(low);
      inputs = *extremeInputs;
    } else {
      if (!closeInputs) closeInputs = Fingerprint(close);
      inputs = *closeInputs;
    }
    const Series& line = mOverlayCache->Line(overlay, high, low, close, inputs);
    plotLine(g, overlay.color, Quorvant::DrawnLineWidth(overlay.lineWidth), line, m.lowest, m.half, m.scale);
  }
}

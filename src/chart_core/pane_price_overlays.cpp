// What every price pane draws over its candles: the overlays and the drawings it is given,
// with the overlay lines kept between paints; and the signal arrows and the newest bar's
// read-out over the candlestick and trend-candle panes.

#include <cstring>
#include <memory>
#include <optional>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/indicator_item.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_pane_report.h"
#include "chart_core/price_plots.h"
#include "core/averages.h"
#include "core/signal_generator.h"
#include "core/zig_zag.h"

using Platform::Json;
using Quorvant::ChartView;
using Quorvant::Graphics;
using Quorvant::IndicatorDrawing;
using Quorvant::IndicatorKind;
using Quorvant::PriceMapping;
using Quorvant::Series;
using Quorvant::PanePaint::OverlayLines;
using Quorvant::PanePaint::PriceLayers;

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
// same overlay over the same values.
struct OverlayLines::Entry {
  IndicatorKind kind;
  int64_t period;
  double percentage;
  size_t size;
  uint64_t inputs;  // fingerprint of the series the line is computed from
  Series values;
};

namespace {
constexpr size_t kKeptLines = 24;
}  // namespace

OverlayLines::OverlayLines() = default;
OverlayLines::~OverlayLines() = default;

const Series& OverlayLines::Line(const IndicatorDrawing& overlay, const Series& high, const Series& low,
                                 const Series& close, uint64_t inputs) {
  // Moving averages read the period, zig-zags the percentage; the other stays at its reading.
  const bool zigzag = overlay.kind == IndicatorKind::ZigZag;
  const int64_t period = zigzag ? 0 : overlay.period;
  const double percentage = zigzag ? overlay.percentage : 0;
  for (const Entry& e : mEntries) {
    if (e.kind == overlay.kind && e.period == period && e.percentage == percentage && e.size == close.size() &&
        e.inputs == inputs)
      return e.values;
  }
  if (mEntries.size() >= kKeptLines) mEntries.erase(mEntries.begin());
  mEntries.push_back({overlay.kind, period, percentage, close.size(), inputs, OverlaySeries(overlay, high, low, close)});
  return mEntries.back().values;
}

void Quorvant::PanePaint::plotPriceLayers(Graphics& g, const ChartView& v, const PriceMapping& m,
                                          const PriceLayers& layers, const Series& high, const Series& low,
                                          const Series& close) {
  g.SetAntiAlias(true);
  plotPriceOverlays(g, v, m, layers, high, low, close);
  plotDrawings(g, v, m, layers);
  g.SetPenSize(1);
}

void Quorvant::PanePaint::plotPriceOverlays(Graphics& g, const ChartView& v, const PriceMapping& m,
                                            const PriceLayers& layers, const Series& high, const Series& low,
                                            const Series& close) {
  if (!layers.overlays || layers.overlays->is_null()) return;
  const Json& list = *layers.overlays;
  if (!list.is_array()) {
    Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("overlay list"),
                                                  QStringLiteral("the overlay list is not a list"));
    return;
  }
  // Without a store of lines each line is computed for this paint alone.
  std::unique_ptr<OverlayLines> ownLines;
  OverlayLines* lines = layers.lines;
  if (!lines) lines = (ownLines = std::make_unique<OverlayLines>()).get();
  // Each input's fingerprint is taken once a pane, when an overlay first needs it.
  std::optional<uint64_t> closeInputs, extremeInputs;
  for (size_t i = 0; i < list.size(); ++i) {
    IndicatorDrawing overlay;
    QString fault;
    if (!Quorvant::ReadIndicatorDrawing(list[i], overlay, fault)) {
      // Met at every paint: put together without arg(), which parses its pattern each time.
      Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("overlay"),
                                                    QStringLiteral("overlay ") + QString::number(i) + QStringLiteral(": ") + fault);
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
    const Series& line = lines->Line(overlay, high, low, close, inputs);
    Quorvant::PanePaint::plotLine(g, v, overlay.color, Quorvant::DrawnLineWidth(overlay.lineWidth), line,
        m.lowest, m.half, m.scale);
  }
}

const Series* Quorvant::PanePaint::PaneSeries(const ChartView& v, size_t pane, int64_t k) {
  if (!v.layout || pane >= v.layout->Data.size() || !v.layout->Data[pane]) return nullptr;
  const auto& sequence = v.layout->Data[pane]->Sequence;
  if (k < 0 || k >= static_cast<int64_t>(sequence.size())) return nullptr;
  const auto& series = sequence[static_cast<size_t>(k)];
  // Every visible bar must be there: the routines index the series by bar.
  if (!series || static_cast<int64_t>(series->size()) <= v.endIndex) return nullptr;
  return series.get();
}

void Quorvant::PanePaint::PaintPriceOverlays(Graphics& g, const ChartView& v, size_t pane, int64_t top,
                                             int64_t bottom, int64_t scaleWidth, double lowest, double highest,
                                             int64_t buyLevel) {
  const Quorvant::Security& s = *v.period;
  // The arrow routines index the security's own series by visible bar.
  const auto covers = [&v](const Series& x) { return static_cast<int64_t>(x.size()) > v.endIndex; };
  const bool prices = covers(s.High) && covers(s.Low);
  const QString generator = Quorvant::SignalGenerator();  // afresh for each price pane
  if (generator == QLatin1String("rqc1") || generator == QLatin1String("rqc2")) {
    // The levels are in the stack only when the last calculation ran for a cyclic generator.
    const Series* buy = PaneSeries(v, pane, buyLevel);
    const Series* sell = PaneSeries(v, pane, buyLevel + 1);
    const int64_t arrowSet = generator == QLatin1String("rqc2") ? 2 : 1;
    if (prices && buy && sell && covers(s.RQC)) {
      plotSignals(g, v, top, bottom, scaleWidth, lowest, highest, s.RQC, *buy, *sell, s.High, s.Low, arrowSet);
    }
  } else if (generator == QLatin1String("macd")) {
    if (prices && covers(s.MACD) && covers(s.MACDMA)) {
      plotMACDSignals(g, v, top, bottom, scaleWidth, lowest, highest, s.MACD, s.MACDMA, s.High, s.Low);
    }
  } else if (generator == QLatin1String("powersignals")) {
    if (prices && covers(s.RQC) && covers(s.RQC2) && covers(s.FR) && covers(s.FRMA)) {
      plotPowerSignals(g, v, top, bottom, scaleWidth, lowest, highest, s.RQC, s.RQC2, s.FR, s.FRMA, s.High, s.Low);
    }
  } else if (generator == QLatin1String("powersignals2")) {
    if (prices && covers(s.FR) && covers(s.FRMA)) {
      plotPowerSignals2(g, v, top, bottom, scaleWidth, lowest, highest, s.FR, s.FRMA, s.High, s.Low);
    }
  }
  // The newest bar's read-out: the pane's clip moved 10 right and 16 up.
  auto readOut = g.Clip(10, static_cast<double>(top - 16), v.graphWidth, static_cast<double>(bottom - top + 1));
  printOHLC(*readOut, v, *PaneSeries(v, pane, 0), *PaneSeries(v, pane, 1), *PaneSeries(v, pane, 2),
            *PaneSeries(v, pane, 3));
}

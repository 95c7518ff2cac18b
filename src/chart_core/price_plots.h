#pragma once
// The price pane renderers: candlesticks, Heikin-Ashi and trend candles with what they
// draw over their candles (the overlays and the period's drawings), the Heikin-Ashi
// read-out, and the signal arrows and newest bar's read-out over a price pane. Each draws
// from the view, the pane's series and the layers it is given alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart_core/chart_view.h"
#include "chart_core/graphics.h"
#include "chart_core/indicator_item.h"
#include "chart_core/price_mapping.h"
#include "core/series.h"
#include "platform/settings.h"
#include "store/drawing_items.h"

namespace Quorvant::PanePaint {

// Overlay lines of earlier paints, reused while their inputs hold the same values: a
// repaint that changes neither (scrolling, the pointer, a colour being previewed) draws
// the kept line. Bounded; the oldest goes first.
class OverlayLines {
 public:
  OverlayLines();
  ~OverlayLines();
  OverlayLines(const OverlayLines&) = delete;
  OverlayLines& operator=(const OverlayLines&) = delete;
  struct Entry;
  // The line of one overlay over the pane's series; inputs fingerprints the series it reads.
  const Series& Line(const IndicatorDrawing& overlay, const Series& high, const Series& low,
                     const Series& close, uint64_t inputs);

 private:
  std::vector<Entry> mEntries;
};

// What a price pane draws over its candles: the overlay list (a JSON list of overlay
// records, or null for none), then each drawing list that is shown (null while its kind
// is hidden). lines keeps the overlay lines between paints; it must be given whenever
// overlays is.
struct PriceLayers {
  const Platform::Json* overlays = nullptr;
  OverlayLines* lines = nullptr;
  const TrendlineList* trendlines = nullptr;
  const GainRulerList* gainRulers = nullptr;
  const NoteList* notes = nullptr;
};

// Each plot draws one price pane on its clipped surface g (y 0 the pane's top row, its
// height the pane's) over the visible bars, lowest on the bottom edge and highest on the
// top; labelWidth is not read. The series hold one value per bar of the charted period.
// Nothing is drawn (Heikin-Ashi: only its read-out) unless highest > lowest. A malformed
// overlay or drawing is passed over and reported once; nothing here throws for one.
void plotCandlesticks(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t labelWidth,
                      double lowest, double highest, const Series& open, const Series& high, const Series& low,
                      const Series& close);
// Overlays follow the pane's own series: averages of the Heikin-Ashi close.
void plotHeikinAshi(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t labelWidth,
                    double lowest, double highest, const Series& haOpen, const Series& haHigh,
                    const Series& haLow, const Series& haClose);
// trend: the 8-bar exponential average of the close that colours the bars.
void plotTrendCandles(Graphics& g, const ChartView& v, const PriceLayers& layers, int64_t labelWidth,
                      double lowest, double highest, const Series& open, const Series& high, const Series& low,
                      const Series& close, const Series& trend);
// The newest Heikin-Ashi bar's values on a translucent strip at the pane's top left.
void printHeikinAshiReadout(Graphics& g, const Series& haOpen, const Series& haHigh, const Series& haLow,
                            const Series& haClose);

// The mapping of a price pane on g for the view's visible bars and bar width.
PriceMapping PriceMappingOf(const ChartView& v, const Graphics& g, double lowest, double highest);
// What follows the candles on every price pane: anti-aliasing on, the overlays, then the
// trendlines, gain rulers and notes given; the pen is 1 x 1 after.
void plotPriceLayers(Graphics& g, const ChartView& v, const PriceMapping& m, const PriceLayers& layers,
                     const Series& high, const Series& low, const Series& close);
// The overlays: moving averages of close, zig-zags of high and low.
void plotPriceOverlays(Graphics& g, const ChartView& v, const PriceMapping& m, const PriceLayers& layers,
                       const Series& high, const Series& low, const Series& close);
// The trendlines, gain rulers and notes given, as the three below draw them one list after
// another. Where there are many on a surface that paints, what they did to its pixels is
// kept with the view's pixel columns, and a later paint of the same drawings over the same
// pixels lays that.
void plotDrawings(Graphics& g, const ChartView& v, const PriceMapping& m, const PriceLayers& layers);
// The drawings at PriceMapping::X of their bar (unrounded) and the y of their price,
// in list order, each one whole before the next.
void plotTrendlines(Graphics& g, const PriceMapping& m, const TrendlineList& lines);
void plotGainRulers(Graphics& g, const PriceMapping& m, const GainRulerList& rulers);
// The change label of one ruler, centred on the middle of its line (x1, y1)-(x2, y2).
void plotGainRulerLabel(Graphics& g, const GainRulerItem& ruler, double x1, double y1, double x2, double y2);
void plotNotes(Graphics& g, const PriceMapping& m, const NoteList& notes);

// Series k of a pane of the view's layout, or null when the pane's stack does not hold it
// for every visible bar (such a pane is skipped, not a failure).
const Series* PaneSeries(const ChartView& v, size_t pane, int64_t k);
// Signal arrows and the newest bar's read-out over a candlestick or trend-candle pane on
// the canvas surface g, the pane from row top to bottom; buyLevel is the stack index of the
// buy level (the sell level follows it). The pane's series 0 to 3 must be there.
void PaintPriceOverlays(Graphics& g, const ChartView& v, size_t pane, int64_t top, int64_t bottom,
                        int64_t scaleWidth, double lowest, double highest, int64_t buyLevel);

}  // namespace Quorvant::PanePaint

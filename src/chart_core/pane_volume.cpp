// The volume pane, drawn on the canvas surface: bars rising from the pane's bottom row
// above the smallest visible volume, the top and bottom values as labels, and a legend.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/pixel_columns.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/number_format.h"

using namespace Quorvant::PanePaint;

namespace {

// A volume as a whole count, truncated; nothing below 0.
uint64_t VolumeCount(double volume) {
  if (!(volume >= 1)) return 0;
  if (volume >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(volume);
}

}  // namespace

void Quorvant::PanePaint::plotVolume(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top, int64_t bottom,
                                     int64_t, const Quorvant::Series& volumes) {
  const int64_t end = LastDrawnBar(volumes, v.endIndex);
  if (v.startIndex >= 0 && v.startIndex <= end) {
    uint64_t highest = VolumeCount(volumes[static_cast<size_t>(v.startIndex)]);
    uint64_t lowest = highest;
    for (int64_t bar = v.startIndex + 1; bar <= end; ++bar) {
      const double volume = volumes[static_cast<size_t>(bar)];
      if (volume > static_cast<double>(highest)) highest = VolumeCount(volume);
      if (static_cast<double>(lowest) > volume) lowest = VolumeCount(volume);
    }
    // Equal volumes fill the pane from zero; otherwise the bars rise above the smallest.
    const uint64_t base = highest == lowest ? 0 : lowest;
    if (highest != 0) {
      g.SetColor(kLightGrey);
      DrawGridLine(g, v.graphWidth, static_cast<double>(top));
      g.SetColor(kBlack);
      DrawScaleLabel(g, v.graphWidth, static_cast<double>(top), static_cast<double>(highest),
                     QString::number(highest));
      g.SetColor(kLightGrey);
      DrawGridLine(g, v.graphWidth, static_cast<double>(bottom));
      g.SetColor(kBlack);
      DrawScaleLabel(g, v.graphWidth, static_cast<double>(bottom), static_cast<double>(base),
                     QString::number(base));

      g.SetColor(0x00CC00);
      const double k = static_cast<double>(bottom - top) / static_cast<double>(highest - base);
      const auto left = [&](int64_t bar) {
        return std::trunc(static_cast<double>(bar - v.startIndex) * v.dayWidth + 1);
      };
      const auto row = [&](int64_t bar) {
        return std::trunc(static_cast<double>(bottom) -
                          (volumes[static_cast<size_t>(bar)] - static_cast<double>(base)) * k);
      };
      // The bars side by side, in one call.
      if (v.dayWidth >= 1) {
        // Every bar keeps a pixel, also where the slot leaves no room for the gaps.
        const double width = std::max(v.dayWidth - 2, 1.0);
        std::vector<QRectF> bars;
        bars.reserve(static_cast<size_t>(end - v.startIndex + 1));
        for (int64_t bar = v.startIndex; bar <= end; ++bar) {
          const double y = row(bar);
          bars.emplace_back(left(bar), y, width, static_cast<double>(bottom) - y);
        }
        g.FillRects(bars);
      } else if (v.dayWidth > 0) {
        // Bars sharing a pixel column: the column shows the tallest of them. Kept for the view.
        FillKey key("volume columns");
        for (double value : {static_cast<double>(v.startIndex), v.dayWidth, static_cast<double>(end),
                             static_cast<double>(bottom), static_cast<double>(base), k})
          key.Add(value);
        key.Add(volumes, v.startIndex, end);
        FillKept(g, *v.columns, std::move(key), false, [&] {
          std::vector<QRectF> bars;
          for (const BarRun& run : v.columns->Runs(v.startIndex, v.dayWidth, 0, v.startIndex, end)) {
            int64_t tallest = run.first;
            for (int64_t i = run.first + 1; i <= run.last; ++i) {
              const double volume = volumes[static_cast<size_t>(i)], most = volumes[static_cast<size_t>(tallest)];
              if (volume > most || most != most) tallest = i;
            }
            const double y = row(tallest);
            bars.emplace_back(left(run.first), y, 1, static_cast<double>(bottom) - y);
          }
          return std::vector<FillRun>{{g.Color(), std::move(bars)}};
        });
      }
    }
  }
  // The scales drawn after this pane in the same paint keep the legend's font.
  SetLegendFont(g);
  if (volumes.empty()) return;
  DrawLegend(g, 5, static_cast<double>(top),
             QStringLiteral("Volume: ") + Platform::FormatNumber(volumes.back(), QStringLiteral("################")));
}

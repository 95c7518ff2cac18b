// The RQC1 and RQC2 panes: a heat strip of the signal per bar (the whole pane, or a
// 20-pixel band above the signal and its levels as lines in developer mode) and a legend.
#include <cmath>

#include "chart/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_plot_support.h"
#include "platform/settings.h"

using namespace Quorvant::PanePaint;

void QuorvantChart::plotRQC(Quorvant::Graphics& g, int64_t, const QString& name, const Quorvant::Series& rqc,
                            const Quorvant::Series& buyLevel, const Quorvant::Series& sellLevel) const {
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);
  if (rqc.empty() || rqc.back() <= Quorvant::NoValue) {
    DrawMissingData(g, QStringLiteral("Not enough data available to plot ") + name + QStringLiteral(" indicator."));
    return;
  }
  if (rqc.size() > 1) {
    const double stripHeight = devMode ? 20 : std::trunc(g.Height());
    plotHeat(*g.Clip(0, 0, g.Width(), stripHeight), rqc);
  }
  if (devMode) {
    const bool second = name.compare(QLatin1String("rqc2"), Qt::CaseInsensitive) == 0;
    const double yScale = (g.Height() - 22) / 100;
    const double xOffset = (mDayWidth - 2) / 2;
    plotLine(g, second ? 0xCC6600 : 0xCC0000, 1, sellLevel, -1, xOffset, yScale);
    plotLine(g, second ? 0x0000CC : 0x00CC00, 1, buyLevel, -1, xOffset, yScale);
    plotLine(g, kBlack, 1, rqc, -1, xOffset, yScale);
    SetLegendFont(g);
  }
  // Outside developer mode the legend takes the font the pane surface holds.
  DrawLegend(g, 5, 5, name + QStringLiteral(" ") + LegendValue(rqc.back()));
}

void QuorvantChart::plotHeat(Quorvant::Graphics& g, const Quorvant::Series& rqc) const {
  if (rqc.empty()) return;
  const int64_t end = LastDrawnBar(rqc, mEndIndex);
  for (int64_t bar = FirstDrawnBar(rqc, mStartIndex); bar <= end; ++bar) {
    g.SetColor(HeatColor(rqc[static_cast<size_t>(bar)]));
    // One pixel wider than the slot, so neighbouring cells overlap.
    g.FillRect(static_cast<double>(bar - mStartIndex) * mDayWidth, 0, mDayWidth + 1, g.Height());
  }
}

#pragma once
// The pane renderers: one routine per indicator pane, scale, read-out and signal set,
// each drawing on a surface from the view and the pane's series alone. Pane plots get the
// surface clipped to the pane (y 0 its top row); scales, volume, timeline and arrows the
// canvas surface with the pane's top and bottom rows. labelWidth is the paint's label
// column width, which none of them reads.

#include <QString>
#include <cstdint>
#include <vector>

#include "chart_core/chart_view.h"
#include "chart_core/graphics.h"
#include "core/series.h"
#include "store/drawing_items.h"

namespace Quorvant::PanePaint {

void plotLine(Graphics& g, const ChartView& v, uint32_t color, int64_t penSize, const Series& values,
              double valueBase, double xOffset, double yScale);
// plotLine's arguments after the view.
struct PlotLine {
  uint32_t color;
  int64_t penSize;
  const Series* values;
  double valueBase, xOffset, yScale;
};
// The lines one after another, as plotLine draws each.
void plotLines(Graphics& g, const ChartView& v, const std::vector<PlotLine>& lines);
void plotRSI(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& rsi,
             const Series& rq1);
void plotRMI(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& rmi,
             const Series& rq5);
void plotStoch(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& stochastic,
               const Series& average);
void printRSIScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth);
void printRMIScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth);
void printStochScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth);
// The MACD pane's value range over the visible bars; the paint passes it to printMACDScale.
void MACDRange(const ChartView& v, const Series& macd, const Series& histogram, double& minimum,
               double& maximum);
void plotMACD(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& macd,
              const Series& signal, const Series& histogram);
void plotMACDHistogram(Graphics& g, const ChartView& v, const Series& histogram, double valueBase,
                       double yScale);
void printMACDScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double minimum,
                    double maximum);
void plotOSC(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& rq2, const Series& rq3,
             const Series& rq4);
void printOSCScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth);
void plotDerOsc(Graphics& g, const ChartView& v, int64_t labelWidth, double minimum, double maximum,
                const Series& values);
void printDerOscScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double minimum,
                      double maximum);
void plotRQC(Graphics& g, const ChartView& v, int64_t labelWidth, const QString& name, const Series& rqc,
             const Series& buyLevel, const Series& sellLevel);
void plotHeat(Graphics& g, const ChartView& v, const Series& rqc);
void plotTrendFactor(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& values);
void printTrendFactorScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth,
                           double minimum, double maximum);
void plotRudiruzirir(Graphics& g, const ChartView& v, int64_t labelWidth, const Series& values,
                     const Series& average);
void printRudiruzirirScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth,
                           double minimum, double maximum);
void plotVolume(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth,
                const Series& volumes);
void printTimeline(Graphics& g, const ChartView& v, int64_t labelWidth);
// The same where the grid's pixels are on the canvas already, under everything else: of
// the grid only its last row, the labels' top row, is drawn again over the labels.
void printTimelineOverGrid(Graphics& g, const ChartView& v, int64_t labelWidth);
// The grid lines printTimeline draws on g.
std::vector<QLineF> TimelineGrid(Graphics& g, const ChartView& v);
void plotSignals(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double lowest,
                 double highest, const Series& signal, const Series& buyLevel,
                 const Series& sellLevel, const Series& highs, const Series& lows,
                 int64_t style);
void plotMACDSignals(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double lowest,
                     double highest, const Series& line, const Series& average,
                     const Series& highs, const Series& lows);
void plotPowerSignals(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double lowest,
                      double highest, const Series& rqc, const Series& rqc2,
                      const Series& line, const Series& average,
                      const Series& highs, const Series& lows);
void plotPowerSignals2(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth, double lowest,
                       double highest, const Series& line, const Series& average,
                       const Series& highs, const Series& lows);
// The candlestick and trend-candle scale, with a tag for each horizontal line of tags
// (the trendlines of the period shown; null when they are hidden).
void printCandlesticksScale(Graphics& g, const ChartView& v, const TrendlineList* tags, int64_t top,
                            int64_t bottom, int64_t labelWidth, double minimum, double maximum);
void printHeikinAshiScale(Graphics& g, const ChartView& v, int64_t top, int64_t bottom, int64_t labelWidth,
                          double minimum, double maximum);
void printOHLC(Graphics& g, const ChartView& v, const Series& open, const Series& high,
               const Series& low, const Series& close);
// The RSI, RMI and Stochastic plot: the first line in black, the second when drawSecond.
void plotBoundedOscillator(Graphics& g, const ChartView& v, const Series& first, const Series& second,
                           const QString& firstLabel, const QString& secondLabel, uint32_t secondColor,
                           int64_t secondPen, bool drawSecond);

// "Mar 5" for a packed date yyyymmdd; the year is not shown.
QString formatDate(int64_t date);
// "Jan" to "Dec" for 1 to 12, else empty.
QString monthName(int64_t month);
// 0x22FFFFFF (white) on a dark background colour, else 0x22000000 (black).
uint32_t TextColorFor(uint32_t background);

}  // namespace Quorvant::PanePaint

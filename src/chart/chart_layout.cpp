/*
 * Keeps a chart's panes as parallel lists, where one index gives a pane's type, its series and its
 * two vertical edges. AddChartData grows the lists together, SetChartDimensions fills in the edges
 * afterwards, and the queries find a pane by its type.
 */
#include "chart/chart_layout.h"

#include <stdexcept>

namespace Quorvant {

void ChartLayout::AddChartData(const std::string& type, DoubleSequenceStackPtr stack) {
  Type.push_back(type);
  Data.push_back(std::move(stack));
  // Edges start at 0, which FirstBand takes as not set.
  Y1.push_back(0);
  Y2.push_back(0);
}

void ChartLayout::SetChartDimensions(int64_t pane, int64_t top, int64_t bottom) {
  // Checked while still signed: cast to size_t, a negative pane would become a huge index.
  if (pane < 0 || pane >= Count())
    throw std::out_of_range("ChartLayout: pane " + std::to_string(pane) + " of " +
                            std::to_string(Count()));
  Y1[static_cast<size_t>(pane)] = top;
  Y2[static_cast<size_t>(pane)] = bottom;
}

void ChartLayout::CandlesticksMinMax(int64_t first, int64_t last, double& lowest,
                                     double& highest) const {
  lowest = 0;
  highest = 0;
  for (int64_t i = 0; i < Count(); ++i) {
    const std::string& t = Type[static_cast<size_t>(i)];
    // The first pane of either type decides; with none, both results stay 0.
    if (t == "candlesticks" || t == "trendcandles") return PriceRange(i, first, last, lowest, highest);
  }
}

void ChartLayout::HeikinAshiMinMax(int64_t first, int64_t last, double& lowest,
                                   double& highest) const {
  lowest = 0;
  highest = 0;
  for (int64_t i = 0; i < Count(); ++i) {
    if (Type[static_cast<size_t>(i)] == "heikinashi") return PriceRange(i, first, last, lowest, highest);
  }
}

void ChartLayout::PriceRange(int64_t pane, int64_t first, int64_t last, double& lowest,
                             double& highest) const {
  const DoubleSequenceStackPtr& stack = Data[static_cast<size_t>(pane)];
  if (!stack) throw std::invalid_argument("ChartLayout: pane without series");
  // Series 1 holds the highs and series 2 the lows of a price pane.
  highest = stack->Value(1, first);
  lowest = stack->Value(2, first);
  // Both ends count: highs 5, 9, 7 and lows 3, 4, 2 give 9 and 2.
  for (int64_t bar = first + 1; bar <= last; ++bar) {
    double high = stack->Value(1, bar);
    double low = stack->Value(2, bar);
    if (high > highest) highest = high;
    if (low < lowest) lowest = low;
  }
}

int64_t ChartLayout::FirstBand(const std::vector<int64_t>& edges, const char* type) const {
  for (size_t i = 0; i < Type.size(); ++i) {
    // Needs one edge per pane. With two panes of the type at edges 0 and 240, the result is 240.
    if (Type[i] == type && edges[i] != 0) return edges[i];
  }
  return 0;
}

}  // namespace Quorvant

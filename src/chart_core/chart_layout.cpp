/*
 * Keeps the panes of a calculated chart in four parallel arrays and answers price range and band
 * questions about them. AddChartData extends the arrays together, and SetChartDimensions fills in
 * a pane's rows later. The two range queries differ only in the pane types they accept: each picks
 * the first usable pane and hands it to PriceRange, which reads the series through the stack.
 */
#include "chart_core/chart_layout.h"

#include "chart_core/chart_item.h"

#include <algorithm>
#include <stdexcept>

namespace Quorvant {

void ChartLayout::AddChartData(const std::string& type, DoubleSequenceStackPtr stack) {
  // One index means the same pane in all four arrays, and Count reads only Type, so an append has
  // to reach every one of them.
  Type.push_back(type);
  Data.push_back(std::move(stack));
  Y1.push_back(0);
  Y2.push_back(0);
}

void ChartLayout::SetChartDimensions(int64_t pane, int64_t top, int64_t bottom) {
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
    if ((IsPaneType(t, "candlesticks") || IsPaneType(t, "trendcandles")) && HoldsPriceRange(i))
      return PriceRange(i, first, last, lowest, highest);
  }
}

void ChartLayout::HeikinAshiMinMax(int64_t first, int64_t last, double& lowest,
                                   double& highest) const {
  lowest = 0;
  highest = 0;
  for (int64_t i = 0; i < Count(); ++i) {
    if (IsPaneType(Type[static_cast<size_t>(i)], "heikinashi") && HoldsPriceRange(i))
      return PriceRange(i, first, last, lowest, highest);
  }
}

bool ChartLayout::HoldsPriceRange(int64_t pane) const {
  const DoubleSequenceStackPtr& stack = Data[static_cast<size_t>(pane)];
  // A null or empty stack lets the search go on to a later pane of the type instead of ending
  // here.
  return stack && !stack->Sequence.empty();
}

void ChartLayout::PriceRange(int64_t pane, int64_t first, int64_t last, double& lowest,
                             double& highest) const {
  const DoubleSequenceStackPtr& stack = Data[static_cast<size_t>(pane)];
  auto at = [](const Series& s, int64_t bar) {
    if (bar < 0 || bar >= static_cast<int64_t>(s.size()))
      throw std::out_of_range("ChartLayout: bar " + std::to_string(bar) + " of " + std::to_string(s.size()));
    return s[static_cast<size_t>(bar)];
  };
  // Series 1 holds the highs and series 2 the lows of a price pane.
  const Series& highs = stack->GetArray(1);
  highest = at(highs, first);
  const Series& lows = stack->GetArray(2);
  lowest = at(lows, first);
  const int64_t bars = static_cast<int64_t>(std::min(highs.size(), lows.size()));
  // With 8 highs, 6 lows, first 2 and last 9, bars is 6 and stop is 5: bars 3 to 5 are compared,
  // then the check after the loop passes for the highs at bar 6 and throws for the lows.
  const int64_t stop = std::min(last, bars - 1);
  for (int64_t bar = first + 1; bar <= stop; ++bar) {
    const double high = highs[static_cast<size_t>(bar)];
    const double low = lows[static_cast<size_t>(bar)];
    // NaN fails both comparisons, so a later one is skipped, while one at the first bar stays the
    // result.
    if (high > highest) highest = high;
    if (low < lowest) lowest = low;
  }
  // A range past the end fails at its first missing bar, keeping what was read before.
  if (last > stop) {
    at(highs, stop + 1);
    at(lows, stop + 1);
  }
}

int64_t ChartLayout::FirstBand(const std::vector<int64_t>& edges, const char* type) const {
  for (size_t i = 0; i < Type.size(); ++i) {
    // An edge of 0 counts as not set: two panes of the type with edges 0 and 140 give 140.
    if (IsPaneType(Type[i], type) && edges[i] != 0) return edges[i];
  }
  return 0;
}

}  // namespace Quorvant

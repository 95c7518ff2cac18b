#pragma once
// The result of one chart calculation: per pane, in pane order, its type key, its series
// and the pixel band it occupies (Y1 top, Y2 bottom; 0 until the next paint sets them).
// Built by the calculation, banded by the paint handler, read by the conversions, the
// mouse handlers and the pointer read-out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart_core/double_sequence_stack.h"

namespace Quorvant {

class ChartLayout {
 public:
  virtual ~ChartLayout() = default;

  std::vector<DoubleSequenceStackPtr> Data;
  std::vector<std::string> Type;
  std::vector<int64_t> Y1;
  std::vector<int64_t> Y2;

  // Appends one pane with a band of 0, 0. Neither argument is checked.
  virtual void AddChartData(const std::string& type, DoubleSequenceStackPtr stack);
  // Price range over the bars first..last inclusive of the first "candlesticks" or
  // "trendcandles" pane that holds series (a pane whose calculation failed holds none and
  // is passed over); 0 and 0 without one. A bar outside the series throws
  // std::out_of_range, leaving what was set before the failing read.
  virtual void CandlesticksMinMax(int64_t first, int64_t last, double& lowest, double& highest) const;
  // The same for the first "heikinashi" pane that holds series.
  virtual void HeikinAshiMinMax(int64_t first, int64_t last, double& lowest, double& highest) const;
  // std::out_of_range for a pane index outside the arrays; nothing is written then.
  virtual void SetChartDimensions(int64_t pane, int64_t top, int64_t bottom);

  // The first non-zero band edge among the panes of the type; 0 when none.
  int64_t CandlesticksY1() const { return FirstBand(Y1, "candlesticks"); }
  int64_t CandlesticksY2() const { return FirstBand(Y2, "candlesticks"); }
  int64_t HeikinAshiY1() const { return FirstBand(Y1, "heikinashi"); }
  int64_t HeikinAshiY2() const { return FirstBand(Y2, "heikinashi"); }
  int64_t TrendCandlesY1() const { return FirstBand(Y1, "trendcandles"); }
  int64_t TrendCandlesY2() const { return FirstBand(Y2, "trendcandles"); }

  int64_t Count() const { return static_cast<int64_t>(Type.size()); }

 private:
  int64_t FirstBand(const std::vector<int64_t>& edges, const char* type) const;
  bool HoldsPriceRange(int64_t pane) const;
  void PriceRange(int64_t pane, int64_t first, int64_t last, double& lowest, double& highest) const;
};

using ChartLayoutPtr = std::shared_ptr<ChartLayout>;

}  // namespace Quorvant

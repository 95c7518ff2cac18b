/*
 * Bounds-checked reads of a pane's series: Value goes through GetArray, so a bad series index or a
 * null element throws before the bar is looked at.
 */
#include "chart_core/double_sequence_stack.h"

#include <stdexcept>
#include <string>

namespace Quorvant {

const Series& DoubleSequenceStack::GetArray(int64_t index) const {
  // The negative test has to come before the cast, since -1 as size_t would be a huge index. With
  // three series, 0 to 2 pass and 3 throws.
  if (index < 0 || index >= static_cast<int64_t>(Sequence.size()))
    throw std::out_of_range("DoubleSequenceStack: series " + std::to_string(index) + " of " +
                            std::to_string(Sequence.size()));
  const auto& series = Sequence[static_cast<size_t>(index)];
  if (!series) throw std::invalid_argument("DoubleSequenceStack: element " + std::to_string(index) +
                                           " is not a series");
  return *series;
}

double DoubleSequenceStack::Value(int64_t index, int64_t bar) const {
  const Series& series = GetArray(index);
  if (bar < 0 || bar >= static_cast<int64_t>(series.size()))
    throw std::out_of_range("DoubleSequenceStack: bar " + std::to_string(bar) + " of " +
                            std::to_string(series.size()));
  return series[static_cast<size_t>(bar)];
}

}  // namespace Quorvant

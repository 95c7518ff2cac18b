#pragma once
// The per-bar series of one pane, in the order the calculation appended them. Each
// element is shared with its source (the charted security's own array, or the array the
// calculation computed); the stack never copies a series.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/series.h"

namespace Quorvant {

class DoubleSequenceStack {
 public:
  virtual ~DoubleSequenceStack() = default;

  // Appended to directly by the calculation. A null element is not a series.
  std::vector<std::shared_ptr<const Series>> Sequence;

  // The series itself, not a copy. Throws std::out_of_range for an index outside
  // Sequence and std::invalid_argument for an element that holds no series.
  virtual const Series& GetArray(int64_t index) const;
  // One value of one series; std::out_of_range for a bar outside the series.
  virtual double Value(int64_t index, int64_t bar) const;
};

using DoubleSequenceStackPtr = std::shared_ptr<DoubleSequenceStack>;

// A series that shares ownership with the object that holds it (a security's own array).
template <class Owner>
std::shared_ptr<const Series> ShareSeries(const std::shared_ptr<Owner>& owner, const Series& series) {
  return std::shared_ptr<const Series>(owner, &series);
}

}  // namespace Quorvant

#pragma once
// Highest and lowest value of a window of bars that ends at a given bar. Elements are
// compared as plain numbers: a missing element takes part as -1000000.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/series.h"

namespace Quorvant {

// Highest / lowest element of x over end - period + 1 .. end (both included), the start
// raised to 0 when negative. Of equal elements the first one counts. A request outside
// the array (empty x, end below 0 or past the last index, period below 1) has no window
// and returns NoValue.
double HHV(const Series& x, int64_t end, int64_t period);
double LLV(const Series& x, int64_t end, int64_t period);

// The same values as HHV and LLV for end indexes visited in ascending order, kept with
// two monotonic queues so that each element enters and leaves them once. Arrays holding
// a NaN fall back to HHV and LLV, whose strict comparisons treat NaN in their own way.
class WindowExtremes {
 public:
  // x must outlive the object; period at least 1.
  WindowExtremes(const Series& x, int64_t period);

  // Moves the window to end at bar end (0 <= end <= last index, not below the previous end).
  void MoveTo(int64_t end);
  double Highest() const;
  double Lowest() const;

 private:
  struct Queue {
    std::vector<int64_t> mBars;  // bars whose values fall (highest) or rise (lowest)
    size_t mHead = 0;
  };
  template <typename Before>
  void Push(Queue& q, int64_t bar, Before before);
  void DropBefore(Queue& q, int64_t first);

  const Series& mX;
  int64_t mPeriod;
  int64_t mEnd = -1;
  int64_t mPushed = -1;  // last bar that entered the queues
  bool mHasNaN = false;
  Queue mHigh;
  Queue mLow;
};

}  // namespace Quorvant

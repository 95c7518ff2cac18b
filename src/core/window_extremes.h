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

// The same values as HHV and LLV for end indexes visited in ascending order, in constant
// time per bar. The bars are cut into blocks of period bars, so a window joins the tail
// of the previous block (its extremes taken backward once per block) to the head of the
// current one (a running extreme). Ties keep the earlier element, as the plain scan
// does. Arrays holding a NaN fall back to HHV and LLV, whose strict comparisons treat
// NaN in their own way.
class WindowExtremes {
 public:
  enum class Track { Highest, Lowest, Both };

  // x must outlive the object; period at least 1. Only the tracked side may be read.
  WindowExtremes(const Series& x, int64_t period, Track track = Track::Both);

  // Moves the window to end at bar end: 0 <= end <= last index, not below the last end.
  void MoveTo(int64_t end) {
    if (mHasNaN) {
      mEnd = end;
      return;
    }
    if (end - mBlockStart >= mBlock) StartBlock(end / mBlock * mBlock);
    // The head runs forward: a later element replaces only when strictly better.
    for (int64_t i = mEnd + 1; i <= end; ++i) {
      const double v = mX[static_cast<size_t>(i)];
      mHeadHigh = v > mHeadHigh ? v : mHeadHigh;
      mHeadLow = v < mHeadLow ? v : mHeadLow;
    }
    mEnd = end;
  }
  double Highest() const {
    if (mHasNaN) return HHV(mX, mEnd, mPeriod);
    const int64_t tail = TailIndex();
    if (tail < 0) return mHeadHigh;
    const double before = mTailHigh[static_cast<size_t>(tail)];
    return mHeadHigh > before ? mHeadHigh : before;
  }
  double Lowest() const {
    if (mHasNaN) return LLV(mX, mEnd, mPeriod);
    const int64_t tail = TailIndex();
    if (tail < 0) return mHeadLow;
    const double before = mTailLow[static_cast<size_t>(tail)];
    return mHeadLow < before ? mHeadLow : before;
  }

 private:
  // Where the window's start falls in the tail buffer; -1 when the window lies within
  // the current block (or is cut at index 0, which is in the first block).
  int64_t TailIndex() const {
    const int64_t start = mEnd - mPeriod + 1;
    if (start <= 0 || start >= mBlockStart) return -1;
    return start - (mBlockStart - mBlock);
  }
  void StartBlock(int64_t blockStart);

  const Series& mX;
  int64_t mPeriod;
  int64_t mBlock = 1;  // block length: the period, at most the whole array
  bool mHigh;
  bool mLow;
  bool mHasNaN = false;
  int64_t mEnd = -1;
  int64_t mBlockStart = INT64_MIN / 2;  // no block yet
  double mHeadHigh = 0;  // extremes from mBlockStart to mEnd
  double mHeadLow = 0;
  Series mTailHigh;  // extremes from each bar of the previous block to its last bar
  Series mTailLow;
};

}  // namespace Quorvant

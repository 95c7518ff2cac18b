#pragma once
// Highest and lowest value of a window of bars that ends at a given bar. Elements are
// compared as plain numbers: a missing element takes part as -1000000.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/pair.h"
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

// True when x[0 .. count - 1] holds a NaN; two elements at a time.
inline bool HoldsNaN(const double* x, size_t count) {
  PairMask any{0, 0};
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const Pair v = LoadPair(x + i);
    any |= v != v;
  }
  bool nan = (any[0] | any[1]) != 0;
  for (; i < count; ++i) nan |= x[i] != x[i];
  return nan;
}

// Highest and lowest of the windows of up to kLongest bars that end at each bar of an array
// without NaN, from doubling levels built two bars at a time: level m holds the extremes of
// the 2^m bars ending at each bar (from bar 2^m - 1 on), each the join of two windows of
// level m - 1. A window of p bars, 2^m <= p < 2^(m + 1), joins the two windows of level m
// that end at its last bar and at p - 2^m bars before it. Joins keep the earlier window's
// element unless the later one's is strictly better, so of equal values the earliest
// element counts, as in HHV and LLV.
class WindowLevels {
 public:
  static constexpr int64_t kLongest = 63;

  // x[0 .. count - 1] must outlive the object.
  WindowLevels(const double* x, int64_t count)
      : mX(x), mCount(count), mLevels(new double[static_cast<size_t>(2 * kLevels * count)]) {}

  // The windows of p bars (1 <= p <= kLongest), valid for windows ending at p - 1 or later.
  // Building levels for a longer p leaves the windows already handed out as they are.
  class Windows {
   public:
    double Highest(int64_t k) const { return Later(mHigh[k - mBack], mHigh[k], Greater{}); }
    double Lowest(int64_t k) const { return Later(mLow[k - mBack], mLow[k], Less{}); }
    // The windows ending at k and k + 1.
    Pair Highest2(int64_t k) const { return Later(LoadPair(mHigh + k - mBack), LoadPair(mHigh + k), Greater{}); }
    Pair Lowest2(int64_t k) const { return Later(LoadPair(mLow + k - mBack), LoadPair(mLow + k), Less{}); }

   private:
    friend class WindowLevels;
    Windows(const double* high, const double* low, int64_t back) : mHigh(high), mLow(low), mBack(back) {}
    const double* mHigh;
    const double* mLow;
    int64_t mBack;
  };

  Windows Of(int64_t p) {
    int level = 0;
    while ((int64_t{2} << level) <= p) ++level;
    Build(level);
    return Windows(High(level), Low(level), p - (int64_t{1} << level));
  }

 private:
  static constexpr int kLevels = 5;  // 2^5 <= kLongest < 2^6
  struct Greater {
    template <typename T>
    auto operator()(T a, T b) const { return a > b; }
  };
  struct Less {
    template <typename T>
    auto operator()(T a, T b) const { return a < b; }
  };
  // The later value where it is strictly better, else the earlier one.
  template <typename T, typename Better>
  static T Later(T earlier, T later, Better better) { return better(later, earlier) ? later : earlier; }

  const double* High(int level) const { return level == 0 ? mX : mLevels.get() + (2 * level - 2) * mCount; }
  const double* Low(int level) const { return level == 0 ? mX : mLevels.get() + (2 * level - 1) * mCount; }
  void Build(int level) {
    for (; mBuilt < level; ++mBuilt) {
      const int64_t half = int64_t{1} << mBuilt;
      const double* lowerHigh = High(mBuilt);
      const double* lowerLow = Low(mBuilt);
      double* high = mLevels.get() + 2 * mBuilt * mCount;
      double* low = high + mCount;
      int64_t k = 2 * half - 1;
      for (; k + 2 <= mCount; k += 2) {
        StorePair(high + k, Later(LoadPair(lowerHigh + k - half), LoadPair(lowerHigh + k), Greater{}));
        StorePair(low + k, Later(LoadPair(lowerLow + k - half), LoadPair(lowerLow + k), Less{}));
      }
      for (; k < mCount; ++k) {
        high[k] = Later(lowerHigh[k - half], lowerHigh[k], Greater{});
        low[k] = Later(lowerLow[k - half], lowerLow[k], Less{});
      }
    }
  }

  const double* mX;
  int64_t mCount;
  std::unique_ptr<double[]> mLevels;  // level m from 1: highest at (2m - 2) * count, lowest after it
  int mBuilt = 0;
};

// Calls visit(k, highest, lowest) for each k from first (at least p - 1) to count - 1 in
// order: the highest of high and the lowest of low over k - p + 1 .. k, the values
// WindowExtremes gives, for arrays without NaN. The same blocks of p bars from index 0:
// each block's tail extremes are taken backward once, the head's are running ones, and a
// sentinel past the tail's end lets the window that is one whole block read the head
// alone without a branch. Scratch for 2 (p + 1) doubles stays on the stack up to p = 64.
template <typename Visit>
Visit VisitWindowRanges(const double* high, const double* low, int64_t count, int64_t p,
                        int64_t first, Visit visit) {
  constexpr int64_t kStackPeriod = 64;
  std::array<double, 2 * (kStackPeriod + 1)> stack;
  std::vector<double> heap;
  double* tailHigh = stack.data();
  if (p > kStackPeriod) {
    heap.resize(static_cast<size_t>(2 * (p + 1)));
    tailHigh = heap.data();
  }
  double* tailLow = tailHigh + p + 1;
  tailHigh[p] = -std::numeric_limits<double>::infinity();
  tailLow[p] = std::numeric_limits<double>::infinity();
  // Walking backward an earlier bar replaces an equal later one, so of equal values the
  // earliest counts, as in HHV and LLV.
  auto fillTail = [&](int64_t from) {
    const int64_t last = from + p - 1;
    double h = high[last], l = low[last];
    for (int64_t i = last; i >= from; --i) {
      h = h > high[i] ? h : high[i];
      l = l < low[i] ? l : low[i];
      tailHigh[i - from] = h;
      tailLow[i - from] = l;
    }
  };
  int64_t block = first / p * p;
  if (block >= p) fillTail(block - p);
  double headHigh = high[block], headLow = low[block];
  for (int64_t i = block + 1; i < first; ++i) {
    headHigh = high[i] > headHigh ? high[i] : headHigh;
    headLow = low[i] < headLow ? low[i] : headLow;
  }
  int64_t k = first;
  for (;;) {
    const int64_t blockEnd = std::min(count, block + p);
    // The window of bar k starts at k - p + 1: tail entry k - block + 1 of the previous
    // block, or the sentinel when it is this block's first bar.
    for (; k < blockEnd; ++k) {
      headHigh = high[k] > headHigh ? high[k] : headHigh;
      headLow = low[k] < headLow ? low[k] : headLow;
      const double th = tailHigh[k - block + 1], tl = tailLow[k - block + 1];
      visit(k, headHigh > th ? headHigh : th, headLow < tl ? headLow : tl);
    }
    if (k >= count) return visit;
    fillTail(block);
    block += p;
    headHigh = high[block];
    headLow = low[block];
  }
}

// visit(k, highest, lowest) for k from first (at least p - 1) to count - 1 (count at most
// the arrays' length), over the windows of p bars of high and low (one array may serve
// as both): the block walk above, or WindowExtremes where a NaN asks for HHV's and
// LLV's own comparisons. Returns the visitor, with what it kept.
template <typename Visit>
Visit VisitWindows(const Series& high, const Series& low, int64_t p, int64_t first, int64_t count,
                   Visit visit) {
  if (first >= count) return visit;
  if (!HoldsNaN(high.data(), high.size()) && (&low == &high || !HoldsNaN(low.data(), low.size()))) {
    return VisitWindowRanges(high.data(), low.data(), count, p, first, visit);
  }
  WindowExtremes highs(high, p, WindowExtremes::Track::Highest);
  WindowExtremes lows(low, p, WindowExtremes::Track::Lowest);
  for (int64_t k = first; k < count; ++k) {
    highs.MoveTo(k);
    lows.MoveTo(k);
    visit(k, highs.Highest(), lows.Lowest());
  }
  return visit;
}

}  // namespace Quorvant

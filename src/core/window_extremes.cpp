/*
 * Finds the extremes of trailing windows, either by scanning a single window or by keeping block
 * state while the window moves forward. The constructor picks the mode and sizes the buffers, and
 * StartBlock prepares each block that MoveTo enters. Highest and Lowest then join the stored tail
 * with the running head.
 */
#include "core/window_extremes.h"

#include <algorithm>
#include <cmath>

namespace Quorvant {

namespace {

constexpr auto Greater = [](double a, double b) { return a > b; };
constexpr auto Less = [](double a, double b) { return a < b; };

template <typename Better>
double WindowValue(const Series& x, int64_t end, int64_t period, Better better) {
  const auto n = static_cast<int64_t>(x.size());
  if (period < 1 || end < 0 || end >= n) return NoValue;
  const int64_t start = std::max<int64_t>(end - period + 1, 0);
  double result = x[static_cast<size_t>(start)];
  for (int64_t i = start + 1; i <= end; ++i) {
    const double v = x[static_cast<size_t>(i)];
    if (better(v, result)) result = v;
  }
  return result;
}

// Extremes of x[i..last] for each i of first..last, walking backward; an earlier element
// replaces an equal one, so the earliest of equal elements is kept.
template <typename Better>
void TailExtremes(const Series& x, size_t first, size_t last, Better better, Series& tail) {
  double run = x[last];
  // The test comes before the decrement, so the unsigned index covers last down to first and stops
  // correctly when first is 0.
  for (size_t i = last + 1; i-- > first;) {
    run = better(run, x[i]) ? run : x[i];
    tail[i - first] = run;
  }
}

}  // namespace

double HHV(const Series& x, int64_t end, int64_t period) {
  return WindowValue(x, end, period, Greater);
}

double LLV(const Series& x, int64_t end, int64_t period) {
  return WindowValue(x, end, period, Less);
}

WindowExtremes::WindowExtremes(const Series& x, int64_t period, Track track)
    : mX(x),
      mPeriod(period),
      mHigh(track != Track::Lowest),
      mLow(track != Track::Highest) {
  mHasNaN = std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); });
  // A period past the array makes one block of all of it.
  mBlock = std::clamp<int64_t>(period, 1, std::max<int64_t>(static_cast<int64_t>(x.size()), 1));
  // With a NaN present, reads go through HHV and LLV, so the tail buffers stay empty.
  if (mHasNaN) return;
  if (mHigh) mTailHigh.resize(static_cast<size_t>(mBlock));
  if (mLow) mTailLow.resize(static_cast<size_t>(mBlock));
}

// Expects a multiple of mBlock. With period 5 and blockStart 10 the tails cover bars 5 to 9; a
// window ending at 11 starts at 7 and joins tail entry 2 to the head over bars 10 and 11.
void WindowExtremes::StartBlock(int64_t blockStart) {
  if (blockStart >= mBlock) {
    const auto first = static_cast<size_t>(blockStart - mBlock);
    const auto last = static_cast<size_t>(blockStart - 1);
    if (mHigh) TailExtremes(mX, first, last, Greater, mTailHigh);
    if (mLow) TailExtremes(mX, first, last, Less, mTailLow);
  }
  mBlockStart = blockStart;
  mHeadHigh = mHeadLow = mX[static_cast<size_t>(blockStart)];
  // The head already holds this bar, so MoveTo goes on from the next one.
  mEnd = blockStart;
}

}  // namespace Quorvant

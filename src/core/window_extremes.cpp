#include "core/window_extremes.h"

#include <algorithm>
#include <cmath>

namespace Quorvant {

namespace {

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

bool Greater(double a, double b) { return a > b; }
bool Less(double a, double b) { return a < b; }

}  // namespace

double HHV(const Series& x, int64_t end, int64_t period) {
  return WindowValue(x, end, period, Greater);
}

double LLV(const Series& x, int64_t end, int64_t period) {
  return WindowValue(x, end, period, Less);
}

WindowExtremes::WindowExtremes(const Series& x, int64_t period) : mX(x), mPeriod(period) {
  mHasNaN = std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); });
  if (!mHasNaN) {
    mHigh.mBars.reserve(x.size());
    mLow.mBars.reserve(x.size());
  }
}

// An earlier bar stays in front of a later equal one, so the front is the first of equal
// extremes, as the plain scan returns it.
template <typename Before>
void WindowExtremes::Push(Queue& q, int64_t bar, Before before) {
  const double v = mX[static_cast<size_t>(bar)];
  while (q.mBars.size() > q.mHead && before(v, mX[static_cast<size_t>(q.mBars.back())])) {
    q.mBars.pop_back();
  }
  q.mBars.push_back(bar);
}

void WindowExtremes::DropBefore(Queue& q, int64_t first) {
  while (q.mHead < q.mBars.size() && q.mBars[q.mHead] < first) ++q.mHead;
}

void WindowExtremes::MoveTo(int64_t end) {
  mEnd = end;
  if (mHasNaN) return;
  const int64_t first = std::max<int64_t>(end - mPeriod + 1, 0);
  for (int64_t bar = std::max(mPushed + 1, first); bar <= end; ++bar) {
    Push(mHigh, bar, Greater);
    Push(mLow, bar, Less);
  }
  mPushed = std::max(mPushed, end);
  DropBefore(mHigh, first);
  DropBefore(mLow, first);
}

double WindowExtremes::Highest() const {
  if (mHasNaN) return HHV(mX, mEnd, mPeriod);
  return mX[static_cast<size_t>(mHigh.mBars[mHigh.mHead])];
}

double WindowExtremes::Lowest() const {
  if (mHasNaN) return LLV(mX, mEnd, mPeriod);
  return mX[static_cast<size_t>(mLow.mBars[mLow.mHead])];
}

}  // namespace Quorvant

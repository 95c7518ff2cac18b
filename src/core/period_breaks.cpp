#include "core/period_breaks.h"

#include "core/security.h"

namespace Quorvant {

bool PeriodBreaks::Opens(int64_t date) {
  const int64_t key = mPeriod == BarPeriod::Week ? DayOfWeek(date) : (date / 100) % 100;
  const bool opens = mFed && (mPeriod == BarPeriod::Week ? key < mPrevious : key != mPrevious);
  mFed = true;
  mPrevious = key;
  return opens;
}

void PeriodBarCounter::Add(int64_t date) {
  if (mBreaks.Opens(date) && Appends(mOpenDate)) {
    ++mBars;
    mNewest = mOpenDate;
  }
  mOpen = true;
  mOpenDate = date;
}

}  // namespace Quorvant

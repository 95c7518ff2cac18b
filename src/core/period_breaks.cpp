#include "core/period_breaks.h"

#include "core/security.h"

namespace Quorvant {

int64_t PeriodBreaks::Weekday(int64_t date) {
  // Days 1 to 28 of a year and month follow each other in any calendar, the rolled-over
  // parts of DayOfWeek's too: their weekdays step from the first of them worked out.
  const int64_t day = date % 100;
  const bool early = day >= 1 && day <= 28;
  if (early && date / 100 == mMonth) return (mMonthBase + day) % 7 + 1;
  const int64_t weekday = DayOfWeek(date);
  if (early) {
    mMonth = date / 100;
    mMonthBase = ((weekday - 1 - day) % 7 + 7) % 7;
  }
  return weekday;
}

bool PeriodBreaks::Opens(int64_t date) {
  const int64_t key = mPeriod == BarPeriod::Week ? Weekday(date) : (date / 100) % 100;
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

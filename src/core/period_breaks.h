#pragma once
// Where daily bars split into weeks and months: the one rule that WeekData and MonthData
// build their bars by, and that the store counts a whole price file's weeks and months
// by without building them.

#include <cstdint>
#include <climits>

namespace Quorvant {

enum class BarPeriod { Week, Month };

// Fed the daily dates oldest first, tells which bar opens a new period. A week opens at a
// bar whose weekday (1 = Sunday .. 7 = Saturday) is lower than that of the bar before it,
// however many days lie between them; a month opens at a bar whose month number differs
// from that of the bar before it (the year is not compared).
class PeriodBreaks {
 public:
  explicit PeriodBreaks(BarPeriod period) : mPeriod(period) {}
  // Whether the bar dated `date` opens a new period; false for the first bar fed, which
  // opens the first one.
  bool Opens(int64_t date);

 private:
  // DayOfWeek(date), stepped on from the bar before within days 1 to 28 of one month.
  int64_t Weekday(int64_t date);

  BarPeriod mPeriod;
  bool mFed = false;
  int64_t mPrevious = 0;  // the weekday or the month number of the bar fed before
  int64_t mMonth = INT64_MIN;  // the year and month (date / 100) whose weekdays are known
  int64_t mMonthBase = 0;      // the weekday of day d of that month is (base + d) % 7 + 1
};

// The number of bars that WeekData or MonthData would build from daily bars of these
// dates, fed oldest first. Each period makes a bar dated by its last daily bar, and, as
// AddDayRecord adds them, one dated at or before the newest bar already made adds none.
class PeriodBarCounter {
 public:
  explicit PeriodBarCounter(BarPeriod period) : mBreaks(period) {}
  void Add(int64_t date);
  // The bars so far, the open period's included.
  int64_t Bars() const { return mBars + (mOpen && Appends(mOpenDate) ? 1 : 0); }

 private:
  bool Appends(int64_t date) const { return mBars == 0 || date > mNewest; }

  PeriodBreaks mBreaks;
  int64_t mBars = 0;      // bars of the closed periods
  int64_t mNewest = 0;    // the date of the newest of them
  bool mOpen = false;
  int64_t mOpenDate = 0;  // the date of the open period's last daily bar
};

}  // namespace Quorvant

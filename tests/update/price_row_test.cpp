// Tomorrow is the calendar's next day of the computer's local date, across the ends of a
// month, a year and February: the latest day a price row may carry.
#include "update/price_row.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "update/day_cases.h"

TEST(PriceRow, TomorrowIsTheCalendarsNextDay) {
  struct Case {
    const char* name;
    QDate today;
    int64_t tomorrow;
    int64_t dayAfter;
  };
  const Case cases[] = {
      {"31 December", QDate(2025, 12, 31), 20260101, 20260102},
      {"28 February of a common year", QDate(2025, 2, 28), 20250301, 20250302},
      {"28 February of a leap year", QDate(2024, 2, 28), 20240229, 20240301},
      {"29 February", QDate(2024, 2, 29), 20240301, 20240302},
      {"28 February 1900, no leap year", QDate(1900, 2, 28), 19000301, 19000302},
      {"30 April", QDate(2026, 4, 30), 20260501, 20260502},
      {"a day inside a month", QDate(2026, 3, 14), 20260315, 20260316},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QTime& time : {QTime(0, 0), QTime(23, 59, 59)}) {
      const UpdateTest::FixedClock clock(QDateTime(c.today, time));
      const int64_t tomorrow = Quorvant::PriceRow::Tomorrow();
      EXPECT_EQ(tomorrow, c.tomorrow);
      // What the writers make of it: tomorrow's rows are stored, the next day's are not.
      EXPECT_EQ(Quorvant::PriceRow::KindOfDay(c.tomorrow, tomorrow), Quorvant::PriceRow::DayKind::Day);
      EXPECT_EQ(Quorvant::PriceRow::KindOfDay(c.dayAfter, tomorrow), Quorvant::PriceRow::DayKind::AfterTomorrow);
    }
  }
}

#include "core/security.h"

#include <gtest/gtest.h>

#include <QDate>

using Quorvant::Security;

TEST(Security, AddDayRecordFirstBarAndReplacement) {
  Security s;
  s.AddDayRecord(20240105, 10, 12, 9, 11, 500);
  ASSERT_EQ(s.Date.size(), 1u);
  EXPECT_EQ(s.DateIndex.at(20240105), 0);
  EXPECT_EQ(s.MaxPrice, 12);
  EXPECT_EQ(s.MinPrice, 9);
  EXPECT_EQ(s.MaxVolume, 500);
  s.AddDayRecord(20240105, 10, 11, 10, 10.5, 400);
  ASSERT_EQ(s.Date.size(), 1u);
  EXPECT_EQ(s.MaxPrice, 11);
  EXPECT_EQ(s.MinPrice, 10);
  EXPECT_EQ(s.MaxVolume, 400);
}

TEST(Security, ReplacingHighestBarKeepsMaxPrice) {
  Security s;
  s.AddDayRecord(20240101, 1, 5, 1, 2, 10);
  s.AddDayRecord(20240102, 1, 9, 1, 2, 10);
  s.AddDayRecord(20240103, 1, 6, 1, 2, 10);
  s.AddDayRecord(20240102, 1, 3, 1, 2, 10);
  EXPECT_EQ(s.High[1], 3);
  EXPECT_EQ(s.MaxPrice, 9);
}

TEST(Security, OlderUnknownDateIsDroppedButRaisesExtremes) {
  Security s;
  s.AddDayRecord(20240102, 1, 5, 1, 2, 10);
  s.AddDayRecord(20240103, 1, 5, 1, 2, 10);
  s.DateIndex.erase(20240103);
  s.AddDayRecord(20240103, 1, 50, 1, 2, 10);
  s.AddDayRecord(20240101, 1, 60, 0.5, 2, 99);
  EXPECT_EQ(s.Date.size(), 2u);
  EXPECT_EQ(s.High[1], 5);
  EXPECT_EQ(s.MaxPrice, 60);
  EXPECT_EQ(s.MinPrice, 0.5);
  EXPECT_EQ(s.MaxVolume, 99);
}

TEST(Security, ClearDataThenFirstRecordResetsExtremes) {
  Security s;
  s.AddDayRecord(20240102, 1, 50, 1, 2, 1000);
  s.ClearData();
  EXPECT_EQ(s.MaxPrice, 50);
  s.AddDayRecord(20240103, 1, 5, 2, 3, 10);
  EXPECT_EQ(s.MaxPrice, 5);
  EXPECT_EQ(s.MinPrice, 2);
  EXPECT_EQ(s.MaxVolume, 10);
}

TEST(Security, FormatDateAndDayOfWeek) {
  EXPECT_EQ(Quorvant::FormatDate(20240105), "2024-01-05");
  EXPECT_EQ(Quorvant::FormatDate(0), "0-00-00");
  struct Case {
    int64_t date;
    int64_t weekday;
  };
  for (const Case& c : std::vector<Case>{{20240105, 6},
                                          {20240107, 1},
                                          {20240131, 4},
                                          {20240229, 5},
                                          {20240230, 6},  // rolls to 1 March 2024, a Friday
                                          {20230229, 4},  // rolls to 1 March 2023, a Wednesday
                                          {20240100, 1},  // 31 December 2023, a Sunday
                                          {20241301, 4},   // 1 January 2025, a Wednesday
                                          {20241232, 4},   // 1 January 2025
                                          {20240000, 5},   // 30 November 2023, a Thursday
                                          {99991231, 6},   // last date QDate takes in one step
                                          {100000101, 7},  // 1 January 10000, as 1 January 2000
                                          {10101, 2},      // 1 January of year 1, a Monday
                                          {0, 3}}) {       // 30 November of year -1, as of 399
    SCOPED_TRACE(c.date);
    EXPECT_EQ(Quorvant::DayOfWeek(c.date), c.weekday);
  }
  // Every calendar date of some years around century and leap-year rules agrees with the
  // platform calendar.
  for (int year : {1, 2, 99, 100, 1600, 1899, 1900, 1969, 1970, 2000, 2023, 2024, 2100, 9999}) {
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
      const int64_t packed = static_cast<int64_t>(d.year()) * 10000 + d.month() * 100 + d.day();
      ASSERT_EQ(Quorvant::DayOfWeek(packed), d.dayOfWeek() % 7 + 1) << packed;
    }
  }
}

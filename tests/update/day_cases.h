#pragma once
// The dates and prices that both price writers are tried with, by a clock fixed on
// 14 March 2026: which are stored, which are no calendar day, which lie past tomorrow.

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace UpdateTest {

enum class DayFate { Stored, NotADay, AfterTomorrow };

struct DayCase {
  const char* name;
  int64_t date;
  double price;  // open, high, low and close alike
  DayFate fate;
};

constexpr int64_t kClockDay = 20260314;  // the fixed clock's local date, at 23:30

inline const std::vector<DayCase>& DayCases() {
  static const std::vector<DayCase> cases = {
      {"a leap day", 20240229, 10, DayFate::Stored},
      {"29 February of a common year", 20230229, 10, DayFate::NotADay},
      {"29 February 1900, no leap year", 19000229, 10, DayFate::NotADay},
      {"29 February 2000, a leap year", 20000229, 10, DayFate::Stored},
      {"31 February", 20250231, 10, DayFate::NotADay},
      {"31 April", 20250431, 10, DayFate::NotADay},
      {"month 13, day 99", 20261399, 10, DayFate::NotADay},
      {"month 0", 20240001, 10, DayFate::NotADay},
      {"day 0", 20240100, 10, DayFate::NotADay},
      {"99999999", 99999999, 10, DayFate::NotADay},
      {"the largest u32", 4294967295, 10, DayFate::NotADay},
      {"0", 0, 10, DayFate::NotADay},
      {"1 January of year 1", 10101, 10, DayFate::Stored},
      {"31 December of year 0", 1231, 10, DayFate::NotADay},
      {"today", kClockDay, 10, DayFate::Stored},
      {"tomorrow", 20260315, 10, DayFate::Stored},
      {"the day after tomorrow", 20260316, 10, DayFate::AfterTomorrow},
      {"a year on", 20270314, 10, DayFate::AfterTomorrow},
      {"the last day a u32 holds", 4294961231, 10, DayFate::AfterTomorrow},
      {"a price of 0", 20240304, 0, DayFate::Stored},
      {"a price of -0.01", 20240305, -0.01, DayFate::Stored},
  };
  return cases;
}

// The clock fixed late on kClockDay (or at now) for the life of the object.
class FixedClock {
 public:
  explicit FixedClock(const QDateTime& now = QDateTime(QDate(2026, 3, 14), QTime(23, 30))) {
    Platform::Clock::SetFixed(now);
  }
  ~FixedClock() { Platform::Clock::SetFixed(std::nullopt); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace UpdateTest

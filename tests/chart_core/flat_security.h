#pragma once
// A flat daily security made in memory, for the pointer's tests.

#include <QDate>
#include <cstdint>
#include <memory>

#include "core/security.h"

namespace ChartTestSupport {

// Daily bars on weekdays from Monday 4 March 2024: open and close 100, low 0, high 200,
// volume 1000 + the bar's index; titled "Flat Co".
inline Quorvant::SecurityPtr FlatSecurity(int bars, int64_t id = 11) {
  auto security = std::make_shared<Quorvant::Security>();
  security->ID = id;
  security->Symbol = "FLT";
  security->Title = "Flat Co";
  QDate day(2024, 3, 4);
  for (int i = 0; i < bars; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    security->AddDayRecord(static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()), 100, 200, 0,
                           100, static_cast<uint64_t>(1000 + i));
    day = day.addDays(1);
  }
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  return security;
}

}  // namespace ChartTestSupport

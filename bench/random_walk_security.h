#pragma once
// The security of the benchmarks: daily bars of a random walk from a fixed seed.

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/security.h"

namespace BenchSupport {

// Daily bars of a random walk from a fixed seed, on weekdays from 3 January 2000.
inline Quorvant::Security RandomWalkSecurity(size_t count) {
  uint64_t state = 20240105;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  Quorvant::Security s;
  QDate day(2000, 1, 3);
  double close = 50;
  while (s.Date.size() < count) {
    day = day.addDays(1);
    if (day.dayOfWeek() > 5) continue;
    const double open = close * (1 + (next() - 0.5) * 0.02);
    close = open * (1 + (next() - 0.5) * 0.04);
    s.Date.push_back(day.year() * 10000 + day.month() * 100 + day.day());
    s.Open.push_back(open);
    s.Close.push_back(close);
    s.High.push_back(std::max(open, close) * (1 + next() * 0.01));
    s.Low.push_back(std::min(open, close) * (1 - next() * 0.01));
    s.Volume.push_back(std::floor(next() * 100000));
  }
  return s;
}

}  // namespace BenchSupport

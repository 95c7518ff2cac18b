#pragma once
// The day, week, month and year moves of a loaded security: percentage changes of the
// last close against a base bar 1 day, 7 days, 1 month or 1 year back.

#include "core/security.h"

namespace Quorvant {

// Sets DayMove, WeekMove, MonthMove and YearMove; 0 where no base bar exists.
void ComputeMoves(Security& security);

}  // namespace Quorvant

#include "store/security_moves.h"

#include <QDate>

namespace Quorvant {
namespace {

enum class Span { Week, Month, Year };

int64_t TargetDate(int64_t last, Span span) {
  QDate d(static_cast<int>(last / 10000), static_cast<int>((last / 100) % 100),
          static_cast<int>(last % 100));
  switch (span) {
    case Span::Week:
      d = d.addDays(-7);
      break;
    case Span::Month:
      d = d.addMonths(-1);  // 31 March less a month is the last day of February
      break;
    case Span::Year:
      d = d.addYears(-1);
      break;
  }
  // An impossible stored date gives no target: every bar lies after 0, so no base.
  if (!d.isValid()) return 0;
  return static_cast<int64_t>(d.year()) * 10000 + d.month() * 100 + d.day();
}

// Move of the last close from the bar dated `target`, or else the oldest bar after it;
// 0 when the series does not reach back that far or the base is the first bar.
double MoveSince(const Security& s, int64_t target) {
  const int64_t n = s.LastIndex();
  if (n < 1) return 0;
  int64_t base = -1;
  for (int64_t k = n - 1;; --k) {
    const int64_t date = s.Date[static_cast<size_t>(k)];
    if (date == target) {
      base = k;
      break;
    }
    if (date < target) {
      if (k + 1 < n) base = k + 1;
      break;
    }
    if (k == 0) break;
  }
  if (base <= 0) return 0;
  const double from = s.Close[static_cast<size_t>(base)];
  return (s.Close[static_cast<size_t>(n)] - from) / from * 100;
}

}  // namespace

void ComputeMoves(Security& s) {
  s.DayMove = s.WeekMove = s.MonthMove = s.YearMove = 0;
  const int64_t n = s.LastIndex();
  if (n < 0) return;
  if (n >= 1) {
    const double previous = s.Close[static_cast<size_t>(n - 1)];
    s.DayMove = (s.Close[static_cast<size_t>(n)] - previous) / previous * 100;
  }
  const int64_t last = s.Date[static_cast<size_t>(n)];
  s.WeekMove = MoveSince(s, TargetDate(last, Span::Week));
  s.MonthMove = MoveSince(s, TargetDate(last, Span::Month));
  s.YearMove = MoveSince(s, TargetDate(last, Span::Year));
}

}  // namespace Quorvant

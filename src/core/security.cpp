#include "core/security.h"

#include <QDate>

namespace Quorvant {

Security::Security() { ClearData(); }

void Security::ClearData() {
  Date.clear();
  Open.clear();
  High.clear();
  Low.clear();
  Close.clear();
  Volume.clear();
  DateIndex.clear();
}

void Security::AddDayRecord(uint32_t date, double open, double high, double low, double close,
                            uint64_t volume) {
  const double vol = static_cast<double>(volume);
  auto append = [&] {
    Date.push_back(date);
    Open.push_back(open);
    High.push_back(high);
    Low.push_back(low);
    Close.push_back(close);
    Volume.push_back(vol);
    DateIndex[date] = LastIndex();
  };
  if (Date.empty()) {
    append();
    MaxPrice = high;
    MaxVolume = vol;
  } else if (auto it = DateIndex.find(date); it != DateIndex.end()) {
    const auto i = static_cast<size_t>(it->second);
    Open[i] = open;
    High[i] = high;
    Low[i] = low;
    Close[i] = close;
    Volume[i] = vol;
  } else if (Date.back() < static_cast<int64_t>(date)) {
    append();
  }
  // Extremes follow the values passed in, also when nothing was stored.
  if (high > MaxPrice || High.size() == 1) MaxPrice = high;
  if (low < MinPrice || Low.size() == 1) MinPrice = low;
  if (vol > MaxVolume || Volume.size() == 1) MaxVolume = vol;
}

namespace {

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1 January 1970 to a calendar date of the proleptic Gregorian calendar (the one
// QDate keeps), counted by eras of 400 years.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

int64_t DayOfWeek(int64_t date) {
  const int64_t year = date / 10000;
  const int64_t month = (date / 100) % 100;
  const int64_t day = date % 100;
  // A calendar date: worked out directly, as the weekly series asks for every bar's.
  static constexpr int64_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
      day <= kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) {
    // 1 January 1970 was a Thursday (5).
    return (DaysFromCivil(year, month, day) % 7 + 7 + 4) % 7 + 1;
  }
  // Out-of-range parts roll over as a calendar does: month 13 is January of the next
  // year, month 0 December of the year before, day 0 the last day of the month before.
  int64_t y = year + (month - 1) / 12 - (month < 1 ? 1 : 0);
  int64_t m = (month - 1) % 12;
  if (m < 0) m += 12;
  // The calendar repeats every 400 years, a whole number of weeks, so any year maps to
  // one of 1..400 (QDate has no year 0).
  y = ((y - 1) % 400 + 400) % 400 + 1;
  const QDate first(static_cast<int>(y), static_cast<int>(m + 1), 1);
  return first.addDays(day - 1).dayOfWeek() % 7 + 1;
}

QString FormatDate(int64_t date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date / 10000)
      .arg((date / 100) % 100, 2, 10, QLatin1Char('0'))
      .arg(date % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace Quorvant

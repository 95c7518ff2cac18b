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

int64_t DayOfWeek(int64_t date) {
  const int year = static_cast<int>(date / 10000);
  const int month = static_cast<int>((date / 100) % 100);
  const int day = static_cast<int>(date % 100);
  // Out-of-range months and days roll over, as a calendar does: month 13 is January of
  // the next year, day 0 the last day of the month before.
  QDate d(year + (month - 1) / 12 - (month < 1 ? 1 : 0), 1, 1);
  int m = (month - 1) % 12;
  if (m < 0) m += 12;
  d = d.addMonths(m).addDays(day - 1);
  return d.dayOfWeek() % 7 + 1;
}

QString FormatDate(int64_t date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date / 10000)
      .arg((date / 100) % 100, 2, 10, QLatin1Char('0'))
      .arg(date % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace Quorvant

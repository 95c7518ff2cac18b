/*
 * Turns single JSON values into ids, packed dates, prices and volumes, and grades packed dates for
 * storage. The integer readers build on one another: ReadDay calls ReadDate, which calls ReadId,
 * and KindOfDay grades what they read. An output may already be written when a reader returns
 * false, so the result must be looked at first.
 */
#include "update/price_row.h"

#include <QDate>
#include <cmath>
#include <limits>

#include "platform/clock.h"

namespace Quorvant::PriceRow {

bool ReadId(const Halvorsk::Json& value, int64_t& out) {
  if (value.is_number_unsigned()) {
    // A value above 2^63 - 1 would turn negative in the cast, so it is refused before.
    if (value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    out = value.get<int64_t>();
  } else {
    return false;
  }
  return out > 0;
}

bool ReadDate(const Halvorsk::Json& value, int64_t& out) {
  return ReadId(value, out) && out <= int64_t(std::numeric_limits<uint32_t>::max());
}

int64_t Tomorrow() {
  const QDate tomorrow = Platform::Clock::Today().addDays(1);
  // The day is added on the calendar, before packing: 31 December 2024 gives 20250101, not
  // 20241232.
  return int64_t(tomorrow.year()) * 10000 + tomorrow.month() * 100 + tomorrow.day();
}

// The date is split by division: 20240230 becomes year 2024, month 2, day 30, which is NotADay.
DayKind KindOfDay(int64_t date, int64_t tomorrow) {
  const int64_t year = date / 10000;
  // QDate knows no year 0 and counts years before it as negative: those are no days here.
  if (date < 1 || year < 1 || year > std::numeric_limits<int>::max() ||
      !QDate::isValid(int(year), int(date / 100 % 100), int(date % 100)))
    return DayKind::NotADay;
  // With the year in the highest digits, packed dates compare in calendar order.
  return date > tomorrow ? DayKind::AfterTomorrow : DayKind::Day;
}

DayKind ReadDay(const Halvorsk::Json& value, int64_t tomorrow, int64_t& out) {
  return ReadDate(value, out) ? KindOfDay(out, tomorrow) : DayKind::NotADay;
}

bool ReadPrice(const Halvorsk::Json& value, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return std::isfinite(out);
}

bool ReadVolume(const Halvorsk::Json& value, uint64_t& out) {
  if (value.is_number_unsigned()) {
    out = value.get<uint64_t>();
  } else if (value.is_number_integer()) {
    out = value.get<int64_t>() < 0 ? 0 : static_cast<uint64_t>(value.get<int64_t>());
  } else if (value.is_number_float()) {
    out = VolumeToStored(value.get<double>());
  } else {
    return false;
  }
  return true;
}

bool ReadBar(const Halvorsk::Json& values, size_t first, PriceRecord& record) {
  if (!values.is_array() || values.size() < first + 5) return false;
  // Reading stops at the first bad value, so a false result can leave the record partly filled.
  return ReadPrice(values[first], record.open) && ReadPrice(values[first + 1], record.high) &&
         ReadPrice(values[first + 2], record.low) && ReadPrice(values[first + 3], record.close) &&
         ReadVolume(values[first + 4], record.volume);
}

bool HasNonFinitePrice(const Halvorsk::Json& values, size_t first) {
  if (!values.is_array() || values.size() < first + 4) return false;
  for (size_t i = first; i < first + 4; ++i)
    if (values[i].is_number_float() && !std::isfinite(values[i].get<double>())) return true;
  return false;
}

}  // namespace Quorvant::PriceRow

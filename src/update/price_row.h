#pragma once
// Readers of the numbers in the service's price replies, shared by the batch and the
// full-history writers. Each returns false for a value it does not take.

#include <cstdint>

#include "net/api_reply.h"
#include "store/price_file.h"

namespace Quorvant::PriceRow {

// A security id: a positive integer (a price file's name comes only from it).
bool ReadId(const Halvorsk::Json& value, int64_t& out);
// A packed date: an integer from 1 to the largest u32.
bool ReadDate(const Halvorsk::Json& value, int64_t& out);

// What a packed date is to the writers: a day whose prices are stored, no calendar day
// (a year from 1, a month 1 to 12, a day of that month, leap years by the Gregorian
// rule), or a calendar day later than `tomorrow`. A day past tomorrow, once stored, would
// become the security's last date, and the service sends only the days after that.
enum class DayKind { Day, NotADay, AfterTomorrow };
// The day after the computer's local date (Platform::Clock), packed: the latest day a
// price may carry, as an exchange ahead of the computer's time zone may have closed it.
// Asked once per reply, not per row.
int64_t Tomorrow();
DayKind KindOfDay(int64_t date, int64_t tomorrow);
// ReadDate, then KindOfDay; NotADay for a value ReadDate does not take.
DayKind ReadDay(const Halvorsk::Json& value, int64_t tomorrow, int64_t& out);
// A price: a finite number (the JSON reader turns 1e400 into infinity).
bool ReadPrice(const Halvorsk::Json& value, double& out);
// A volume: an integer as stored, a float truncated, a negative one as 0.
bool ReadVolume(const Halvorsk::Json& value, uint64_t& out);

// Open, high, low, close and volume from the five elements of `values` from `first` on;
// the date is left alone.
bool ReadBar(const Halvorsk::Json& values, size_t first, PriceRecord& record);
// True when one of the four prices from `first` on is a number but not a finite one.
bool HasNonFinitePrice(const Halvorsk::Json& values, size_t first);

}  // namespace Quorvant::PriceRow

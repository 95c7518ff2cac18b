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

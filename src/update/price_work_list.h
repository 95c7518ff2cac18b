#pragma once
// The price stage's work list and its batches: the update list items
// ({"securityid", "lastdate"}) of the ticked exchanges, taken off the front in batches of
// at most 64, where a security without stored prices (lastdate 0) weighs 11.

#include <cstdint>
#include <vector>

#include "net/api_reply.h"

namespace Quorvant {

class DataDriver;

namespace PriceWorkList {

inline constexpr int64_t BatchCapacity = 64;
inline constexpr int64_t NewSecurityCost = 10;  // extra weight of an item with lastdate 0

// The store's update lists of the exchanges, joined in the given order.
Halvorsk::Json Build(const DataDriver& driver, const std::vector<int64_t>& exchangeIds);

// Moves the next batch off the front of the work list (an array); never empty unless the
// list is. The capacity test comes before an item's own weight, so the first item is
// always taken.
Halvorsk::Json TakeBatch(Halvorsk::Json& workList);

}  // namespace PriceWorkList
}  // namespace Quorvant

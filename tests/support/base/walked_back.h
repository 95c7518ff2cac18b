#pragma once
// The records of a price file with rows placed one by one, in the order given, as a walk
// back from the file's end places each: after the last record not later than the row,
// over that record when it has the row's date. What the price batch writer's merge must
// give on any file, in date order or not.

#include <cstddef>
#include <vector>

#include "store/price_file.h"

namespace TestSupport {

inline std::vector<Quorvant::PriceRecord> WalkedBack(std::vector<Quorvant::PriceRecord> records,
                                                     const std::vector<Quorvant::PriceRecord>& rows) {
  for (const Quorvant::PriceRecord& row : rows) {
    size_t at = records.size();
    while (at > 0 && records[at - 1].date > row.date) --at;
    if (at > 0 && records[at - 1].date == row.date) records[at - 1] = row;
    else records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), row);
  }
  return records;
}

}  // namespace TestSupport

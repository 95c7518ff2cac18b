/*
 * Maps security ids to row numbers, built once from a listing and then only read. The constructor
 * picks a direct table for close ids or a hashed one otherwise, and Find tells which by mDirect
 * being non-empty. Both store row + 1, leaving 0 for empty.
 */
#include "store/security_row_index.h"

#include <algorithm>

#include "store/security_rows.h"

namespace Quorvant {

SecurityRowIndex::SecurityRowIndex(const SecurityRows& rows) {
  if (rows.Size() == 0) return;
  int64_t lowest = rows.Id(0), highest = rows.Id(0);
  for (size_t row = 1; row < rows.Size(); ++row) {
    lowest = std::min(lowest, rows.Id(row));
    highest = std::max(highest, rows.Id(row));
  }
  // The span in unsigned arithmetic, which cannot overflow; a direct table up to four
  // slots a row.
  const uint64_t span = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest);
  // Ten rows with ids 1 to 40 have span 39 and get 40 direct slots; id 41 instead of 40 would mean
  // hashing.
  if (span < 4 * static_cast<uint64_t>(rows.Size())) {
    mLowest = lowest;
    mDirect.resize(static_cast<size_t>(span) + 1);
    for (size_t row = 0; row < rows.Size(); ++row) {
      uint32_t& slot = mDirect[static_cast<size_t>(static_cast<uint64_t>(rows.Id(row)) - static_cast<uint64_t>(lowest))];
      if (slot == 0) slot = static_cast<uint32_t>(row + 1);
    }
    return;
  }
  int bits = 1;
  while ((size_t{1} << bits) < 2 * rows.Size()) ++bits;
  // Home keeps the top bits of its product: 3 rows need 8 slots, so the shift is 61.
  mShift = 64 - bits;
  mSlots.resize(size_t{1} << bits);
  const size_t mask = mSlots.size() - 1;
  for (size_t row = 0; row < rows.Size(); ++row) {
    const int64_t id = rows.Id(row);
    size_t at = Home(id);
    while (mSlots[at].row != 0 && mSlots[at].id != id) at = (at + 1) & mask;
    if (mSlots[at].row == 0) mSlots[at] = {id, static_cast<uint32_t>(row + 1)};
  }
}

std::optional<size_t> SecurityRowIndex::Find(int64_t id) const {
  if (!mDirect.empty()) {
    // An id below mLowest wraps to a huge number and fails the size test.
    const uint64_t at = static_cast<uint64_t>(id) - static_cast<uint64_t>(mLowest);
    if (at >= mDirect.size() || mDirect[at] == 0) return std::nullopt;
    return mDirect[at] - 1;
  }
  if (mSlots.empty()) return std::nullopt;
  const size_t mask = mSlots.size() - 1;
  // Ends because at least half the slots are empty.
  for (size_t at = Home(id);; at = (at + 1) & mask) {
    const Slot& slot = mSlots[at];
    if (slot.row == 0) return std::nullopt;
    if (slot.id == id) return slot.row - 1;
  }
}

}  // namespace Quorvant

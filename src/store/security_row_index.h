#pragma once
// The rows of a listing (SecurityRows) by security id, for the catalogue's listing kept in
// memory. Ids that lie close together (the catalogue's usually do) index a table of rows
// directly; others go in one open-addressed table of ids and rows side by side. Either way
// a lookup reads one or two cache lines where a node-based map would chase two pointers: a
// watchlist of a million entries makes a million lookups.

#include <cstdint>
#include <optional>
#include <vector>

namespace Quorvant {

class SecurityRows;

class SecurityRowIndex {
 public:
  SecurityRowIndex() = default;
  // Every row of the listing by its id; the ids of a listing are distinct.
  explicit SecurityRowIndex(const SecurityRows& rows);

  std::optional<size_t> Find(int64_t id) const;

 private:
  struct Slot {
    int64_t id = 0;
    uint32_t row = 0;  // the row + 1; 0 for an empty slot
  };
  size_t Home(int64_t id) const { return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> mShift); }

  std::vector<Slot> mSlots;  // a power of two of them, at most half in use
  int mShift = 64;
  // Or, for close ids, the row + 1 of each id from mLowest on (0 where none).
  std::vector<uint32_t> mDirect;
  int64_t mLowest = 0;
};

}  // namespace Quorvant

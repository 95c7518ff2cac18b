#pragma once
// The long watchlist of the benchmarks: entries over the securities 1 to `securities` of a
// generated market, in a scrambled order, each listed many times over, and one entry in
// twenty for a security the catalogue does not hold.

#include <cstdint>

#include "store/watchlist.h"

namespace BenchSupport {

inline bool HeldEntry(int64_t entry) { return entry % 20 != 19; }

inline Quorvant::Watchlist BigWatchlist(int64_t securities, int64_t entries) {
  Quorvant::Watchlist list;
  list.Name = QStringLiteral("Long list");
  list.Securities.reserve(static_cast<size_t>(entries));
  for (int64_t i = 0; i < entries; ++i) {
    // A multiplier prime to any catalogue size below it scrambles the order.
    const int64_t id = HeldEntry(i) ? 1 + (i * 7919) % securities : 50'000'000 + i;
    list.Securities.emplace_back(id, i % 1000);
  }
  return list;
}

// The entries of BigWatchlist that the catalogue lists.
inline int64_t HeldEntries(int64_t entries) {
  int64_t held = 0;
  for (int64_t i = 0; i < entries; ++i) held += HeldEntry(i) ? 1 : 0;
  return held;
}

}  // namespace BenchSupport

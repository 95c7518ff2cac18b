#pragma once
// One security of a watchlist. An entry is the JSON object it was read or made as: besides
// "securityid" and "shares" it may carry the keys of a watchlist listing item
// ("securityname", "securitysymbol", "lastdate", "exchangeid", "exchangesymbol"), and
// every key is kept, in its order, through reading, writing and the server form.

#include <cstdint>
#include <optional>

#include "platform/settings.h"

namespace Quorvant {

class WatchlistEntry {
 public:
  // {"securityid": id, "shares": shares}, in this order.
  WatchlistEntry(int64_t securityId, int64_t shares);
  // Nothing unless value is an object whose "securityid", when present, is a number.
  static std::optional<WatchlistEntry> FromJson(const Platform::Json& value);
  static std::optional<WatchlistEntry> FromJson(Platform::Json&& value);

  // "securityid", 0 when absent.
  int64_t SecurityID() const;
  // "shares", 0 when absent or not a number.
  int64_t Shares() const;
  void SetShares(int64_t shares);

  const Platform::Json& ToJson() const;

 private:
  explicit WatchlistEntry(Platform::Json object);
  // The object; null for an empty one, which then takes no memory of its own.
  Platform::Json mObject;
};

}  // namespace Quorvant

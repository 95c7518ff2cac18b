#include "store/watchlist_entry.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

int64_t NumberOr0(const Json& object, const char* key) {
  int64_t value = 0;
  if (auto it = object.find(key); it != object.end() && it->is_number()) Platform::ToInt64(*it, value);
  return value;
}

}  // namespace

WatchlistEntry::WatchlistEntry(int64_t securityId, int64_t shares) : mObject(Json::object()) {
  mObject["securityid"] = securityId;
  mObject["shares"] = shares;
}

std::optional<WatchlistEntry> WatchlistEntry::FromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  if (auto it = value.find("securityid"); it != value.end() && !it->is_number()) return std::nullopt;
  return WatchlistEntry(value);
}

int64_t WatchlistEntry::SecurityID() const { return NumberOr0(mObject, "securityid"); }

int64_t WatchlistEntry::Shares() const { return NumberOr0(mObject, "shares"); }

void WatchlistEntry::SetShares(int64_t shares) { mObject["shares"] = shares; }

}  // namespace Quorvant

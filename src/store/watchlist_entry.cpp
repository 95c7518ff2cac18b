/*
 * Holds each entry as its JSON object and looks numbers up on demand, with the shape checked in
 * FromJson before the private constructor takes the object.
 */
#include "store/watchlist_entry.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

int64_t NumberOr0(const Json& object, const char* key) {
  int64_t value = 0;
  // A null mObject has no keys, so find gives end and the value stays 0.
  if (auto it = object.find(key); it != object.end() && it->is_number()) Platform::ToInt64(*it, value);
  return value;
}

// An object whose "securityid", when present, is a number.
bool IsEntryObject(const Json& value) {
  if (!value.is_object()) return false;
  auto it = value.find("securityid");
  return it == value.end() || it->is_number();
}

}  // namespace

WatchlistEntry::WatchlistEntry(int64_t securityId, int64_t shares) : mObject(Json::object()) {
  mObject["securityid"] = securityId;
  mObject["shares"] = shares;
}

WatchlistEntry::WatchlistEntry(Json object) : mObject(object.empty() ? Json() : std::move(object)) {}

std::optional<WatchlistEntry> WatchlistEntry::FromJson(const Json& value) {
  if (!IsEntryObject(value)) return std::nullopt;
  return WatchlistEntry(value);
}

std::optional<WatchlistEntry> WatchlistEntry::FromJson(Json&& value) {
  if (!IsEntryObject(value)) return std::nullopt;
  // Moved only after the check, so a refused value is left as it was.
  return WatchlistEntry(std::move(value));
}

const Json& WatchlistEntry::ToJson() const {
  static const Json empty = Json::object();
  return mObject.is_null() ? empty : mObject;
}

int64_t WatchlistEntry::SecurityID() const { return NumberOr0(mObject, "securityid"); }

int64_t WatchlistEntry::Shares() const { return NumberOr0(mObject, "shares"); }

// On a null mObject the index makes an object first, so an empty entry becomes {"shares":n}.
void WatchlistEntry::SetShares(int64_t shares) { mObject["shares"] = shares; }

}  // namespace Quorvant

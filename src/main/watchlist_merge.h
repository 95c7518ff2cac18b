#pragma once
// The watchlist side of the synchronisation's replies, without a window: the merge of a
// listing into the local watchlists and their files, the ids of a creation reply, and
// whether a poll reply says the service's watchlists changed.
// The main window hands the reply's "data", the application's watchlists and the
// watchlists folder; it reloads, refreshes its popup and schedules the next step itself.
//
// Both replies are checked whole before anything is changed. A listing's "data" is an
// array of objects, each with an integer "watchlistid" from 1 to 2^63 - 1, a text
// "watchlistname" and, when present, "securities": an array of objects with an integer
// "securityid" from 1 up and an integer "shares".
//
// The match takes ids first, over every user watchlist, then names (the service's name
// trimmed, the local one as it is) among user watchlists with id 0. System watchlists
// take no part. A watchlist whose file did not read whole takes part by id only and is
// never rewritten or moved.

#include <QDir>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/settings.h"
#include "store/watchlist.h"

namespace Quorvant::WatchlistMerge {

using Json = Platform::Json;

struct ListingResult {
  enum class Outcome { Merged, Unreadable, NotMoved };
  Outcome outcome = Outcome::Merged;
  QString file;    // NotMoved: the file that could not be moved
  QString target;  // NotMoved: the name it was to take
  int written = 0;  // watchlist files written (rewritten or new)
  int retired = 0;  // watchlist files moved aside
};

// Whether data is a listing that the merge can take whole.
bool IsListing(const Json& data);

// Merges the listing into the watchlists and the folder, in the order of the listing:
// a matched watchlist takes the service's id, trimmed name and entries, and its file is
// written unless it already holds exactly that text; a watchlist only the service holds
// becomes a new file named by Watchlist::NewUserFileName. Then every user watchlist with
// an id above 0 that the listing does not name is retired (RetiredPath). Unreadable
// changes nothing; NotMoved keeps what was done before the failed move.
ListingResult MergeListing(const Json& data, const std::vector<WatchlistPtr>& watchlists, const QDir& folder);

// Where a retired watchlist file goes: "<file>.del", or when that exists the first free
// "<file>.del2", "<file>.del3", ...
QString RetiredPath(const QString& file);

// Whether data is a creation reply that RecordCreated can take whole: an array of objects
// whose "tempid", when present, is an integer, and whose "watchlistid" is an integer from
// 1 to 2^63 - 1 wherever "tempid" is above 0.
bool IsCreationReply(const Json& data);

// What a poll reply's "data" says: its Boolean "changed" (false when absent), or nothing
// when data is no object or its "changed" is no Boolean.
std::optional<bool> PollChanged(const Json& data);

// Gives the first watchlist of each element's "tempid" (above 0) the element's
// "watchlistid" and saves it. False, changing nothing, when the reply is not one.
bool RecordCreated(const Json& data, const std::vector<WatchlistPtr>& watchlists);

// The ids a creation reply (IsCreationReply) gives to tempId (above 0), in reply order.
std::vector<int64_t> CreatedIds(const Json& data, int64_t tempId);

}  // namespace Quorvant::WatchlistMerge

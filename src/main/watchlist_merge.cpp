#include "main/watchlist_merge.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <deque>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "store/whole_file.h"
#include "update/service_id.h"

namespace Quorvant::WatchlistMerge {
namespace {

// A JSON integer that fits a signed 64-bit one.
bool IsInt64(const Json& value) {
  if (!value.is_number_integer()) return false;
  return !value.is_number_unsigned() ||
         value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
}

// An id the service gives: an integer from 1 to 2^63 - 1.
bool IsId(const Json& value) {
  int64_t id = 0;
  return ReadServiceId(value, id);
}

bool IsEntry(const Json& value) {
  if (!value.is_object()) return false;
  const auto security = value.find("securityid");
  const auto shares = value.find("shares");
  return security != value.end() && IsId(*security) && shares != value.end() && IsInt64(*shares);
}

bool IsServerWatchlist(const Json& value) {
  if (!value.is_object()) return false;
  const auto id = value.find("watchlistid");
  const auto name = value.find("watchlistname");
  if (id == value.end() || !IsId(*id) || name == value.end() || !name->is_string()) return false;
  const auto securities = value.find("securities");
  if (securities == value.end()) return true;
  if (!securities->is_array()) return false;
  for (const Json& entry : *securities)
    if (!IsEntry(entry)) return false;
  return true;
}

QString TrimmedName(const Json& element) {
  return QString::fromStdString(element.at("watchlistname").get<std::string>()).trimmed();
}

// The service's content: its id, trimmed name and entries in its order. A security listed
// twice keeps its first share count, as AddSecurity keeps it, without a scan per entry.
void TakeServerContent(Watchlist& list, const Json& element) {
  list.WatchlistID = element.at("watchlistid").get<int64_t>();
  list.Name = TrimmedName(element);
  list.ClearSecurities();
  const auto securities = element.find("securities");
  if (securities == element.end()) return;
  std::unordered_set<int64_t> listed;
  list.Securities.reserve(securities->size());
  for (const Json& entry : *securities) {
    const int64_t id = entry.at("securityid").get<int64_t>();
    if (listed.insert(id).second) list.Securities.emplace_back(id, entry.at("shares").get<int64_t>());
  }
}

// Whether the entry object is exactly {"securityid": id, "shares": shares}, in this order
// and as integers: what AddSecurity makes of the service's entry.
bool IsPlainEntry(const Json& object, int64_t id, int64_t shares) {
  if (!object.is_object() || object.size() != 2) return false;
  auto it = object.begin();
  if (it.key() != "securityid" || !IsInt64(it.value()) || it.value().get<int64_t>() != id) return false;
  ++it;
  return it.key() == "shares" && IsInt64(it.value()) && it.value().get<int64_t>() == shares;
}

// Whether the watchlist already holds the service's content, entry objects included (an
// entry with other keys than "securityid" and "shares" differs).
bool HoldsServerContent(const Watchlist& list, const Json& element) {
  if (list.WatchlistID != element.at("watchlistid").get<int64_t>() || list.Name != TrimmedName(element)) return false;
  const auto securities = element.find("securities");
  const size_t count = securities == element.end() ? 0 : securities->size();
  if (list.Securities.size() != count) return false;
  std::unordered_set<int64_t> listed;
  for (size_t i = 0; i < count; ++i) {
    const Json& entry = (*securities)[i];
    const WatchlistEntry& local = list.Securities[i];
    const int64_t id = entry.at("securityid").get<int64_t>();
    // A security listed twice on the service would be one entry here.
    if (!listed.insert(id).second) return false;
    if (!IsPlainEntry(local.ToJson(), id, entry.at("shares").get<int64_t>())) return false;
  }
  return true;
}

// Writes the watchlist unless its file already holds what Save would write; true when it
// wrote the file.
bool SaveChanged(Watchlist& list) {
  const std::optional<QByteArray> old = WholeFile::Read(list.File, WholeFile::kWatchlistBound);
  if (old && *old == list.FileText()) return false;
  return list.Save();
}

}  // namespace

bool IsListing(const Json& data) {
  if (!data.is_array()) return false;
  for (const Json& element : data)
    if (!IsServerWatchlist(element)) return false;
  return true;
}

QString RetiredPath(const QString& file) {
  QString target = file + QStringLiteral(".del");
  for (int64_t n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = file + QStringLiteral(".del") + QString::number(n);
  return target;
}

ListingResult MergeListing(const Json& data, const std::vector<WatchlistPtr>& watchlists, const QDir& folder) {
  ListingResult result;
  if (!IsListing(data)) {
    result.outcome = ListingResult::Outcome::Unreadable;
    return result;
  }

  // The first user watchlist of each id, and the user watchlists of id 0 that read whole,
  // by name in their order.
  std::unordered_map<int64_t, Watchlist*> byId;
  QHash<QString, std::deque<Watchlist*>> byName;
  for (const WatchlistPtr& list : watchlists) {
    if (list->System) continue;
    if (list->WatchlistID != 0) {
      byId.emplace(list->WatchlistID, list.get());
    } else if (list->ReadWhole()) {
      byName[list->Name].push_back(list.get());
    }
  }

  std::unordered_set<int64_t> listed;
  for (const Json& element : data) {
    const int64_t id = element.at("watchlistid").get<int64_t>();
    listed.insert(id);
    Watchlist* match = nullptr;
    if (const auto it = byId.find(id); it != byId.end()) {
      match = it->second;
      // Known by id but not read whole: left as it is, and no second file for it.
      if (!match->ReadWhole()) continue;
    } else if (auto named = byName.find(TrimmedName(element)); named != byName.end() && !named->empty()) {
      match = named->front();
      named->pop_front();
      byId.emplace(id, match);
    }

    if (match) {
      if (!HoldsServerContent(*match, element)) TakeServerContent(*match, element);
      result.written += SaveChanged(*match);
    } else {
      Watchlist fresh;
      TakeServerContent(fresh, element);
      result.written += fresh.Save(folder.filePath(Watchlist::NewUserFileName(fresh.Name, folder)));
    }
  }

  for (const WatchlistPtr& list : watchlists) {
    if (list->System || list->WatchlistID <= 0 || !list->ReadWhole() || listed.count(list->WatchlistID)) continue;
    const QString target = RetiredPath(list->File);
    if (!QFile::rename(list->File, target)) {
      result.outcome = ListingResult::Outcome::NotMoved;
      result.file = list->File;
      result.target = target;
      return result;
    }
    ++result.retired;
  }
  return result;
}

bool IsCreationReply(const Json& data) {
  if (!data.is_array()) return false;
  for (const Json& element : data) {
    if (!element.is_object()) return false;
    const auto tempId = element.find("tempid");
    if (tempId == element.end()) continue;
    if (!IsInt64(*tempId)) return false;
    if (tempId->get<int64_t>() <= 0) continue;
    const auto id = element.find("watchlistid");
    if (id == element.end() || !IsId(*id)) return false;
  }
  return true;
}

bool RecordCreated(const Json& data, const std::vector<WatchlistPtr>& watchlists) {
  if (!IsCreationReply(data)) return false;
  for (const Json& element : data) {
    const int64_t tempId = element.value("tempid", int64_t(0));
    if (tempId <= 0) continue;
    for (const WatchlistPtr& list : watchlists) {
      if (list->TempID != tempId) continue;
      list->WatchlistID = element.at("watchlistid").get<int64_t>();
      list->Save();
      break;
    }
  }
  return true;
}

std::vector<int64_t> CreatedIds(const Json& data, int64_t tempId) {
  std::vector<int64_t> ids;
  if (tempId <= 0 || !IsCreationReply(data)) return ids;
  for (const Json& element : data) {
    if (element.value("tempid", int64_t(0)) == tempId) ids.push_back(element.at("watchlistid").get<int64_t>());
  }
  return ids;
}

std::optional<bool> PollChanged(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  const auto changed = data.find("changed");
  if (changed == data.end()) return false;
  if (!changed->is_boolean()) return std::nullopt;
  return changed->get<bool>();
}

}  // namespace Quorvant::WatchlistMerge

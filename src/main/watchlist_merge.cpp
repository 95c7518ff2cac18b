#include "main/watchlist_merge.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <deque>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "store/whole_file.h"

namespace Quorvant::WatchlistMerge {
namespace {

// A JSON integer that fits a signed 64-bit one.
bool IsInt64(const Json& value) {
  if (!value.is_number_integer()) return false;
  return !value.is_number_unsigned() ||
         value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
}

// An id the service gives: an integer from 1 to 2^63 - 1.
bool IsId(const Json& value) { return IsInt64(value) && value.get<int64_t>() >= 1; }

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

// The service's content: its id, trimmed name and entries in its order (a security listed
// twice keeps its first share count).
void TakeServerContent(Watchlist& list, const Json& element) {
  list.WatchlistID = element.at("watchlistid").get<int64_t>();
  list.Name = TrimmedName(element);
  list.ClearSecurities();
  if (const auto securities = element.find("securities"); securities != element.end())
    for (const Json& entry : *securities)
      list.AddSecurity(entry.at("securityid").get<int64_t>(), entry.at("shares").get<int64_t>());
}

// Writes the watchlist unless its file already holds what Save would write; true when it
// wrote the file.
bool SaveChanged(Watchlist& list) {
  const std::optional<QByteArray> old = WholeFile::Read(list.File);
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
      TakeServerContent(*match, element);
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

}  // namespace Quorvant::WatchlistMerge

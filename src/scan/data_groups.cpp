/*
 * Turns exchanges and watchlists into rows with ticks, and the ticked rows into the securities of
 * one run. ListDataGroups reads a row's tick from the checks object under the row's Key, and
 * WriteDataGroupTicks stores it under the same Key, so both must build it alike. CollectDataGroups
 * writes the ticks and then gathers the securities, using the security id to keep a watchlist from
 * adding one that is already there.
 */
#include "scan/data_groups.h"

#include <unordered_set>

#include "scan/market_loop.h"
#include "store/data_driver.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

QString Text(const Json& value) { return QString::fromStdString(ReportText(value)); }

// Only a stored boolean true counts; unlike LookupBool, this does not convert a number 1 or a text
// "true".
bool Ticked(const Json& checks, const std::string& key) {
  const auto it = checks.find(key);
  return it != checks.end() && it->is_boolean() && it->get<bool>();
}

// Gives 0 when the member is absent or does not convert, because ToInt64 then leaves id untouched.
int64_t IdOf(const Json& item, const char* key) {
  int64_t id = 0;
  Platform::ToInt64(Member(item, key), id);
  return id;
}

}  // namespace

QString DataGroup::Name() const { return watchlist ? watchlist->Name : Text(Member(exchange, "exchangename")); }

QString DataGroup::RunName() const { return watchlist ? watchlist->Name : Text(Member(exchange, "exchangesymbol")); }

// The prefix keeps a watchlist "NYSE" (key "wl:nyse") apart from an exchange with the symbol
// "NYSE" (key "nyse"). Names that differ only in case share one key, and so one remembered tick.
std::string DataGroup::Key() const {
  if (watchlist) return "wl:" + watchlist->Name.toLower().toStdString();
  return Text(Member(exchange, "exchangesymbol")).toLower().toStdString();
}

// The reference leads into the settings object; adding another member there or calling Reset can
// invalidate it.
Json& DataGroupChecks(Platform::Settings& settings, const std::string& key) {
  Json& object = settings.Object();
  Json& checks = object[key];
  if (!checks.is_object()) checks = Json::object();
  return checks;
}

std::vector<DataGroup> ListDataGroups(const DataDriver& driver, const std::vector<WatchlistPtr>& watchlists,
                                      const Json& checks) {
  std::vector<DataGroup> groups;
  Json exchanges = driver.ListExchanges();
  groups.reserve(exchanges.size() + watchlists.size());
  for (Json& exchange : exchanges) {
    DataGroup group;
    group.exchange = std::move(exchange);
    // Key reads group.exchange, so the exchange has to be moved in before this.
    group.ticked = Ticked(checks, group.Key());
    groups.push_back(std::move(group));
  }
  for (const WatchlistPtr& watchlist : watchlists) {
    if (!watchlist) continue;
    DataGroup group;
    group.watchlist = watchlist;
    group.ticked = Ticked(checks, group.Key());
    groups.push_back(std::move(group));
  }
  return groups;
}

void WriteDataGroupTicks(const std::vector<DataGroup>& groups, Json& checks) {
  // Two passes keep the order even when the rows come mixed. Members whose group is not among the
  // rows are left as they are.
  for (const bool watchlists : {false, true}) {
    for (const DataGroup& group : groups) {
      if (group.IsWatchlist() == watchlists) checks[group.Key()] = group.ticked;
    }
  }
}

DataGroupSelection CollectDataGroups(const std::vector<DataGroup>& groups, Json& checks, const DataDriver& driver) {
  WriteDataGroupTicks(groups, checks);
  return CollectDataGroupSecurities(groups, driver);
}

DataGroupSelection CollectDataGroupSecurities(const std::vector<DataGroup>& groups, const DataDriver& driver) {
  DataGroupSelection selection;
  auto& securities = selection.securities.get_ref<Json::array_t&>();
  std::unordered_set<int64_t> held;
  // Exchanges first, whatever the rows' order; the listings of two exchanges never share
  // a security, but a watchlist may hold one of theirs.
  for (const DataGroup& group : groups) {
    if (group.IsWatchlist() || !group.ticked) continue;
    // The name is recorded even if the id check below then passes the exchange over.
    selection.names.push_back(group.RunName());
    // An exchange id below 1 would list the whole catalogue.
    const int64_t exchangeId = IdOf(group.exchange, "exchangeid");
    if (exchangeId < 1) continue;
    Json listing = driver.ListSecurities(QString(), exchangeId);
    for (Json& item : listing) {
      // The id is read before the move, which empties the item. Exchange items are added without a
      // look at held; they only fill it for the watchlists.
      held.insert(IdOf(item, "securityid"));
      securities.push_back(std::move(item));
    }
  }
  for (const DataGroup& group : groups) {
    if (!group.IsWatchlist() || !group.ticked) continue;
    selection.names.push_back(group.RunName());
    Json listing = driver.ListWatchlistSecurities(*group.watchlist);
    for (Json& item : listing) {
      // If the exchanges gave ids 1 and 2 and a watchlist holds 2, 3 and 3, only the first 3 is
      // added. Items without a usable id all count as 0, so the watchlists add at most one of
      // them.
      if (!held.insert(IdOf(item, "securityid")).second) continue;
      securities.push_back(std::move(item));
    }
  }
  return selection;
}

}  // namespace Quorvant

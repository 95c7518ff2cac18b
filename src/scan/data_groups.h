#pragma once
// The data groups of a scanner: the catalogue's exchanges and the loaded watchlists that
// a run may take its securities from, each with a tick, and DataGroupChecks, the settings
// object under the scanner's key ("aechecks", "slchecks", "smchecks", "ttchecks") that
// remembers the ticks from one run to the next. Members are keyed by the exchange symbol
// in lower case or by "wl:" and the watchlist's name in lower case; values are booleans.
//
// The scanner window lists the groups when it opens and, at the start of a fresh run,
// hands them back with their ticks to CollectDataGroups, which writes every tick, builds
// the run's security array and the names for the history companion. Window-free.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "platform/settings.h"
#include "store/watchlist.h"

namespace Quorvant {

class DataDriver;

// One row of the data-group list: an exchange (its list item) or a watchlist (the shared
// object, so a run reads its entries as they are then).
struct DataGroup {
  Platform::Json exchange;  // {"exchangeid", "exchangename", "exchangesymbol"}; null for a watchlist
  WatchlistPtr watchlist;   // nullptr for an exchange
  bool ticked = false;

  bool IsWatchlist() const { return watchlist != nullptr; }
  // The text the list shows: the exchange's name or the watchlist's name.
  QString Name() const;
  // The name written into the history companion: the exchange's symbol or the watchlist's
  // name, each as stored.
  QString RunName() const;
  // The member key in DataGroupChecks.
  std::string Key() const;
};

// The scanner's DataGroupChecks inside the settings: the object under key, put there
// empty (in memory only) when the key is missing or holds no object.
Platform::Json& DataGroupChecks(Platform::Settings& settings, const std::string& key);

// Every exchange of the catalogue (by name) and then every watchlist (in their order,
// system watchlists included), ticked as checks records; a group without a member, or
// with a member that is not true, is not ticked.
std::vector<DataGroup> ListDataGroups(const DataDriver& driver, const std::vector<WatchlistPtr>& watchlists,
                                      const Platform::Json& checks);

// What a fresh run takes from the ticked groups.
struct DataGroupSelection {
  Platform::Json securities = Platform::Json::array();  // security list items, each security once
  QStringList names;                                     // of the ticked groups, exchanges first
};

// Writes every group's tick into checks (exchanges first, then watchlists; a later group
// with the same key decides), and collects the ticked groups' securities: each exchange's
// listing in order, then each watchlist's items whose "securityid" the array does not
// hold yet. Linear in the securities listed. The settings are not saved here.
DataGroupSelection CollectDataGroups(const std::vector<DataGroup>& groups, Platform::Json& checks,
                                     const DataDriver& driver);
// The two halves of CollectDataGroups: the ticks written, then the securities and names
// collected, which reads no checks.
void WriteDataGroupTicks(const std::vector<DataGroup>& groups, Platform::Json& checks);
DataGroupSelection CollectDataGroupSecurities(const std::vector<DataGroup>& groups, const DataDriver& driver);

}  // namespace Quorvant

// The read-only listings and lookups of the catalogue.
#include "store/data_driver.h"
#include "store/watchlist.h"

#include "store/security_rows.h"
#include "store/sqlite_statement.h"
#include "store/text_search.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace Quorvant {
namespace {

using Platform::Json;
using Step = SqliteStatement::StepResult;

// The columns of the listings, without the exchange's symbol: each security's exchange
// is looked up in the exchanges read beside it (see CollectSecurityRows), which spares
// the database a search of the exchange table per security.
constexpr const char* ListingColumns =
    "SELECT KXSecurity.KXSecurityID, KXSecurity.SecurityName, KXSecurity.SecuritySymbol, "
    "KXSecurity.LastDate, KXSecurity.KXExchangeFK, KXSecurity.FullSymbol FROM KXSecurity WHERE 1";

// The order of the listings that have one: by symbol, equal symbols by id (the order in
// which the database's sort gives the rows of its scan of the table).
constexpr const char* BySymbol = " ORDER BY KXSecurity.SecuritySymbol, KXSecurity.KXSecurityID";

// Every row of a statement of ListingColumns whose exchange the catalogue holds, as a join
// of KXSecurity and KXExchange on KXExchangeFK gives them: an exchange key that is not an
// integer matches no exchange. The texts are read in place; a statement that fails, also
// half-way, gives no rows and false. `textSymbols`, when given, is cleared when a symbol
// is not stored as text.
using ExchangeSymbols = std::unordered_map<int64_t, std::string>;

// The first step of a listing's statement, with the exchanges' symbols read while it is
// under way, so both see the catalogue as it stood at its first row.
Step FirstStep(const SqliteDb& db, SqliteStatement& st, ExchangeSymbols& exchanges) {
  const Step step = st.Step();
  if (step != Step::Row) return step;
  SqliteStatement ex = db.Prepare("SELECT KXExchangeID, ExchangeSymbol FROM KXExchange");
  Step exStep;
  while ((exStep = ex.Step()) == Step::Row) exchanges.emplace(ex.ColumnInt(0), ex.ColumnUtf8(1));
  return exStep == Step::Done ? step : Step::Error;
}

bool CollectSecurityRows(const SqliteDb& db, SqliteStatement& st, SecurityRows& rows, bool* textSymbols = nullptr) {
  ExchangeSymbols exchanges;
  Step step = FirstStep(db, st, exchanges);
  for (; step == Step::Row; step = st.Step()) {
    if (!st.ColumnIsInteger(4)) continue;
    const auto exchange = exchanges.find(st.ColumnInt(4));
    if (exchange == exchanges.end()) continue;
    rows.Add(st.ColumnInt(0), st.ColumnView(1), st.ColumnView(2), st.ColumnView(5), st.ColumnInt(3),
             exchange->first, exchange->second);
    if (textSymbols && !st.ColumnIsText(2)) *textSymbols = false;
  }
  if (step == Step::Done) return true;
  rows = SecurityRows();
  return false;
}

// Characters, not UTF-16 units.
qsizetype CharacterCount(const QString& text) { return text.toUcs4().size(); }

// Builds a JSON value from every row; a statement that fails, also half-way, gives the
// empty value instead of a partial one.
template <typename AddRow>
Json CollectRows(SqliteStatement& st, Json result, AddRow addRow) {
  Step step;
  while ((step = st.Step()) == Step::Row) addRow(result, st);
  if (step == Step::Done) return result;
  return result.is_array() ? Json::array() : Json::object();
}

// Characters of LIKE that must match themselves; '\' is the escape character.
QString EscapeLike(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
    out += c;
  }
  return out;
}

}  // namespace

Json DataDriver::SecuritiesUpdateList(int64_t exchangeId) const {
  SqliteStatement st =
      exchangeId == 0
          ? mDb.Prepare("SELECT KXSecurityID, LastDate FROM KXSecurity "
                        "ORDER BY LastDate, SecuritySymbol")
          : mDb.Prepare("SELECT KXSecurityID, LastDate FROM KXSecurity WHERE KXExchangeFK = ? "
                        "ORDER BY LastDate, SecuritySymbol");
  if (exchangeId != 0) st.Bind(1, exchangeId);
  return CollectRows(st, Json::array(), [](Json& items, const SqliteStatement& row) {
    Json item = Json::object();
    item["securityid"] = row.ColumnInt(0);
    item["lastdate"] = row.ColumnInt(1);
    items.push_back(std::move(item));
  });
}

Json DataDriver::ListExchanges() const {
  SqliteStatement st = mDb.Prepare(
      "SELECT KXExchangeID, ExchangeName, ExchangeSymbol FROM KXExchange ORDER BY ExchangeName");
  return CollectRows(st, Json::array(), [](Json& items, const SqliteStatement& row) {
    Json item = Json::object();
    item["exchangeid"] = row.ColumnInt(0);
    item["exchangename"] = row.ColumnUtf8(1);
    item["exchangesymbol"] = row.ColumnUtf8(2);
    items.push_back(std::move(item));
  });
}

const DataDriver::ListingCache* DataDriver::CurrentListing() const {
  uint32_t counter = 0;
  if (!mListing || !CatalogueCounter(counter) || mListing->counter != counter) return nullptr;
  return mListing.get();
}

const DataDriver::ListingCache* DataDriver::Listing() const {
  uint32_t counter = 0;
  if (!CatalogueCounter(counter)) return nullptr;
  if (mListing && mListing->counter == counter) return mListing.get();
  mListing.reset();
  // The same rows as ListSecurities without a filter, in one statement; a failure keeps
  // nothing, so the next call asks again.
  auto cache = std::make_unique<ListingCache>();
  auto listing = std::make_shared<SecurityRows>();
  if (!ReadListing(QString(), 0, *listing)) return nullptr;
  cache->listing = std::move(listing);
  // The counter is read again: a write from elsewhere while the rows were read makes
  // them not worth keeping.
  uint32_t after = 0;
  if (!CatalogueCounter(after) || after != counter) return nullptr;
  cache->counter = counter;
  mListing = std::move(cache);
  return mListing.get();
}

std::optional<size_t> DataDriver::ListingCache::RowOf(int64_t securityId) const {
  // Built at the first lookup: a start-up that lists every security charts one or none.
  if (!byId) byId.emplace(*listing);
  return byId->Find(securityId);
}

const SecurityRows::SearchText* DataDriver::ListingCache::Search() const {
  if (!searchMade) {
    searchMade = true;
    if (listing->PlainText()) search = listing->MakeSearchText();
  }
  return search ? &*search : nullptr;
}

namespace {

// A row of a listing's head, kept while it may be among the first rows.
struct HeadRow {
  std::string symbol;
  int64_t id = 0;
  std::string name;
  std::string fullSymbol;
  int64_t lastDate = 0;
  int64_t exchangeId = 0;
};

// The listings' order (see SecurityRows::SortBySymbol).
bool HeadBefore(const HeadRow& a, const HeadRow& b) {
  const int bySymbol = a.symbol.compare(b.symbol);
  return bySymbol != 0 ? bySymbol < 0 : a.id < b.id;
}

}  // namespace

std::shared_ptr<SecurityListingHead> DataDriver::ListingHead(size_t rows) const {
  uint32_t counter = 0;
  if (rows == 0 || !CatalogueCounter(counter)) return nullptr;
  auto head = std::make_shared<SecurityListingHead>();
  head->counter = counter;
  if (const ListingCache* cache = CurrentListing()) {
    head->first = cache->listing;
    head->size = cache->listing->Size();
    head->whole = SecurityPicks::Whole(cache->listing);
    return head;
  }
  // The rows that CollectSecurityRows keeps, counted; of each, only the symbol and the
  // id are read unless it is among the first rows so far (a heap with the last of them
  // on top).
  SqliteStatement st = ListingStatement(QString(), 0, false);
  ExchangeSymbols exchanges;
  std::vector<HeadRow> kept;
  kept.reserve(rows);
  size_t size = 0;
  Step step = FirstStep(mDb, st, exchanges);
  for (; step == Step::Row; step = st.Step()) {
    if (!st.ColumnIsInteger(4)) continue;
    const int64_t exchangeId = st.ColumnInt(4);
    if (!exchanges.count(exchangeId)) continue;
    if (!st.ColumnIsText(2)) return nullptr;
    ++size;
    const std::string_view symbol = st.ColumnView(2);
    const int64_t id = st.ColumnInt(0);
    if (kept.size() == rows) {
      const int bySymbol = symbol.compare(kept.front().symbol);
      if (bySymbol > 0 || (bySymbol == 0 && id > kept.front().id)) continue;
      std::pop_heap(kept.begin(), kept.end(), HeadBefore);
    } else {
      kept.emplace_back();
    }
    HeadRow& row = kept.back();
    row.symbol.assign(symbol);
    row.id = id;
    row.name.assign(st.ColumnView(1));
    row.fullSymbol.assign(st.ColumnView(5));
    row.lastDate = st.ColumnInt(3);
    row.exchangeId = exchangeId;
    std::push_heap(kept.begin(), kept.end(), HeadBefore);
  }
  uint32_t after = 0;
  if (step != Step::Done || !CatalogueCounter(after) || after != counter) return nullptr;
  std::sort_heap(kept.begin(), kept.end(), HeadBefore);
  auto first = std::make_shared<SecurityRows>();
  first->Reserve(kept.size());
  for (const HeadRow& row : kept)
    first->Add(row.id, row.name, row.symbol, row.fullSymbol, row.lastDate, row.exchangeId, exchanges[row.exchangeId]);
  head->first = first;
  head->size = size;
  if (size == kept.size()) {
    // Every row is in the head: it is the listing, kept in memory as Listing keeps it.
    auto cache = std::make_unique<ListingCache>();
    cache->counter = counter;
    cache->listing = first;
    mListing = std::move(cache);
    head->whole = SecurityPicks::Whole(std::move(first));
  } else {
    mPendingHead = head;
  }
  return head;
}

const SecurityPicks& DataDriver::WholeListing(SecurityListingHead& head) const {
  if (!head.whole) head.whole = ListSecurityPicks(QString(), 0);
  return *head.whole;
}

void DataDriver::DropListing() const {
  if (const std::shared_ptr<SecurityListingHead> head = mPendingHead.lock()) WholeListing(*head);
  mPendingHead.reset();
  mListing.reset();
}

std::shared_ptr<const SecurityRows> DataDriver::ListAllSecurities() const {
  if (const ListingCache* cache = Listing()) return cache->listing;
  return std::make_shared<const SecurityRows>(ListSecurityRows(QString(), 0));
}

SqliteStatement DataDriver::ListingStatement(const QString& filter, int64_t exchangeId, bool ordered) const {
  const QString text = filter.trimmed();
  const auto length = CharacterCount(text);
  std::string sql = ListingColumns;
  if (exchangeId >= 1) sql += " AND (KXSecurity.KXExchangeFK=?1)";
  if (length > 0 && length <= 2) {
    sql += " AND (UPPER(KXSecurity.SecuritySymbol)=UPPER(?2))";
  } else if (length > 2) {
    sql += " AND ((KXSecurity.SecurityName LIKE ?2 ESCAPE '\\') OR "
           "(KXSecurity.FullSymbol LIKE ?2 ESCAPE '\\'))";
  }
  if (ordered && (length == 0 || length > 2)) sql += BySymbol;
  SqliteStatement st = mDb.Prepare(sql.c_str());
  if (exchangeId >= 1) st.Bind(1, exchangeId);
  if (length > 2) {
    st.Bind(2, QStringLiteral("%") + EscapeLike(text) + QStringLiteral("%"));
  } else if (length > 0) {
    st.Bind(2, text);
  }
  return st;
}

bool DataDriver::ReadListing(const QString& filter, int64_t exchangeId, SecurityRows& rows) const {
  // Read in the table's order and sorted here, which spares the database a sort that
  // spills to disk at a hundred thousand rows. The database orders a NULL, a number or
  // a blob apart from texts; a listing holding such a symbol is sorted by it.
  rows = SecurityRows();
  SqliteStatement st = ListingStatement(filter, exchangeId, false);
  bool textSymbols = true;
  if (!CollectSecurityRows(mDb, st, rows, &textSymbols)) return false;
  if (textSymbols) {
    rows.SortBySymbol();
    return true;
  }
  rows = SecurityRows();
  SqliteStatement ordered = ListingStatement(filter, exchangeId, true);
  return CollectSecurityRows(mDb, ordered, rows);
}

std::optional<SecurityPicks> DataDriver::ListingFromMemory(const QString& text, int64_t exchangeId) const {
  std::string needle;
  if (!text.isEmpty()) {
    needle = text.toStdString();
    // The database refuses a LIKE pattern (the needle escaped, between two '%') beyond
    // its limit; such a search is left to it.
    const size_t patternBytes =
        needle.size() + 2 + static_cast<size_t>(std::count_if(needle.begin(), needle.end(), [](char c) {
          return c == '\\' || c == '%' || c == '_';
        }));
    const int limit = sqlite3_limit(mDb.Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (!SearchableInMemory(needle) || limit < 0 || patternBytes > static_cast<size_t>(limit)) return std::nullopt;
  }
  const ListingCache* cache = Listing();
  if (!cache) return std::nullopt;
  SecurityPicks picks{cache->listing, {}};
  if (needle.empty()) {
    picks.picked = picks.rows->OfExchange(exchangeId);
  } else {
    const SecurityRows::SearchText* search = cache->Search();
    if (!search) return std::nullopt;
    picks.picked = picks.rows->Find(FoldAscii(needle), exchangeId, *search);
  }
  return picks;
}

Json DataDriver::ListSecurities(const QString& filter, int64_t exchangeId) const {
  // The items straight from the rows picked, without a copy of those rows first.
  const SecurityPicks picks = ListSecurityPicks(filter, exchangeId);
  Json items = Json::array();
  auto& array = items.get_ref<Json::array_t&>();
  array.reserve(picks.picked.size());
  for (const uint32_t row : picks.picked) array.push_back(picks.rows->Item(row));
  return items;
}

SecurityRows DataDriver::ListSecurityRows(const QString& filter, int64_t exchangeId) const {
  const SecurityPicks picks = ListSecurityPicks(filter, exchangeId);
  return picks.rows->Pick(picks.picked);
}

SecurityPicks DataDriver::ListSecurityPicks(const QString& filter, int64_t exchangeId) const {
  const QString text = filter.trimmed();
  const auto length = CharacterCount(text);
  auto rows = std::make_shared<SecurityRows>();
  if (length > 0 && length <= 2) {
    // The exact symbol's rows come in the database's order.
    SqliteStatement st = ListingStatement(text, exchangeId, false);
    CollectSecurityRows(mDb, st, *rows);
    return SecurityPicks::Whole(std::move(rows));
  }
  if (std::optional<SecurityPicks> fromMemory = ListingFromMemory(text, exchangeId)) return std::move(*fromMemory);
  ReadListing(text, exchangeId, *rows);
  return SecurityPicks::Whole(std::move(rows));
}

template <typename EntryAt>
WatchlistPicks DataDriver::PickWatchlist(size_t entries, EntryAt entryAt) const {
  WatchlistPicks listed;
  if (entries == 0) {
    listed.picks.rows = std::make_shared<const SecurityRows>();
    return listed;
  }
  // The catalogue is read once, as the listing of every security: the one kept in memory,
  // else one read of its own (empty when that fails).
  ListingCache read;
  const ListingCache* listing = Listing();
  if (!listing) {
    read.listing = std::make_shared<const SecurityRows>(ListSecurityRows(QString(), 0));
    listing = &read;
  }
  listed.picks.rows = listing->listing;
  if (listing->listing->Size() == 0) return listed;
  listed.picks.picked.reserve(entries);
  listed.shares.reserve(entries);
  for (size_t i = 0; i < entries; ++i) {
    const Json& entry = entryAt(i);
    int64_t id = 0;
    if (entry.is_object()) {
      if (auto it = entry.find("securityid"); it != entry.end()) Platform::ToInt64(*it, id);
    }
    const std::optional<size_t> row = listing->RowOf(id);
    if (!row) continue;
    listed.picks.picked.push_back(static_cast<uint32_t>(*row));
    Json shares = 0;
    if (entry.is_object()) {
      if (auto it = entry.find("shares"); it != entry.end()) shares = *it;
    }
    listed.shares.push_back(std::move(shares));
  }
  return listed;
}

WatchlistPicks DataDriver::ListWatchlistPicks(const Json& entries) const {
  if (!entries.is_array()) return PickWatchlist(0, [&](size_t) -> const Json& { return entries; });
  const auto& array = entries.get_ref<const Json::array_t&>();
  return PickWatchlist(array.size(), [&](size_t i) -> const Json& { return array[i]; });
}

WatchlistPicks DataDriver::ListWatchlistPicks(const Watchlist& watchlist) const {
  return PickWatchlist(watchlist.Securities.size(),
                       [&](size_t i) -> const Json& { return watchlist.Securities[i].ToJson(); });
}

namespace {

Json WatchlistItems(const WatchlistPicks& listed) {
  Json items = Json::array();
  auto& array = items.get_ref<Json::array_t&>();
  array.reserve(listed.picks.picked.size());
  for (size_t i = 0; i < listed.picks.picked.size(); ++i) {
    array.push_back(listed.picks.rows->Item(listed.picks.picked[i], listed.shares[i]));
  }
  return items;
}

}  // namespace

Json DataDriver::ListWatchlistSecurities(const Json& entries) const {
  return WatchlistItems(ListWatchlistPicks(entries));
}

Json DataDriver::ListWatchlistSecurities(const Watchlist& watchlist) const {
  return WatchlistItems(ListWatchlistPicks(watchlist));
}

int64_t DataDriver::LookupSymbol(const QString& fullSymbol) const {
  SqliteStatement st = mDb.Prepare("SELECT KXSecurityID FROM KXSecurity WHERE FullSymbol = ?");
  st.Bind(1, fullSymbol);
  return st.Step() == Step::Row ? st.ColumnInt(0) : 0;
}

Json DataDriver::BuildSecurityIndex() const {
  SqliteStatement st = mDb.Prepare(
      "SELECT KXSecurityID, SecurityName, FullSymbol FROM KXSecurity ORDER BY FullSymbol");
  return CollectRows(st, Json::object(), [](Json& index, const SqliteStatement& row) {
    Json member = Json::object();
    member["name"] = row.ColumnUtf8(1);
    member["id"] = row.ColumnInt(0);
    index[row.ColumnUtf8(2)] = std::move(member);
  });
}

bool DataDriver::HasSecurities() const {
  SqliteStatement st = mDb.Prepare("SELECT 1 FROM KXSecurity LIMIT 1");
  return st.Step() == Step::Row;
}

std::unordered_set<int64_t> DataDriver::SecurityIds() const {
  std::unordered_set<int64_t> ids;
  SqliteStatement st = mDb.Prepare("SELECT KXSecurityID FROM KXSecurity");
  Step step;
  while ((step = st.Step()) == Step::Row) ids.insert(st.ColumnInt(0));
  if (step != Step::Done) ids.clear();
  return ids;
}

bool DataDriver::SecurityExist(int64_t securityId) const {
  SqliteStatement st = mDb.Prepare("SELECT 1 FROM KXSecurity WHERE KXSecurityID = ?");
  st.Bind(1, securityId);
  return st.Step() == Step::Row;
}

}  // namespace Quorvant

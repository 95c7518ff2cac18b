#include "store/security_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

#include "store/text_search.h"

namespace Quorvant {

SecurityRows::Span SecurityRows::Keep(std::string_view text) {
  const Span span{mText.size(), text.size()};
  mText.append(text);
  return span;
}

void SecurityRows::Add(int64_t id, std::string_view name, std::string_view symbol, std::string_view fullSymbol,
                       int64_t lastDate, int64_t exchangeId, std::string_view exchangeSymbol) {
  // One exchange row per id in a listing: the symbol of its first row stands for all.
  const auto [found, added] = mExchangeIndex.try_emplace(exchangeId, mExchanges.size());
  if (added) mExchanges.push_back({exchangeId, std::string(exchangeSymbol)});
  const size_t exchange = found->second;
  mRows.push_back({id, lastDate, Keep(name), Keep(symbol), Keep(fullSymbol), exchange});
}

namespace {

struct Keyed {
  uint64_t key;  // the symbol's first eight bytes, zeros past its end
  uint32_t row;
  uint32_t size;  // the symbol's
  int64_t id;
};

// Sorts by key, equal keys kept in their order: a pass per byte of the key, from the
// lowest, each one skipped where every key has the same byte there.
void SortByKey(std::vector<Keyed>& keyed) {
  std::vector<Keyed> other(keyed.size());
  for (int shift = 0; shift < 64; shift += 8) {
    size_t counts[256] = {};
    for (const Keyed& k : keyed) ++counts[(k.key >> shift) & 0xFF];
    if (counts[(keyed.front().key >> shift) & 0xFF] == keyed.size()) continue;
    size_t at = 0;
    for (size_t& count : counts) at += std::exchange(count, at);
    for (const Keyed& k : keyed) other[counts[(k.key >> shift) & 0xFF]++] = k;
    keyed.swap(other);
  }
}

}  // namespace

void SecurityRows::SortBySymbol() {
  // Each row sorts by its symbol's first eight bytes as a number (zeros past the end),
  // which orders as the bytes do; only rows whose keys are equal compare further: two
  // symbols of at most eight bytes by their sizes, longer ones by their texts.
  if (mRows.size() < 2) return;
  std::vector<Keyed> order(mRows.size());
  for (size_t i = 0; i < mRows.size(); ++i) {
    const std::string_view symbol = Text(mRows[i].symbol);
    uint64_t key = 0;
    for (size_t b = 0; b < 8; ++b) key = key << 8 | (b < symbol.size() ? static_cast<uint8_t>(symbol[b]) : 0u);
    order[i] = {key, static_cast<uint32_t>(i), static_cast<uint32_t>(std::min<size_t>(symbol.size(), UINT32_MAX)),
                mRows[i].id};
  }
  SortByKey(order);
  // Only for keys alike.
  const auto before = [this](const Keyed& a, const Keyed& b) {
    if (a.size <= 8 || b.size <= 8) return a.size != b.size ? a.size < b.size : a.id < b.id;
    const int bySymbol = Text(mRows[a.row].symbol).compare(Text(mRows[b.row].symbol));
    return bySymbol != 0 ? bySymbol < 0 : a.id < b.id;
  };
  for (auto run = order.begin(); run != order.end();) {
    auto end = run + 1;
    bool sorted = true;
    for (; end != order.end() && end->key == run->key; ++end) sorted = sorted && !before(*end, *(end - 1));
    if (!sorted) std::sort(run, end, before);
    run = end;
  }
  std::vector<Row> sorted;
  sorted.reserve(mRows.size());
  for (const Keyed& k : order) sorted.push_back(mRows[k.row]);
  mRows = std::move(sorted);
}

SecurityRows SecurityRows::Pick(const std::vector<uint32_t>& rows) const {
  SecurityRows picked;
  picked.Reserve(rows.size());
  for (const size_t row : rows)
    picked.Add(Id(row), Name(row), Symbol(row), FullSymbol(row), LastDate(row), ExchangeId(row), ExchangeSymbol(row));
  return picked;
}

SecurityRows::SearchText SecurityRows::MakeSearchText() const {
  SearchText search;
  size_t bytes = 0;
  for (const Row& r : mRows) bytes += r.name.size + r.fullSymbol.size + 2;
  search.text.reserve(bytes);
  search.rowEnds.reserve(mRows.size());
  for (const Row& r : mRows) {
    search.text.append(Text(r.name)).push_back('\0');
    search.text.append(Text(r.fullSymbol)).push_back('\0');
    search.rowEnds.push_back(search.text.size());
  }
  search.text = FoldAscii(search.text);
  return search;
}

std::vector<uint32_t> SecurityRows::Find(std::string_view foldedNeedle, int64_t exchangeId,
                                         const SearchText& search) const {
  // One search through all texts: a NUL ends each text, and the needle holds none, so a
  // match lies inside one text. After a match the search goes on at the next row.
  std::vector<uint32_t> found;
  if (foldedNeedle.empty()) return found;
  const char* const all = search.text.data();
  const size_t size = search.text.size();
  size_t from = 0;
  auto rowEnd = search.rowEnds.begin();
  while (from < size) {
    const void* hit = ::memmem(all + from, size - from, foldedNeedle.data(), foldedNeedle.size());
    if (!hit) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - all);
    rowEnd = std::upper_bound(rowEnd, search.rowEnds.end(), at);
    const size_t row = static_cast<size_t>(rowEnd - search.rowEnds.begin());
    if (exchangeId < 1 || mExchanges[mRows[row].exchange].id == exchangeId) found.push_back(static_cast<uint32_t>(row));
    from = *rowEnd;
  }
  return found;
}

std::vector<uint32_t> SecurityRows::OfExchange(int64_t exchangeId) const {
  std::vector<uint32_t> found;
  if (exchangeId < 1) {
    found.resize(mRows.size());
    std::iota(found.begin(), found.end(), uint32_t{0});
    return found;
  }
  for (size_t row = 0; row < mRows.size(); ++row)
    if (mExchanges[mRows[row].exchange].id == exchangeId) found.push_back(static_cast<uint32_t>(row));
  return found;
}

bool SecurityRows::PlainText() const {
  return IsPlainText(mText) &&
         std::all_of(mExchanges.begin(), mExchanges.end(), [](const Exchange& e) { return IsPlainText(e.symbol); });
}

Platform::Json SecurityRows::Item(size_t row, size_t room) const {
  Platform::Json item = Platform::Json::object();
  auto& fields = item.get_ref<Platform::Json::object_t&>();
  fields.reserve(room);
  fields.emplace_back("securityid", Id(row));
  fields.emplace_back("securityname", std::string(Name(row)));
  fields.emplace_back("securitysymbol", std::string(Symbol(row)));
  fields.emplace_back("lastdate", LastDate(row));
  fields.emplace_back("exchangeid", ExchangeId(row));
  fields.emplace_back("exchangesymbol", std::string(ExchangeSymbol(row)));
  return item;
}

Platform::Json SecurityRows::Item(size_t row, const Platform::Json& shares) const {
  Platform::Json item = Item(row, 7);
  item.get_ref<Platform::Json::object_t&>().emplace_back("shares", shares);
  return item;
}

SecurityPicks SecurityPicks::Whole(std::shared_ptr<const SecurityRows> rows) {
  SecurityPicks picks{rows ? std::move(rows) : std::make_shared<const SecurityRows>(), {}};
  picks.picked = picks.rows->OfExchange(0);
  return picks;
}

}  // namespace Quorvant

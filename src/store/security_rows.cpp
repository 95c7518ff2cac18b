#include "store/security_rows.h"

#include <algorithm>
#include <numeric>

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

void SecurityRows::SortBySymbol() {
  // The compare of two symbols reads their texts; a permutation of row numbers keeps
  // the swaps small.
  std::vector<uint32_t> order(mRows.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    const int bySymbol = Text(mRows[a].symbol).compare(Text(mRows[b].symbol));
    return bySymbol != 0 ? bySymbol < 0 : mRows[a].id < mRows[b].id;
  });
  std::vector<Row> sorted;
  sorted.reserve(mRows.size());
  for (const uint32_t row : order) sorted.push_back(mRows[row]);
  mRows = std::move(sorted);
}

SecurityRows SecurityRows::Pick(const std::vector<size_t>& rows) const {
  SecurityRows picked;
  picked.Reserve(rows.size());
  for (const size_t row : rows)
    picked.Add(Id(row), Name(row), Symbol(row), FullSymbol(row), LastDate(row), ExchangeId(row), ExchangeSymbol(row));
  return picked;
}

std::string SecurityRows::FoldedText() const { return FoldAscii(mText); }

std::vector<size_t> SecurityRows::Find(std::string_view foldedNeedle, int64_t exchangeId,
                                       const std::string& folded) const {
  const std::string_view all(folded);
  const auto holds = [&](Span span) {
    return all.substr(span.at, span.size).find(foldedNeedle) != std::string_view::npos;
  };
  std::vector<size_t> found;
  for (size_t row = 0; row < mRows.size(); ++row) {
    const Row& r = mRows[row];
    if (exchangeId >= 1 && mExchanges[r.exchange].id != exchangeId) continue;
    if (holds(r.name) || holds(r.fullSymbol)) found.push_back(row);
  }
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

}  // namespace Quorvant

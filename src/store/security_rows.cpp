#include "store/security_rows.h"

namespace Quorvant {

SecurityRows::Span SecurityRows::Keep(std::string_view text) {
  const Span span{mText.size(), text.size()};
  mText.append(text);
  return span;
}

void SecurityRows::Add(int64_t id, std::string_view name, std::string_view symbol, int64_t lastDate,
                       int64_t exchangeId, std::string_view exchangeSymbol) {
  // One exchange row per id in a listing: the symbol of its first row stands for all.
  const auto [found, added] = mExchangeIndex.try_emplace(exchangeId, mExchanges.size());
  if (added) mExchanges.push_back({exchangeId, std::string(exchangeSymbol)});
  const size_t exchange = found->second;
  mRows.push_back({id, lastDate, Keep(name), Keep(symbol), exchange});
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

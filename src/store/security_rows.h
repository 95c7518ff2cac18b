#pragma once
// Rows of a security listing held compactly: ids and dates side by side, the texts of
// every row in one UTF-8 buffer and each exchange symbol once, so that a listing of a
// hundred thousand securities takes a few allocations. The catalogue fills them from one
// statement; the main window's list reads a row's texts when the view asks for them.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/settings.h"

namespace Quorvant {

class SecurityRows {
 public:
  // The texts a search looks in, made once per listing: each row's name and full symbol
  // with ASCII capitals made small (FoldAscii), in row order, each text ended by a NUL.
  struct SearchText {
    std::string text;
    std::vector<size_t> rowEnds;  // where each row's texts end in text
  };

  void Reserve(size_t rows) { mRows.reserve(rows); }
  void Add(int64_t id, std::string_view name, std::string_view symbol, std::string_view fullSymbol, int64_t lastDate,
           int64_t exchangeId, std::string_view exchangeSymbol);
  // Puts the rows in the listings' order: by symbol in the catalogue's text order (the
  // bytes, a text before any longer one it begins), equal symbols by id.
  void SortBySymbol();
  // The given rows, in the given order.
  SecurityRows Pick(const std::vector<uint32_t>& rows) const;
  // True when every text is valid UTF-8 without NUL and without U+FFFE or U+FFFF.
  bool PlainText() const;
  // The texts Find searches; only for plain text (PlainText), where no text holds a NUL.
  SearchText MakeSearchText() const;
  // The rows, in order, of the exchange (all for 0) whose name or full symbol holds the
  // folded needle (not empty, without NUL), in `search`, this listing's SearchText.
  std::vector<uint32_t> Find(std::string_view foldedNeedle, int64_t exchangeId, const SearchText& search) const;
  // The rows, in order, of the exchange (all for 0).
  std::vector<uint32_t> OfExchange(int64_t exchangeId) const;

  size_t Size() const { return mRows.size(); }
  int64_t Id(size_t row) const { return mRows[row].id; }
  int64_t LastDate(size_t row) const { return mRows[row].lastDate; }
  int64_t ExchangeId(size_t row) const { return mExchanges[mRows[row].exchange].id; }
  // UTF-8, as stored.
  std::string_view Name(size_t row) const { return Text(mRows[row].name); }
  std::string_view Symbol(size_t row) const { return Text(mRows[row].symbol); }
  std::string_view FullSymbol(size_t row) const { return Text(mRows[row].fullSymbol); }
  std::string_view ExchangeSymbol(size_t row) const { return mExchanges[mRows[row].exchange].symbol; }

  // The security list item of a row: "securityid", "securityname", "securitysymbol",
  // "lastdate", "exchangeid", "exchangesymbol", in this order; `room` members reserved.
  Platform::Json Item(size_t row, size_t room = 6) const;
  // The item of a row of a watchlist's listing: those keys, then "shares".
  Platform::Json Item(size_t row, const Platform::Json& shares) const;

 private:
  struct Span {
    size_t at;
    size_t size;
  };
  struct Row {
    int64_t id;
    int64_t lastDate;
    Span name;
    Span symbol;
    Span fullSymbol;
    size_t exchange;  // index into mExchanges
  };
  struct Exchange {
    int64_t id;
    std::string symbol;
  };

  std::string_view Text(Span span) const { return std::string_view(mText).substr(span.at, span.size); }
  Span Keep(std::string_view text);

  std::vector<Row> mRows;
  std::string mText;
  std::vector<Exchange> mExchanges;
  std::unordered_map<int64_t, size_t> mExchangeIndex;  // exchange id -> index into mExchanges
};

// Rows of a listing as row numbers, in order, into a listing that may be shared.
struct SecurityPicks {
  std::shared_ptr<const SecurityRows> rows;
  std::vector<uint32_t> picked;

  // Every row of the listing, in its order.
  static SecurityPicks Whole(std::shared_ptr<const SecurityRows> rows);
};

// A watchlist's listing: rows picked, in entry order, out of the listing of every security
// (an entry whose security it does not hold has no row, one that repeats has one each
// time), each with the entry's "shares" (0 when it has none).
struct WatchlistPicks {
  SecurityPicks picks;
  std::vector<Platform::Json> shares;  // one per picked row
};

// A listing of every security known by its first rows and its size before its other rows
// are read (DataDriver::ListingHead), so that a list can show its first screenful at once;
// `whole` holds the whole listing once read (DataDriver::WholeListing).
struct SecurityListingHead {
  std::shared_ptr<const SecurityRows> first;  // the listing's first rows, in its order
  size_t size = 0;                            // the rows of the whole listing
  uint32_t counter = 0;                       // the catalogue's change counter when read
  std::optional<SecurityPicks> whole;
};

}  // namespace Quorvant

#pragma once
// Synthetic markets for tests, benchmarks and demonstrations: exchanges, securities and
// random-walk price files, all derived from one seed, so the same MarketSpec always gives the
// same catalogue rows and the same bytes in every price file.

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

#include "store/price_file.h"

namespace Quorvant {

class DataDriver;
class Database;

struct MarketSpec {
  uint64_t seed = 1;
  int exchanges = 2;
  int securitiesPerExchange = 20;
  int bars = 500;               // trading days (Monday to Friday) per security
  int64_t lastDate = 20241231;  // newest bar: this date or the weekday before it
  int64_t firstExchangeId = 1;  // names follow the id: 1 is the first of the list
  int64_t firstSecurityId = 1;  // ids run on across exchanges
};

// `bars` daily records ending at `lastDate`, oldest first, one per weekday.
std::vector<PriceRecord> GeneratePriceHistory(uint64_t seed, int bars, int64_t lastDate);

// Adds the market's exchanges and securities to the catalogue in one transaction and
// writes each security's price file; LastDate follows the newest bar. False, with the
// reason, when a write fails (the catalogue transaction is then rolled back).
bool GenerateMarket(DataDriver& driver, const MarketSpec& spec, QString* error = nullptr);

// A market's newest bars are stale for the scanners once they lie more than this many
// days before today.
inline constexpr int kStaleAfterDays = 8;

// Brings a market up to date: every security of the catalogue whose newest bar lies more
// than kStaleAfterDays days before today gets one bar per weekday after it up to today,
// appended to its price file (its walk going on from its last close), and LastDate set
// to the new newest bar. Nothing else changes: the other catalogue columns, the
// watchlists and the drawings stay as they are, and a drawing keeps its bars, which are
// counted from the oldest. extended: how many securities got bars. False with the reason
// when a file cannot be read or written.
bool BringMarketUpToDate(DataDriver& driver, const QDate& today, int* extended = nullptr, QString* error = nullptr);

// Draws trendlines on the market's charts: every `every`-th security of `market` (the
// first one included) gets three daily lines placed on its recent bars (one horizontal
// at the middle of its last two closes, so it breaks at the last bar) and one weekly
// line; the files are written through the drawing store. False when a save fails.
bool GenerateTrendlines(const Database& drawings, const MarketSpec& market, int every);

}  // namespace Quorvant

#pragma once
// Synthetic markets for tests, benchmarks and demonstrations: exchanges, securities and
// random-walk price files, all derived from one seed, so the same MarketSpec always gives the
// same catalogue rows and the same bytes in every price file.

#include <QString>

#include <cstdint>
#include <vector>

#include "store/price_file.h"

namespace Quorvant {

class DataDriver;

struct MarketSpec {
  uint64_t seed = 1;
  int exchanges = 2;
  int securitiesPerExchange = 20;
  int bars = 500;               // trading days (Monday to Friday) per security
  int64_t lastDate = 20241231;  // newest bar: this date or the weekday before it
  int64_t firstExchangeId = 1;
  int64_t firstSecurityId = 1;  // ids run on across exchanges
};

// `bars` daily records ending at `lastDate`, oldest first, one per weekday.
std::vector<PriceRecord> GeneratePriceHistory(uint64_t seed, int bars, int64_t lastDate);

// Adds the market's exchanges and securities to the catalogue in one transaction and
// writes each security's price file; LastDate follows the newest bar. False, with the
// reason, when a write fails (the catalogue transaction is then rolled back).
bool GenerateMarket(DataDriver& driver, const MarketSpec& spec, QString* error = nullptr);

}  // namespace Quorvant

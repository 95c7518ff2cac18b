#pragma once
// The small market that the fake data service serves: plain records that a test fills
// by hand or from a generated market.

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace TestSupport {

struct FakeExchange {
  int64_t id = 0;
  QString name;
  QString symbol;
};

struct FakeSecurity {
  int64_t id = 0;
  int64_t exchangeId = 0;
  QString name;
  QString symbol;
  QString fullSymbol;
};

struct FakeBar {
  int64_t date = 0;  // packed date yyyymmdd
  double open = 0, high = 0, low = 0, close = 0;
  uint64_t volume = 0;
};

struct FakeSystemWatchlist {
  int64_t id = 0;
  QString name;
  std::vector<int64_t> securityIds;
};

struct FakeMarket {
  std::vector<FakeExchange> exchanges;
  std::vector<FakeSecurity> securities;
  std::map<int64_t, std::vector<FakeBar>> prices;  // by security id, dates ascending
  std::vector<FakeSystemWatchlist> systemWatchlists;
};

}  // namespace TestSupport

#pragma once
// The five trend-factor bands and the buy and sell levels they select for the cyclic
// signal generators "rqc1" and "rqc2". The chart's price and RQC panes, the scanners and
// the developer options share these bands and settings keys.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "core/series.h"

namespace Platform {
class Settings;
}

namespace Quorvant {

// Band 1 (t >= 40) to band 5 (t < -12, a missing value or NaN); each bound belongs to
// the higher band.
using TrendRegime = int64_t;
inline constexpr TrendRegime kTrendRegimeCount = 5;

TrendRegime ClassifyTrend(double t);

// Settings key of a band's level, e.g. "rqc1tf2buyline"; band 1..5.
std::string SignalLevelKey(const QString& generator, TrendRegime band, bool buy);

// One generator's levels; entry band - 1 belongs to the band.
struct SignalLevels {
  std::array<double, kTrendRegimeCount> Buy{};
  std::array<double, kTrendRegimeCount> Sell{};
};

// Read from the settings with their defaults, band 1 buy, band 1 sell, band 2 buy, and
// so on; used as stored, no range applied. Any generator but "rqc2" reads the "rqc1"
// table.
SignalLevels ReadSignalLevels(const QString& generator);
// One band's buy or sell level from these settings, with its default; the scanners read
// only the band they need, afresh for every security.
double ReadSignalLevel(const QString& generator, TrendRegime band, bool buy,
                       const Platform::Settings& settings);

// The levels of each bar's band: one buy and one sell value per trend-factor value.
struct SignalLines {
  Series Buy;
  Series Sell;
};

SignalLines BuildSignalLines(const QString& generator, const Series& trendFactor);

}  // namespace Quorvant

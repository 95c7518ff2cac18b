/*
 * Turns a trend factor into one of five bands and looks up the buy and sell levels for that band.
 * Each level comes from the settings under a key built from generator, band and side, with the
 * tables below as fallback. BuildSignalLines combines both steps to give one pair of levels per
 * bar.
 */
#include "core/trend_regime.h"

#include <algorithm>

#include "platform/settings.h"

namespace Quorvant {

namespace {

// Defaults per band, band 1 first.
constexpr std::array<double, kTrendRegimeCount> kRqc1Buy{50, 35, 15, 15, 15};
constexpr std::array<double, kTrendRegimeCount> kRqc1Sell{85, 75, 65, 45, 45};
constexpr std::array<double, kTrendRegimeCount> kRqc2Buy{60, 35, 25, 20, 20};
constexpr std::array<double, kTrendRegimeCount> kRqc2Sell{80, 70, 65, 45, 45};

bool IsRqc2(const QString& generator) { return generator == QLatin1String("rqc2"); }

}  // namespace

// The bounds are tested from the highest down, so the first match decides: -5 fails the first
// three tests and gives band 4.
TrendRegime ClassifyTrend(double t) {
  // NaN fails every comparison and lands in band 5, like NoValue.
  if (t >= 40) return 1;
  if (t >= 20) return 2;
  if (t >= 0) return 3;
  if (t >= -12) return 4;
  return 5;
}

std::string SignalLevelKey(const QString& generator, TrendRegime band, bool buy) {
  const std::string prefix = IsRqc2(generator) ? "rqc2" : "rqc1";
  return prefix + "tf" + std::to_string(band) + (buy ? "buyline" : "sellline");
}

double ReadSignalLevel(const QString& generator, TrendRegime band, bool buy,
                       const Platform::Settings& settings) {
  const bool rqc2 = IsRqc2(generator);
  const auto& defaults = buy ? (rqc2 ? kRqc2Buy : kRqc1Buy) : (rqc2 ? kRqc2Sell : kRqc1Sell);
  // Bands count from 1 and the tables from 0; the clamp keeps the index inside the table for any
  // band.
  const auto i = static_cast<size_t>(std::clamp<TrendRegime>(band, 1, kTrendRegimeCount) - 1);
  return settings.LookupDouble(SignalLevelKey(generator, band, buy), defaults[i]);
}

SignalLevels ReadSignalLevels(const QString& generator) {
  const Platform::Settings& settings = Platform::Settings::Get();
  SignalLevels levels;
  for (TrendRegime band = 1; band <= kTrendRegimeCount; ++band) {
    const auto i = static_cast<size_t>(band - 1);
    levels.Buy[i] = ReadSignalLevel(generator, band, true, settings);
    levels.Sell[i] = ReadSignalLevel(generator, band, false, settings);
  }
  return levels;
}

SignalLines BuildSignalLines(const QString& generator, const Series& trendFactor) {
  // Read once before the loop, so a call makes ten settings lookups however many bars there are.
  const SignalLevels levels = ReadSignalLevels(generator);
  SignalLines lines;
  lines.Buy.reserve(trendFactor.size());
  lines.Sell.reserve(trendFactor.size());
  for (double t : trendFactor) {
    // With the "rqc1" defaults, a trend factor of 25 falls in band 2, index 1, and gives buy 35
    // and sell 75.
    const auto i = static_cast<size_t>(ClassifyTrend(t) - 1);
    lines.Buy.push_back(levels.Buy[i]);
    lines.Sell.push_back(levels.Sell[i]);
  }
  return lines;
}

}  // namespace Quorvant

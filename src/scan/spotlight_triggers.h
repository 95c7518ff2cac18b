#pragma once
// The trigger tests of the Spotlight analysis, one function per test, each looking at the
// last bar and the few bars before it. A test that fires on a side sets that side's flag
// and appends its token (a blank and its name) to that side's list; no test clears a flag
// or removes a token. Comparisons are plain ones on the stored values: a NaN fails them,
// NoValue takes part as -1000000.

#include <QString>

#include <cstdint>
#include <string>

#include "core/averages.h"
#include "core/series.h"
#include "scan/security_scan.h"

namespace Platform {
class Settings;
}

namespace Quorvant {

// What one Spotlight analysis hands back; each worker of a market run owns one set.
struct SpotlightReadings {
  int64_t lastClose = 0;     // last close truncated toward zero
  uint64_t volumeClose = 0;  // last volume x lastClose
  float trendFactor = 0;
  bool positive = false;
  bool negative = false;
  std::string posTriggers;  // tokens in firing order, e.g. "RQC1 FR P1 EB" once trimmed
  std::string negTriggers;
  bool posPower = false;   // the upward Rudiruzirir cross came at a cyclic low
  bool negPower = false;   // the downward one at a cyclic high
  bool posPower2 = false;  // positive power signal
  bool negPower2 = false;  // negative power signal
  MacdSeries macd;  // the analysis' own series
};

// Whether a cyclic line stood at an extreme on one of its last four positions: a present
// value of 16 or less, or of 88 or more. Only ever set, so the second line's scan adds to
// the first one's.
struct CyclicExtremes {
  bool low = false;
  bool high = false;
};
void ScanCyclicExtremes(const Series& line, CyclicExtremes& extremes);

// The turn of a cyclic line ("rqc1" or "rqc2" levels) at the bar before the last, against
// the levels of the trend factor's band: a trough below the buy level fires positive only
// with a trend factor above 0, a peak above the sell level fires negative whatever the
// trend. `token` is " RQC1" or " RQC2".
void CyclicTurnTrigger(const Series& line, float trendFactor, const QString& generator,
                       const Platform::Settings& settings, const char* token, SpotlightReadings& r);

// " FR": the Rudiruzirir line crossing its 4-bar average at the last bar, upward first;
// " P1" follows when the cyclic lines stood at the extreme of the same side (low for
// upward, high for downward), which also sets that side's power flag. `average4` is
// SMA(line, 4).
void RudiruzirirTrigger(const Series& line, const Series& average4, const CyclicExtremes& extremes,
                        SpotlightReadings& r);

// " GAP": the last bar wholly above the previous one (positive, tested first) or wholly
// below it. Needs two bars.
void GapTrigger(const Series& high, const Series& low, SpotlightReadings& r);

// " EB": the last bar's body covers the previous bar's body, borders included, the last
// bar's colour giving the side (positive tested first); highs and lows play no part.
// Needs two bars.
void EngulfingTrigger(const Series& open, const Series& close, SpotlightReadings& r);

// " MACD": the MACD line crossing its signal line at the last bar, upward first.
void MacdTrigger(const MACDLines& macd, SpotlightReadings& r);

// " P2", with the power-2 flag of its side: the Rudiruzirir line crossing its 5-bar
// average at the last bar, when its 24-bar extreme lies beyond 100 (low, upward) or 300
// (high, downward), 5 to 24 bars back, and is also its 30-bar extreme, and the price
// reached its extreme within the last 4 bars: the lowest Low of 80 bars, or the highest
// High of 24 bars. `line` is as long as the price series; `average5` is SMA(line, 5).
void PowerSignalTrigger(const Series& high, const Series& low, const Series& line,
                        const Series& average5, SpotlightReadings& r);

}  // namespace Quorvant

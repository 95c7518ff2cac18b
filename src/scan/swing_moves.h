#pragma once
// The Swing Moves engine: a list of securities becomes the SwingReport, the mean
// percentage swings of each security's zig-zag in bull and bear cycles, one row per
// security that is fresh, traded enough and closes at least at the run's minimum, the
// greatest mean bull up swing first. Window-free, run through a ScanHost.

#include <cstdint>

#include "core/series.h"
#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"

namespace Quorvant {

// The mean percentage change of the legs of each class, 0 for a class without a leg. A
// leg is up when it rises (or stays level) and down when it falls; it is bull when its
// starting pivot lies at or above the pivot of the same kind before it, bear otherwise.
struct SwingMeans {
  double bullup = 0;
  double bulldown = 0;
  double bearup = 0;
  double beardown = 0;
};

// The figures of one report row, named after its keys.
struct SwingFigures {
  double close = 0;        // the last close as stored
  double volumeclose = 0;  // the last close times the last volume
  SwingMeans means;
};

// The swing means of a zig-zag without interpolation (a value at each pivot, NoValue
// between them, bar 0 the first pivot and the last bar always valued). The legs
// measured are the third and every later one but the last, which ends on the last bar
// and may not be finished; a leg whose starting pivot is 0 or below is left out.
SwingMeans SwingMeansOf(const Series& zigZag);

// The swing statistics of one security over its last 1,000 daily bars. False, writing
// nothing, when the catalogue did not hold it as the run began or it has no bars. Else
// writes close and volumeclose, and is false when the last bar is stale or neither the
// last turnover reaches vcMin nor the one before it exceeds vcMin; otherwise writes the
// means of the zig-zag of the highs and lows at zigZagPercent and is true. Throws when
// the price file cannot be read.
bool AnalyseSecuritySwings(const ScanSources& sources, int64_t securityId, double vcMin,
                           double zigZagPercent, SwingFigures& figures);

// The market run through the shared market loop: the rows of the accepted securities
// whose close is at least closeMin, the nine keys in their order, sorted stably by
// "bullup", greatest first. A stopped run returns the rows gathered so far, sorted alike.
// The three values are used as they come.
ScanResult AnalyseMarketSwings(const ScanSources& sources, ScanHost& host, Platform::Json securities,
                               double closeMin, double vcMin, double zigZagPercent);

// The report row of an accepted security: "symbol", "title", "securityid" from the list
// entry, then "close", "volumeclose", "bullup", "bulldown", "bearup", "beardown".
Platform::Json SwingReportRow(const ListedSecurity& listed, const SwingFigures& figures);

}  // namespace Quorvant

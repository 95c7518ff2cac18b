#pragma once
// The Spotlight engine: a list of securities becomes the SpotlightReport, the securities
// on whose last bar the trigger tests fired on exactly one side, as positive and negative
// alerts, each list ordered by trend factor, greatest first. Window-free: the scanner
// window, the tests and the benchmark run it alike through a ScanHost.

#include <cstdint>

#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"
#include "scan/spotlight_triggers.h"

namespace Quorvant {

// The run's turnover minimum and trend-factor periods as the analysis takes them.
struct SpotlightParameters {
  uint64_t vcMin = 0;
  TrendFactorPeriods periods{};  // "trendfactorp1" .. "trendfactorp4"
};

// Analyses one security: loads its last 1,000 daily bars, writes lastClose and
// volumeClose, turns it away when stale or thinly traded, then writes the trend factor
// and runs the trigger tests in their order: RQC1 and RQC2 turns (with the cyclic
// extremes), FR with P1, GAP, EB, MACD and P2 (FR, MACD and P2 only with 61 bars or
// more), and trims both token lists. True when exactly one side fired. The power flags
// are cleared first on every call; the other readings only once the gates are passed,
// so a call that ends earlier leaves them as they were. False, with nothing more
// written, for an id the catalogue did not hold as the run began and for no bars.
// Throws when the price file cannot be read or a step fails.
bool AnalyseSecuritySpotlight(const ScanSources& sources, int64_t securityId,
                              const SpotlightParameters& parameters, SpotlightReadings& readings);

// The market run. Analyses the list's securities in order through the shared market loop
// (progress, event passes and the stop flag through the host) and returns the
// SpotlightReport {"posalerts":[...],"negalerts":[...]}, both lists always present: one
// alert per accepted security whose close is at least minClose, under its side, each list
// sorted stably by "trendfactor", greatest first. A stopped run returns the alerts
// gathered so far, sorted alike. Securities that could not be read or analysed are left
// out and returned beside the report.
ScanResult AnalyseMarketSpotlight(const ScanSources& sources, ScanHost& host,
                                  Platform::Json securities, double minClose,
                                  double minVolumeClose, uint64_t p1, uint64_t p2, uint64_t p3,
                                  uint64_t p4);

// The alert of an accepted security: "symbol", "title", "securityid" from the list entry,
// then "trendfactor", "postriggers", "negtriggers" and the four power flags.
Platform::Json SpotlightAlert(const ListedSecurity& listed, const SpotlightReadings& readings);

}  // namespace Quorvant

#pragma once
// The Voderov Izavar engine: a list of securities becomes the ExpertReport, one row of
// readings and signals per security that is fresh, traded enough and closes at least at
// the run's minimum, ordered by trend factor, greatest first. Window-free: the scanner
// window, the tests and the benchmark run it alike through a ScanHost.

#include <cstdint>
#include <string>

#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"

namespace Quorvant {

// The readings of one security, named after the report keys that they feed. Each worker
// of a market run owns one set; AnalyseSecurity writes each reading only when it
// reaches the step that owns it.
struct ExpertReadings {
  int64_t close = 0;
  uint64_t volumeclose = 0;
  float persday = 0;
  float persweek = 0;
  float trendfactor = 0;
  int8_t ema8 = 0;
  int8_t dtrends = 0;
  std::string hlstatus;
  double rqc1 = 0;
  std::string rqc1signal;
  double rqc2 = 0;
  std::string rqc2signal;
  std::string frdivergence;
  int8_t frmabreak = 0;
  int8_t macdbreak = 0;
  MacdSeries macd;  // the analysis' own series
};

// The run's filters and periods as AnalyseSecurity takes them.
struct ExpertParameters {
  uint64_t vcMin = 0;             // turnover minimum
  TrendFactorPeriods periods{};   // "trendfactorp1" .. "trendfactorp4"
  uint64_t highLowPeriod = 0;     // bars of the high/low window
};

// The turnover minimum as the run hands it on: truncated toward zero, a negative value
// (or NaN) as 0, a value of 2^64 or more as 2^64 - 1.
uint64_t TurnoverMinimum(double vcMin);

// Analyses one security: loads its last 1,000 daily bars, writes close and volumeclose,
// turns it away when stale or thinly traded, then runs the ten steps in their order (day
// and week moves, trend factor, EMA-8 position, daily trendline breaks, high/low status,
// RQC1 and RQC2 readings and turns, Rudiruzirir divergence and break, MACD break). True
// when every reading is written and the security is to be reported; false when the
// catalogue did not hold it as the run began, without bars, or turned away by a gate.
// Throws when the price file cannot be read or a step fails; the readings written up to
// then stay. Trendline files and items that the drawing store cannot read are added to
// drawingsLeftOut; the security is analysed with its other lines.
bool AnalyseSecurity(const ScanSources& sources, int64_t securityId,
                     const ExpertParameters& parameters, ExpertReadings& readings,
                     int64_t& drawingsLeftOut);

// The market run. Analyses the list's securities in order through the shared market loop
// (progress, event passes and the stop flag through the host) and returns the
// ExpertReport: one row per accepted security whose close is at least closeMin, the 18
// keys in their order, sorted stably by "trendfactor", greatest first. A stopped run
// returns the rows gathered so far, sorted alike. Securities that could not be read or
// analysed are left out and returned beside the report.
ScanResult AnalyseMarket(const ScanSources& sources, ScanHost& host, Platform::Json securities,
                         double closeMin, double vcMin, uint64_t p1, uint64_t p2, uint64_t p3,
                         uint64_t p4, uint64_t highLowPeriod);

// The report row of an accepted security: "symbol", "title", "securityid" from the list
// entry, then the readings.
Platform::Json ExpertReportRow(const ListedSecurity& listed, const ExpertReadings& readings);

}  // namespace Quorvant

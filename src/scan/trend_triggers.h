#pragma once
// The Trend Triggers engine: the recent crossings of the trendlines that the user drew on
// each listed security's daily, weekly and monthly charts, one TriggerReport item per
// broken line, all securities' items together, the newest date first. Window-free, run
// through a ScanHost.

#include <cstdint>

#include "core/security.h"
#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"
#include "store/drawing_items.h"

namespace Quorvant {

// Daily records the analysis reads of a price file: the newest this many.
inline constexpr int64_t kTriggerRecords = 100;
// Bars examined per line, from the newest back.
inline constexpr int64_t kTriggerBars = 30;

// Appends to `report` an item for each line of one period's list that the closes cross
// among the newest bars of `series`: each line is tested at bars j = last, last - 1 ...
// down to bar 1 and at most kTriggerBars of them, the close at j against the one at j - 1,
// and yields its newest crossing only. Bar j of the series stands at position
// firstPosition + j of the whole series of the period, the axis the lines' "x" count:
// the series may hold only the newest bars of it. A line whose end "x" is not right of its
// start yields nothing, and so does every line of a series of fewer than two bars. The
// item: "symbol" and "title" of the series, "date" of bar j, "period" as given, "break"
// "Up" or "Down", "securityid".
void TestTrendlineBreaks(const Security& series, const TrendlineList& lines, const char* period,
                         int64_t securityId, int64_t firstPosition, Platform::Json& report);

// The items of one listed security: its newest 100 daily records and its three trendline
// lists, then, unless it has no line or its last bar is stale, the break test on the
// daily series, then on the weekly and then the monthly series built from it, each of
// those only when its period has lines. The lines are placed by the bar counts of the
// whole series of their period, counted only for a period that has lines. "symbol" and
// "title" are the entry's "securitysymbol" and "securityname". Nothing for an id the
// catalogue did not hold as the run began, or a security without bars; the lines of a
// security that had no trendline file when the run began are not looked for. Throws when the
// price file cannot be read; trendline files and items that the drawing store cannot
// read are added to drawingsLeftOut, and the other lines are tested.
Platform::Json AnalyseSecurityTriggers(const ScanSources& sources, const ListedSecurity& listed,
                                       int64_t& drawingsLeftOut);

// The market run through the shared market loop: the items of every security in the
// order they came, then sorted stably by "date", newest first. A stopped run returns the
// items gathered so far, sorted alike.
ScanResult AnalyseTriggers(const ScanSources& sources, ScanHost& host, Platform::Json securities);

}  // namespace Quorvant

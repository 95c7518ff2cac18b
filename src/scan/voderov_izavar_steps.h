#pragma once
// The readings of the Voderov Izavar analysis, one function per step, each over the
// loaded daily bars (oldest first, the last index the last bar) or the indicator series
// that the analysis computed from them once. AnalyseSecurity runs them in their order.

#include <QString>

#include <cstdint>
#include <string>

#include "core/series.h"
#include "store/drawing_items.h"

namespace Platform {
class Settings;
}

namespace Quorvant {

// The last close against the one before it, in percent; 0 for a single bar or a previous
// close not above 0.
float DayMove(const Series& close);

// The last close against the newest close dated before the day seven calendar days
// before the last bar (the bar before the one dated exactly that day, when there is
// one), in percent. 0 when no bar before the last lies at or before that day, when the
// bar before the last is already older than it, when the oldest bar is dated exactly
// that day, and when the base close is not above 0.
float WeekMove(const DateSeries& date, const Series& close);

// The close against its 8-bar EMA at the last bar (CrossAtLast of the two), 0 unless the
// average has a value at both of the last two bars (nine bars or more).
int8_t Ema8Position(const Series& close, const Series& ema8);

// Net count of the daily trendlines that the last close breaks: +1 for each line it
// crosses upward, -1 for each it crosses downward. `wholeBars` is the bar count of the
// whole daily series whose positions the lines' "x" name; close[last] and close[last - 1]
// stand at wholeBars - 1 and wholeBars - 2. A line whose end "x" is not right of its
// start counts for nothing; lines are unbounded both ways. Not clamped. 0 for fewer than
// two bars.
int64_t TrendlineBreaks(const Series& close, int64_t wholeBars, const TrendlineList& lines);
// The net count as the report's signed 8-bit reading: clamped to -128..127.
int8_t ClampedBreakCount(int64_t net);

// "H" when the last high is above every high of the window, else "L" when the last low is
// below every low of it, else "-". The window is the `period` bars before the last bar,
// or every bar before it when there are fewer (and for a period of 2^63 or more); a
// period of 0 or a single bar gives "-".
std::string HighLowStatus(const Series& high, const Series& low, uint64_t period);

// The reading of a cyclic signal line: its last value, 0 when it has none (empty, or at
// or below NoValue, or NaN).
double SignalReading(const Series& s);
// The turn of a cyclic signal line at the bar before the last, against the levels of
// the trend factor's band read from the settings ("rqc1" or "rqc2" table): "u" for a
// strict trough below the buy level that the last bar confirms, "d" for a strict peak
// above the sell level, else "-" (also with fewer than three values or a missing one).
std::string TurnSignal(const Series& s, float trendFactor, const QString& generator,
                       const Platform::Settings& settings);

// "Buy" when the low of the last four bars reaches the low of the 60 bars before them
// while the Rudiruzirir line's low does not fall below its prior low; "Sell" when the
// high does the same upward (tested only when there is no "Buy"); else empty. The
// prior and recent lows and highs of the line are taken over its present values only
// (its warm-up makes no low), and a window without one makes no divergence.
std::string RudiruzirirDivergence(const Series& low, const Series& high, const Series& line);

}  // namespace Quorvant

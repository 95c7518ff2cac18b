/*
 * Turns one security's daily bars and indicator lines into separate scan readings: price moves in
 * percent, trendline breaks, a new high or low, turns and divergences. The functions keep no state
 * between calls, and the caller hands in series that are already computed and ordered oldest
 * first. Input too short to judge gives a neutral answer (0, "-" or an empty text) instead of an
 * error.
 */
#include "scan/voderov_izavar_steps.h"

#include <QDate>

#include <algorithm>
#include <limits>
#include <optional>

#include "core/trend_regime.h"
#include "core/window_extremes.h"
#include "scan/security_scan.h"

namespace Quorvant {
namespace {

// The lowest or highest present value of x over end - period + 1 .. end (the start
// raised to 0); nothing when the window holds none.
std::optional<double> PresentExtreme(const Series& x, int64_t end, int64_t period, bool highest) {
  if (end < 0 || end >= static_cast<int64_t>(x.size())) return std::nullopt;
  std::optional<double> best;
  for (int64_t i = std::max<int64_t>(end - period + 1, 0); i <= end; ++i) {
    const double v = x[static_cast<size_t>(i)];
    if (!IsPresent(v)) continue;
    // The first present value seeds best, so no sentinel can pass for a real extreme.
    if (!best || (highest ? v > *best : v < *best)) best = v;
  }
  return best;
}

}  // namespace

float DayMove(const Series& close) {
  if (close.size() < 2) return 0;
  const double now = close[close.size() - 1];
  const double before = close[close.size() - 2];
  // Written as a negation so that NaN is turned away along with zero and negative closes.
  if (!(before > 0)) return 0;
  return static_cast<float>((now - before) / before * 100);
}

float WeekMove(const DateSeries& date, const Series& close) {
  const auto last = static_cast<int64_t>(close.size()) - 1;
  if (last <= 0) return 0;
  const int64_t d = date[static_cast<size_t>(last)];
  // Dates are decimal yyyymmdd: 20240304 splits into 2024, 3 and 4, and seven days back is
  // 20240226. An impossible date stays invalid through addDays and ends at the check below.
  const QDate day = QDate(static_cast<int>(d / 10000), static_cast<int>(d / 100 % 100),
                          static_cast<int>(d % 100)).addDays(-7);
  if (!day.isValid()) return 0;
  const int64_t weekAgo = static_cast<int64_t>(day.year()) * 10000 + day.month() * 100 + day.day();
  int64_t k = last - 1;
  while (k >= 0 && date[static_cast<size_t>(k)] > weekAgo) --k;
  if (k < 0) return 0;
  // With last = 9, a bar dated exactly weekAgo at k = 4 gives base 3, and an older bar at k = 4 is
  // itself the base. An older bar at k = 8 leaves base at -1, and so does an exact match at k = 0.
  int64_t base = -1;
  if (date[static_cast<size_t>(k)] == weekAgo)
    base = k - 1;
  else if (k < last - 1)
    base = k;
  if (base < 0) return 0;
  const double from = close[static_cast<size_t>(base)];
  if (!(from > 0)) return 0;
  return static_cast<float>((close[static_cast<size_t>(last)] - from) / from * 100);
}

int8_t Ema8Position(const Series& close, const Series& ema8) {
  const size_t n = close.size();
  // The length test comes first because n - 2 on an unsigned size would wrap.
  if (n < 2 || ema8.size() != n || !IsPresent(ema8[n - 1]) || !IsPresent(ema8[n - 2])) return 0;
  return CrossAtLast(close, ema8);
}

int64_t TrendlineBreaks(const Series& close, int64_t wholeBars, const TrendlineList& lines) {
  if (close.size() < 2) return 0;
  const double last = close[close.size() - 1];
  const double previous = close[close.size() - 2];
  int64_t net = 0;
  for (const auto& item : lines) {
    if (!item) continue;
    // The position comes from the whole series, not from close.size(): with 1,000 bars loaded out
    // of 5,000, the last close stands at 4999. Opposite crossings cancel out.
    if (const auto line = ScanLineOf(*item)) net += LineCrossing(*line, wholeBars - 1, last, previous);
  }
  return net;
}

int8_t ClampedBreakCount(int64_t net) {
  // Clamping comes before the cast, which would otherwise turn 200 into -56 instead of 127.
  return static_cast<int8_t>(std::clamp<int64_t>(net, std::numeric_limits<int8_t>::min(),
                                                  std::numeric_limits<int8_t>::max()));
}

std::string HighLowStatus(const Series& high, const Series& low, uint64_t period) {
  const auto n = static_cast<int64_t>(high.size()) - 1;
  if (n < 0 || low.size() != high.size()) return "-";
  // A period past the bars before the last (2^63 and more included) takes all of them.
  const int64_t first = period <= static_cast<uint64_t>(n) ? n - static_cast<int64_t>(period) : 0;
  // With n = 9 and a period of 3 the window is bars 6 to 8. A period of 0 seeds it with the last
  // bar itself, which cannot exceed itself.
  double highest = high[static_cast<size_t>(first)];
  double lowest = low[static_cast<size_t>(first)];
  for (int64_t i = first + 1; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    if (high[at] > highest) highest = high[at];
    if (low[at] < lowest) lowest = low[at];
  }
  // The high is tested first, so a bar that breaks out on both sides reads "H".
  if (high[static_cast<size_t>(n)] > highest) return "H";
  if (low[static_cast<size_t>(n)] < lowest) return "L";
  return "-";
}

double SignalReading(const Series& s) {
  if (s.empty() || !(s.back() > NoValue)) return 0;
  return s.back();
}

std::string TurnSignal(const Series& s, float trendFactor, const QString& generator,
                       const Platform::Settings& settings) {
  if (s.size() < 3) return "-";
  const size_t n = s.size() - 1;
  if (!(s[n] > NoValue) || !(s[n - 1] > NoValue) || !(s[n - 2] > NoValue)) return "-";
  const TrendRegime band = ClassifyTrend(trendFactor);
  const double buy = ReadSignalLevel(generator, band, true, settings);
  const double sell = ReadSignalLevel(generator, band, false, settings);
  // The level is held against the turning bar, not the last one: 12, 8, 9 with a buy level of 10
  // gives "u". A flat bottom such as 8, 8, 9 is no trough.
  if (s[n] > s[n - 1] && s[n - 2] > s[n - 1] && s[n - 1] < buy) return "u";
  if (s[n - 1] > s[n] && s[n - 1] > s[n - 2] && s[n - 1] > sell) return "d";
  return "-";
}

std::string RudiruzirirDivergence(const Series& low, const Series& high, const Series& line) {
  const auto last = static_cast<int64_t>(low.size()) - 1;
  const auto n = static_cast<int64_t>(line.size()) - 1;
  if (last < 4 || n < 4 || high.size() != low.size()) return {};
  if (LLV(low, last - 4, 60) >= LLV(low, last, 4)) {
    // The line is indexed from its own end, so its length may differ from that of the bars. With n
    // = 100 the recent window is 97 to 100 and the prior one 37 to 96, without overlap.
    const auto recent = PresentExtreme(line, n, 4, false);
    const auto prior = PresentExtreme(line, n - 4, 60, false);
    if (recent && prior && *recent >= *prior) return "Buy";
  }
  // Also reached when the lows matched but the line did not confirm them.
  if (HHV(high, last, 4) >= HHV(high, last - 4, 60)) {
    const auto recent = PresentExtreme(line, n, 4, true);
    const auto prior = PresentExtreme(line, n - 4, 60, true);
    if (recent && prior && *prior >= *recent) return "Sell";
  }
  return {};
}

}  // namespace Quorvant

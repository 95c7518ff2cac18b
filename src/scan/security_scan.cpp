/*
 * Holds the steps a scan takes for one security: loading its prices, turning away stale or thinly
 * traded ones, and measuring its trend and its crossings of lines or other series. ScanSources
 * takes the date and the id lists once, at its construction. OpenScanFrame fills the frame before
 * it tests anything, so a refused security still has its figures, and the truncating helpers clamp
 * doubles to the integer range.
 */
#include "scan/security_scan.h"

#include <cmath>
#include <limits>

#include "platform/clock.h"

namespace Quorvant {

ScanSources::ScanSources(const DataDriver& prices, const Database& drawings,
                         const Platform::Settings& settings)
    : mRun(std::make_shared<const RunSnapshot>(
          RunSnapshot{Platform::Clock::Today(), prices.SecurityIds(), drawings.TrendlineSecurityIds()})),
      mPrices(prices.Prices()),
      mDrawings(drawings),
      mSettings(settings) {}

SecurityPtr LoadScanSecurity(const ScanSources& sources, int64_t securityId, int64_t records,
                             int64_t* wholeBars) {
  if (!sources.InCatalogue(securityId)) return nullptr;
  return sources.Prices().GetSecurityPrices(securityId, true, records, wholeBars);
}

int64_t TruncatedSigned(double value) {
  // Casting NaN or an out-of-range double to an integer is undefined, so those cases leave before
  // the cast.
  if (std::isnan(value)) return 0;
  // 2^63 is the first double past the range on either side.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

uint64_t TruncatedUnsigned(double value) {
  // Written as a negation so that NaN gives 0 too, like negatives.
  if (!(value > 0)) return 0;
  if (value >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(value);
}

// Needs at least one bar. The turnover uses the truncated close: 12.7 with volume 1000 gives
// 12000, while the previous bar's turnover keeps the fraction.
ScanFrame FrameOf(const Security& s) {
  const size_t last = s.Close.size() - 1;
  ScanFrame frame;
  frame.close = TruncatedSigned(s.Close[last]);
  frame.volumeclose = TruncatedUnsigned(s.Volume[last] * static_cast<double>(frame.close));
  if (last >= 1) frame.previousTurnover = s.Close[last - 1] * s.Volume[last - 1];
  return frame;
}

bool IsStale(int64_t lastDate, const QDate& today) {
  // Beyond the years a QDate takes, no calendar date.
  if (lastDate < 0 || lastDate / 10000 > std::numeric_limits<int>::max()) return true;
  // 20240315 splits into 2024, 3 and 15. A bar 8 days old still passes, one 9 days old is stale.
  const QDate date(static_cast<int>(lastDate / 10000), static_cast<int>(lastDate / 100 % 100),
                   static_cast<int>(lastDate % 100));
  return !date.isValid() || date.daysTo(today) > 8;
}

bool PassesTurnover(const ScanFrame& frame, uint64_t vcMin) {
  return frame.volumeclose >= vcMin || frame.previousTurnover > static_cast<double>(vcMin);
}

bool OpenScanFrame(const Security& security, uint64_t vcMin, const QDate& today, ScanFrame& frame) {
  frame = FrameOf(security);
  if (IsStale(security.Date.back(), today)) return false;
  return PassesTurnover(frame, vcMin);
}

TrendFactorPeriods TrendFactorPeriodSettings(const Platform::Settings& settings) {
  return {TruncatedUnsigned(settings.LookupDouble("trendfactorp1", 110)),
          TruncatedUnsigned(settings.LookupDouble("trendfactorp2", 220)),
          TruncatedUnsigned(settings.LookupDouble("trendfactorp3", 440)),
          TruncatedUnsigned(settings.LookupDouble("trendfactorp4", 880))};
}

// Weighted mean of the percentage gains: 10 % over all four periods gives (40 + 30 + 20 + 10) / 10
// = 10. A skipped period adds nothing, yet the divisor stays 10.
float TrendFactorOf(const Series& close, const TrendFactorPeriods& periods) {
  constexpr double kWeights[4] = {4, 3, 2, 1};
  const auto last = static_cast<int64_t>(close.size()) - 1;
  float sum = 0;
  for (size_t t = 0; t < periods.size(); ++t) {
    const uint64_t p = periods[t];
    if (p == 0 || p > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) continue;
    if (last < static_cast<int64_t>(p)) continue;
    // The base lies p - 1 bars before the last: with last = 110 and p = 110 it is bar 1.
    const double base = close[static_cast<size_t>(last - static_cast<int64_t>(p) + 1)];
    if (!(base > 0)) continue;
    const double term = (close[static_cast<size_t>(last)] / base - 1) * 100 * kWeights[t];
    sum = static_cast<float>(static_cast<double>(sum) + term);
  }
  return sum / 10.0f;
}

std::optional<ScanLine> ScanLineOf(const TrendlineItem& line) {
  const auto xs = static_cast<double>(line.Start.x);
  const auto xe = static_cast<double>(line.End.x);
  // Vertical or backward lines are refused, which keeps the slope's divisor positive.
  if (!(xe > xs)) return std::nullopt;
  return ScanLine{xe, line.End.y, (line.End.y - line.Start.y) / (xe - xs)};
}

int8_t LineCrossing(const ScanLine& line, int64_t position, double close, double previousClose) {
  const double value = line.ValueAt(position);
  const double previousValue = line.ValueAt(position - 1);
  // A previous close exactly on the line counts as a crossing, a last close on it does not.
  if (close > value && previousClose <= previousValue) return 1;
  if (close < value && previousClose >= previousValue) return -1;
  return 0;
}

int8_t CrossAtLast(const Series& x, const Series& y) {
  if (x.size() < 2 || y.size() != x.size()) return 0;
  const size_t n = x.size() - 1;
  if (x[n] > y[n] && y[n - 1] >= x[n - 1]) return 1;
  if (y[n] > x[n] && x[n - 1] >= y[n - 1]) return -1;
  return 0;
}

}  // namespace Quorvant

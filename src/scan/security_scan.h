#pragma once
// The per-security pieces that every scanner engine's analysis is built from: where the
// engine reads from, the tail load, the truncated close and turnover, the two gates,
// the trend factor and the cross at the last bar. An engine's analysis opens with
// LoadScanSecurity and OpenScanFrame and then runs its own steps over the loaded bars.

#include <QDate>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/averages.h"
#include "core/security.h"
#include "core/series.h"
#include "platform/settings.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/drawing_items.h"

namespace Quorvant {

// What an engine reads besides its list, made once per run on the GUI thread: the price
// files, the drawing store, a copy of the settings (the signal lines; the indicator
// library reads its own periods from the program's settings, which a worker thread
// answers from this copy) and the clock. It takes the catalogue's ids, the ids with
// trendline files and today's date when it is made, so a run asks the catalogue and lists
// the trendline folder once, not once per listed security, and judges every security by
// one today; nothing that another window changes during the run reaches it.
//
// A copy shares that snapshot and holds its own price folder, drawing store and settings:
// each worker thread of a run analyses with a copy of its own.
class ScanSources {
 public:
  ScanSources(const DataDriver& prices, const Database& drawings, const Platform::Settings& settings);

  const PriceFolder& Prices() const { return mPrices; }
  const Database& Drawings() const { return mDrawings; }
  const Platform::Settings& Settings() const { return mSettings; }
  Platform::Settings& Settings() { return mSettings; }
  // Today's date on the platform clock when the run began.
  const QDate& Today() const { return mRun->today; }
  // Whether the catalogue held the security when the run began.
  bool InCatalogue(int64_t securityId) const { return mRun->catalogueIds.count(securityId) > 0; }
  // Whether the security had a trendline file of any period when the run began.
  bool HasTrendlineFiles(int64_t securityId) const { return mRun->trendlineIds.count(securityId) > 0; }

  // The worker threads of a market run: 0 (the default) for one per hardware thread.
  // Never more than the list holds.
  int Workers() const { return mWorkers; }
  void SetWorkers(int workers) { mWorkers = workers; }

 private:
  struct RunSnapshot {
    QDate today;
    std::unordered_set<int64_t> catalogueIds;
    std::unordered_set<int64_t> trendlineIds;
  };
  std::shared_ptr<const RunSnapshot> mRun;
  PriceFolder mPrices;
  Database mDrawings;
  Platform::Settings mSettings;
  int mWorkers = 0;
};

// Records of the tail load: the analysis sees at most the newest this many records.
inline constexpr int64_t kScanRecords = 1000;

// The security with at most its last `records` daily records and none of the derived
// series (SkipCalculations), read from its price file without asking the catalogue
// again. Nothing when the catalogue did not hold the id; no bars without a price file.
// Throws std::runtime_error when the price file exists but cannot be read. `wholeBars`
// as DataDriver::GetSecurityPrices sets it.
SecurityPtr LoadScanSecurity(const ScanSources& sources, int64_t securityId, int64_t records = kScanRecords,
                             int64_t* wholeBars = nullptr);

// Truncation toward zero. NaN gives 0; a value beyond the type's range gives its limit
// (negative values give 0 for the unsigned one).
int64_t TruncatedSigned(double value);
uint64_t TruncatedUnsigned(double value);

// What the frame of every analysis writes before its gates, from the last bar (and the
// one before it): the close truncated toward zero, the turnover from that truncated
// close, and the turnover of the bar before from its untruncated close (0 for a single
// bar). The security must have a bar.
struct ScanFrame {
  int64_t close = 0;
  uint64_t volumeclose = 0;
  double previousTurnover = 0;
};
ScanFrame FrameOf(const Security& security);

// The staleness gate: the last bar is stale when its calendar date lies more than 8 days
// before today (QDate::daysTo, so neither the time of day nor a daylight-saving change
// counts); a bar dated 8 days back or later passes, and a packed date that is no
// calendar date is stale.
bool IsStale(int64_t lastDate, const QDate& today);

// The turnover gate: the last bar's turnover reaches the minimum, or the previous bar's
// exceeds it.
bool PassesTurnover(const ScanFrame& frame, uint64_t vcMin);

// The frame and both gates, staleness first. True when the security passes; the frame is
// filled either way. The security must have a bar.
bool OpenScanFrame(const Security& security, uint64_t vcMin, const QDate& today, ScanFrame& frame);

// The four trend-factor periods, weighted 4, 3, 2 and 1.
using TrendFactorPeriods = std::array<uint64_t, 4>;

// The periods a run reads from the settings: "trendfactorp1" to "trendfactorp4", defaults
// 110, 220, 440 and 880, each truncated to an unsigned whole number. Adds no key.
TrendFactorPeriods TrendFactorPeriodSettings(const Platform::Settings& settings);

// The trend factor of the last close: the weighted percentage gains over the base closes
// close[last - p + 1], summed term by term in single precision and divided by 10. A term
// is dropped when its period is 0 or 2^63 or more, when the series holds p bars or fewer,
// or when its base close is not above 0. 0 for an empty series.
float TrendFactorOf(const Series& close, const TrendFactorPeriods& periods);

// A trendline as the scanners test it: the straight line through its two points (a
// horizontal line too), valued at bar positions of the whole series of its period, the
// positions its "x" name.
struct ScanLine {
  double endX = 0;
  double endY = 0;
  double slope = 0;
  double ValueAt(int64_t position) const { return endY + slope * (static_cast<double>(position) - endX); }
};
// Nothing when the line's end "x" is not right of its start.
std::optional<ScanLine> ScanLineOf(const TrendlineItem& line);

// How the close at `position` and the one before it cross the line: 1 when the close
// is above the line and the one before at or below it, -1 when it is below and the one
// before at or above, the upward test first; 0 otherwise (a close on the line crosses
// nothing, and so does a comparison with a value that is not a number).
int8_t LineCrossing(const ScanLine& line, int64_t position, double close, double previousClose);

// The cross at the last bar of x and y (of one length): 1 when x > y at the last index
// and y >= x at the one before, -1 when y > x at the last and x >= y before, the upward
// test first; 0 otherwise and for fewer than two bars.
int8_t CrossAtLast(const Series& x, const Series& y);

// The MACD's lines and the averages computed beside them, kept by an analysis from one
// security to the next so that a run reuses their room.
struct MacdSeries {
  MACDLines lines;
  Series ema;
  Series average[2];
};

}  // namespace Quorvant

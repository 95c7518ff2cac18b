// The series a security derives from its bars: Heikin-Ashi bars, the signal series of
// the chosen generator, and the weekly and monthly records.
#include <algorithm>
#include <cmath>

#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/period_breaks.h"
#include "core/rq_indicators.h"
#include "core/security.h"
#include "core/signal_generator.h"

namespace Quorvant {

namespace {

// Volume sums are whole numbers kept as doubles; AddDayRecord takes them truncated.
uint64_t TruncatedVolume(double v) {
  // The negated test also catches NaN. Converting NaN or an out-of-range double to an integer is
  // undefined, hence both guards.
  if (!(v > 0)) return 0;
  // The literal rounds to 2^64 as a double, the first value that no longer fits.
  if (v >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

// Builds one bar per period of the daily bars.
SecurityPtr PeriodData(const Security& daily, BarPeriod period) {
  auto result = std::make_shared<Security>();
  result->Symbol = daily.Symbol;
  result->Title = daily.Title;
  if (daily.Open.empty()) return result;

  PeriodBreaks breaks(period);
  // The answer for the first bar isn't needed, as the values below start the first period with it
  // anyway.
  breaks.Opens(daily.Date[0]);

  int64_t d = daily.Date[0];
  double o = daily.Open[0], h = daily.High[0], l = daily.Low[0], c = daily.Close[0];
  double v = daily.Volume[0];
  auto flush = [&] {
    result->AddDayRecord(static_cast<uint32_t>(d), o, h, l, c, TruncatedVolume(v));
  };
  for (size_t i = 1; i < daily.Open.size(); ++i) {
    if (breaks.Opens(daily.Date[i])) {
      // Must run before the values are overwritten: the lambda captures them by reference and
      // still has to see the finished period.
      flush();
      o = daily.Open[i];
      h = daily.High[i];
      l = daily.Low[i];
      c = daily.Close[i];
      v = daily.Volume[i];
    } else {
      if (daily.Low[i] < l) l = daily.Low[i];
      if (daily.High[i] > h) h = daily.High[i];
      c = daily.Close[i];
      v = v + daily.Volume[i];
    }
    // Updated after the flush, so a finished period is stored under the date of its own last bar,
    // not of the bar that opens the next one.
    d = daily.Date[i];
  }
  // No later bar closes the last period, so it is stored here, even if it is still running.
  flush();
  if (!daily.SkipCalculations) {
    result->CalculateRQC();
    result->CalculateHeikinAshi();
  }
  return result;
}

}  // namespace

// Each open is the midpoint of the previous Heikin-Ashi open and close, so a changed bar affects
// all later ones and the series are rebuilt from index 0. A first bar of open 10, high 14, low 8,
// close 12 gives open 11 and close 11, so the second bar opens at 11.
void Security::CalculateHeikinAshi() {
  const size_t count = Date.size();
  Series haOpen(count), haHigh(count), haLow(count), haClose(count);
  if (count > 0) {
    haOpen[0] = (Open[0] + Close[0]) * 0.5;
    haHigh[0] = High[0];
    haLow[0] = Low[0];
    haClose[0] = (Open[0] + High[0] + Low[0] + Close[0]) * 0.25;
  }
  for (size_t j = 1; j < count; ++j) {
    haOpen[j] = (haOpen[j - 1] + haClose[j - 1]) * 0.5;
    haClose[j] = (Open[j] + High[j] + Low[j] + Close[j]) * 0.25;
    haHigh[j] = std::max({High[j], haOpen[j], haClose[j]});
    haLow[j] = std::min({Low[j], haOpen[j], haClose[j]});
  }
  HAOpen = std::move(haOpen);
  HAHigh = std::move(haHigh);
  HALow = std::move(haLow);
  HAClose = std::move(haClose);
}

// Replaces only the series of the selected generator; the others keep what they held. Unrecognised
// text gets the RQC1 line.
void Security::CalculateRQC() {
  const QString generator = SignalGenerator();
  if (generator == QLatin1String("rqc2")) {
    // The qualifier is needed: inside the class, plain RQC2 names the member series, which hides
    // the function.
    RQC = Quorvant::RQC2(Open, High, Low, Close);
  } else if (generator == QLatin1String("macd")) {
    MACDLines lines = MACDWithSignal(Close);
    MACD = std::move(lines.Line);
    MACDMA = std::move(lines.Signal);
  } else if (generator == QLatin1String("powersignals")) {
    PowerSignalLines(Open, High, Low, Close, RQC, RQC2, FR);
    FRMA = SMA(FR, 4);
  } else if (generator == QLatin1String("powersignals2")) {
    FR = Rudiruzirir(Open, High, Low, Close);
    FRMA = SMA(FR, 5);
  } else {
    RQC = RQC1(Open, High, Low, Close);
  }
}

SecurityPtr Security::WeekData() const { return PeriodData(*this, BarPeriod::Week); }

SecurityPtr Security::MonthData() const { return PeriodData(*this, BarPeriod::Month); }

}  // namespace Quorvant

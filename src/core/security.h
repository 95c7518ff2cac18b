#pragma once
// One security in memory: identity, the bars as parallel series, the series derived from
// them (Heikin-Ashi, signal series), the extremes kept by AddDayRecord and the moves.
// The loader fills a daily record; WeekData and MonthData build new records from it.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "core/series.h"

namespace Quorvant {

class Security {
 public:
  Security();
  virtual ~Security() = default;

  int64_t ID = 0;
  QString Symbol;
  QString Title;
  QString GroupFolder;
  QString DataFile;  // path of the price file; empty when none
  bool SkipCalculations = false;

  DateSeries Date;
  Series Open, High, Low, Close, Volume;
  std::map<uint32_t, int64_t> DateIndex;

  double MaxPrice = 0;
  double MinPrice = 0;
  double MaxVolume = 0;

  double DayMove = 0;
  double WeekMove = 0;
  double MonthMove = 0;
  double YearMove = 0;

  Series HAOpen, HAHigh, HALow, HAClose;
  Series RQC, RQC2, FR, FRMA, MACD, MACDMA;

  virtual void AddDayRecord(uint32_t date, double open, double high, double low, double close,
                            uint64_t volume);
  virtual void CalculateRQC();
  virtual void CalculateHeikinAshi();
  virtual void ClearData();

  // Built anew at every call.
  std::shared_ptr<Security> WeekData() const;
  std::shared_ptr<Security> MonthData() const;

  int64_t LastIndex() const { return static_cast<int64_t>(Date.size()) - 1; }
};

using SecurityPtr = std::shared_ptr<Security>;

// Weekday of a packed date, 1 = Sunday to 7 = Saturday.
int64_t DayOfWeek(int64_t date);
// "yyyy-mm-dd" with the year unpadded.
QString FormatDate(int64_t date);

}  // namespace Quorvant

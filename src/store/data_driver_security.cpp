// Loading a security: its catalogue row, its price file (cleaned of repeated dates),
// the moves and the derived series.
#include "core/period_breaks.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/security_moves.h"
#include "store/sqlite_statement.h"

namespace Quorvant {
namespace {

// Appends the bars of `bytes` to the six series.
PriceBarTally AppendBars(Security& s, const QByteArray& bytes) {
  const auto count = static_cast<size_t>(bytes.size() / PriceRecordSize);
  s.Date.reserve(count);
  s.Open.reserve(count);
  s.High.reserve(count);
  s.Low.reserve(count);
  s.Close.reserve(count);
  s.Volume.reserve(count);
  return ForEachPriceBar(bytes, [&s](const PriceRecord& r) {
    s.Date.push_back(r.date);
    s.Open.push_back(r.open);
    s.High.push_back(r.high);
    s.Low.push_back(r.low);
    s.Close.push_back(r.close);
    s.Volume.push_back(static_cast<double>(r.volume));
  });
}

// The bars of `bytes` as stored, volumes to the last unit.
std::vector<PriceRecord> BarRecords(const QByteArray& bytes) {
  std::vector<PriceRecord> records;
  ForEachPriceBar(bytes, [&records](const PriceRecord& r) { records.push_back(r); });
  return records;
}

}  // namespace

SecurityPtr DataDriver::GetSecurity(int64_t securityId, bool skipCalculations,
                                    int64_t recordCount) const {
  SqliteStatement row = mDb.Prepare(
      "SELECT KXSecurityID, SecuritySymbol, SecurityName FROM KXSecurity WHERE KXSecurityID = ?");
  row.Bind(1, securityId);
  if (row.Step() != SqliteStatement::StepResult::Row) return nullptr;

  auto security = std::make_shared<Security>();
  security->ID = row.ColumnInt(0);
  security->Symbol = row.ColumnText(1);
  security->Title = row.ColumnText(2);
  try {
    LoadPrices(*security, skipCalculations, recordCount);
  } catch (PriceFileError& error) {
    error.Symbol = security->Symbol;
    error.Title = security->Title;
    throw;
  }
  return security;
}

SecurityPtr DataDriver::GetSecurityPrices(int64_t securityId, bool skipCalculations,
                                          int64_t recordCount) const {
  auto security = std::make_shared<Security>();
  security->ID = securityId;
  LoadPrices(*security, skipCalculations, recordCount);
  return security;
}

void DataDriver::LoadPrices(Security& security, bool skipCalculations, int64_t recordCount) const {
  security.DataFile = PriceFilePath(security.ID);
  const QByteArray bytes = ReadPriceBytes(security.DataFile, recordCount);
  const PriceBarTally tally = AppendBars(security, bytes);
  // Only a whole-file load cleans the file of repeats, and never one with damaged records,
  // which stay for whoever can mend them. Should the rewrite fail, the file stays as it
  // was and the bars in memory are still right.
  if (tally.repeats > 0 && tally.damaged == 0 && recordCount <= 0)
    WritePriceFile(security.DataFile, BarRecords(bytes));

  ComputeMoves(security);
  if (!security.Open.empty()) {
    security.SkipCalculations = skipCalculations;
    if (!skipCalculations) {
      security.CalculateHeikinAshi();
      security.CalculateRQC();
    }
  }
}

int64_t DataDriver::DailyBarCount(int64_t securityId) const {
  return WholeSeriesBarCounts(securityId, false, false).days;
}

WholeSeriesBars DataDriver::WholeSeriesBarCounts(int64_t securityId, bool weeks, bool months) const {
  WholeSeriesBars counts;
  if (!weeks && !months) {
    counts.days = TallyPriceFile(PriceFilePath(securityId)).bars;
    return counts;
  }
  const QByteArray bytes = ReadPriceBytes(PriceFilePath(securityId), 0);
  PeriodBarCounter weekly(BarPeriod::Week), monthly(BarPeriod::Month);
  counts.days = ForEachPriceBar(bytes, [&](const PriceRecord& r) {
    if (weeks) weekly.Add(r.date);
    if (months) monthly.Add(r.date);
  }).bars;
  if (weeks) counts.weeks = weekly.Bars();
  if (months) counts.months = monthly.Bars();
  return counts;
}

}  // namespace Quorvant

// Loading a security: its catalogue row, its price file (cleaned of repeated dates),
// the moves and the derived series.
#include "core/period_breaks.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/security_moves.h"
#include "store/sqlite_statement.h"

namespace Quorvant {
namespace {

// The bars of `bytes` into the six series, written in place: sized once for every
// record, cut to the bars after.
PriceBarTally DecodeBars(Security& s, const QByteArray& bytes) {
  auto resize = [&s](size_t count) {
    s.Date.resize(count);
    for (Series* series : {&s.Open, &s.High, &s.Low, &s.Close, &s.Volume}) series->resize(count);
  };
  resize(static_cast<size_t>(bytes.size() / PriceRecordSize));
  // One index for the six series, in registers with their starts.
  struct Writer {
    int64_t* date;
    double *open, *high, *low, *close, *volume;
    size_t bar = 0;
    void operator()(const PriceRecord& r) {
      date[bar] = r.date;
      open[bar] = r.open;
      high[bar] = r.high;
      low[bar] = r.low;
      close[bar] = r.close;
      volume[bar] = static_cast<double>(r.volume);
      ++bar;
    }
  };
  const PriceBarTally tally = ForEachPriceBar(
      bytes, Writer{s.Date.data(), s.Open.data(), s.High.data(), s.Low.data(), s.Close.data(),
                    s.Volume.data()});
  resize(static_cast<size_t>(tally.bars));
  return tally;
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
  auto security = std::make_shared<Security>();
  // The listing kept in memory, when there is one, holds the row of every listed
  // security; one without an exchange row is not listed and is asked for.
  const ListingCache* cache = CurrentListing();
  const std::optional<size_t> found = cache ? cache->RowOf(securityId) : std::nullopt;
  if (found) {
    const SecurityRows& rows = *cache->listing;
    security->ID = securityId;
    const std::string_view symbol = rows.Symbol(*found), title = rows.Name(*found);
    security->Symbol = QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
    security->Title = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  } else {
    StatementLease row = mDb.Cached(
        "SELECT KXSecurityID, SecuritySymbol, SecurityName FROM KXSecurity WHERE KXSecurityID = ?");
    row->Bind(1, securityId);
    if (row->Step() != SqliteStatement::StepResult::Row) return nullptr;
    security->ID = row->ColumnInt(0);
    security->Symbol = row->ColumnText(1);
    security->Title = row->ColumnText(2);
  }
  try {
    mPrices.LoadPrices(*security, skipCalculations, recordCount);
  } catch (PriceFileError& error) {
    error.Symbol = security->Symbol;
    error.Title = security->Title;
    throw;
  }
  return security;
}

SecurityPtr PriceFolder::GetSecurityPrices(int64_t securityId, bool skipCalculations,
                                          int64_t recordCount, int64_t* wholeBars) const {
  auto security = std::make_shared<Security>();
  security->ID = securityId;
  LoadPrices(*security, skipCalculations, recordCount, wholeBars);
  return security;
}

void PriceFolder::LoadPrices(Security& security, bool skipCalculations, int64_t recordCount,
                            int64_t* wholeBars) const {
  security.DataFile = PriceFilePath(security.ID);
  bool whole = true;
  const QByteArray bytes = ReadPriceBytes(security.DataFile, recordCount, nullptr, &whole);
  const PriceBarTally tally = DecodeBars(security, bytes);
  if (wholeBars) *wholeBars = whole ? tally.bars : -1;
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

int64_t PriceFolder::DailyBarCount(int64_t securityId) const {
  return WholeSeriesBarCounts(securityId, false, false).days;
}

WholeSeriesBars PriceFolder::WholeSeriesBarCounts(int64_t securityId, bool weeks, bool months) const {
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

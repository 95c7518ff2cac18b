// Loading a security: its catalogue row, its price file (cleaned of repeated dates),
// the moves and the derived series.
#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/security_moves.h"
#include "store/sqlite_statement.h"

namespace Quorvant {
namespace {

// Appends the bars of `bytes` under the load's record rule. True when a record was
// dropped.
bool AppendBars(Security& s, const QByteArray& bytes) {
  const auto count = static_cast<size_t>(bytes.size() / PriceRecordSize);
  s.Date.reserve(count);
  s.Open.reserve(count);
  s.High.reserve(count);
  s.Low.reserve(count);
  s.Close.reserve(count);
  s.Volume.reserve(count);
  const int64_t dropped = ForEachBar(bytes, [&s](const PriceRecord& r) {
    s.Date.push_back(r.date);
    s.Open.push_back(r.open);
    s.High.push_back(r.high);
    s.Low.push_back(r.low);
    s.Close.push_back(r.close);
    s.Volume.push_back(static_cast<double>(r.volume));
  });
  return dropped > 0;
}

std::vector<PriceRecord> RecordsOf(const Security& s) {
  std::vector<PriceRecord> records(s.Date.size());
  for (size_t i = 0; i < records.size(); ++i) {
    records[i] = {static_cast<uint32_t>(s.Date[i]), s.Open[i], s.High[i], s.Low[i], s.Close[i],
                  VolumeToStored(s.Volume[i])};
  }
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
  LoadPrices(*security, skipCalculations, recordCount);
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
  const bool repeated = AppendBars(security, bytes);
  // Only a whole-file load cleans the file. Should the rewrite fail, the file stays as
  // it was and the bars in memory are still right.
  if (repeated && recordCount <= 0) WritePriceFile(security.DataFile, RecordsOf(security));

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
  return CountBars(ReadPriceBytes(PriceFilePath(securityId), 0));
}

}  // namespace Quorvant

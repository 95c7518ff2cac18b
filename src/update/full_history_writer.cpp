#include "update/full_history_writer.h"

#include <algorithm>
#include <vector>

#include "store/data_driver.h"
#include "store/price_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// The date of a member name: its leading digits, a fraction dropped; NotADay for a name
// without them or for a date that is no calendar day.
PriceRow::DayKind ReadDayName(const std::string& name, int64_t tomorrow, int64_t& date) {
  size_t digits = 0;
  while (digits < name.size() && digits < 11 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10) return PriceRow::DayKind::NotADay;
  date = std::stoll(name.substr(0, digits));
  if (date > int64_t(UINT32_MAX)) return PriceRow::DayKind::NotADay;
  return PriceRow::KindOfDay(date, tomorrow);
}

}  // namespace

FullHistoryWriter::FullHistoryWriter(DataDriver& driver, Hooks hooks)
    : mDriver(driver), mHooks(std::move(hooks)) {}

WriterResult FullHistoryWriter::Write(int64_t securityId, const Halvorsk::Json& history) {
  if (securityId < 1) return WriterResult::Failed(QStringLiteral("Invalid security id."));
  if (!history.is_object())
    return WriterResult::Failed(QStringLiteral("The price history is not an object."));
  if (mHooks.setMaximum) mHooks.setMaximum(static_cast<int64_t>(history.size()));
  if (mHooks.setProgress) mHooks.setProgress(0);

  std::vector<PriceRecord> records;
  records.reserve(history.size());
  int64_t read = 0;
  const int64_t tomorrow = PriceRow::Tomorrow();
  for (const auto& day : history.items()) {
    const std::string& name = day.key();
    // The old file stays, and so does its LastDate, until the new one is complete.
    if (mHooks.cancelled && mHooks.cancelled()) return WriterResult::Cancelled();
    // Each text shows a day of a usual length whole on the status line.
    int64_t date = 0;
    const PriceRow::DayKind kind = ReadDayName(name, tomorrow, date);
    if (kind == PriceRow::DayKind::AfterTomorrow)
      return WriterResult::Failed(QStringLiteral("Day %1 is past the clock.").arg(date));
    if (kind != PriceRow::DayKind::Day)
      return WriterResult::Failed(QStringLiteral("Day \"%1\" is no day.").arg(QString::fromStdString(name)));
    PriceRecord record;
    record.date = static_cast<uint32_t>(date);
    if (!PriceRow::ReadBar(day.value(), 0, record))
      return WriterResult::Failed(QStringLiteral("Malformed prices on day %1.").arg(date));
    records.push_back(record);
    if (read++ % 100 == 0) {
      if (mHooks.setProgress) mHooks.setProgress(read);
      if (mHooks.processEvents) mHooks.processEvents();
    }
  }
  // Date order with one record per date, the last one given for a date kept.
  std::stable_sort(records.begin(), records.end(),
                   [](const PriceRecord& a, const PriceRecord& b) { return a.date < b.date; });
  std::vector<PriceRecord> days;
  days.reserve(records.size());
  for (const PriceRecord& r : records) {
    if (!days.empty() && days.back().date == r.date) days.back() = r;
    else days.push_back(r);
  }

  const QString path = mDriver.PriceFilePath(securityId);
  QString reason;
  if (!WritePriceFile(path, days, &reason))
    return WriterResult::Failed(WholeFile::FailedWrite(path, reason));
  mDriver.SetLastDate(securityId, days.empty() ? 0 : int64_t(days.back().date));
  return WriterResult();
}

}  // namespace Quorvant

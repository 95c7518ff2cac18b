#include "update/full_history_writer.h"

#include <QSaveFile>

#include "store/data_driver.h"
#include "store/price_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// The date of a member name: its leading digits, a fraction dropped.
bool ReadDayName(const std::string& name, int64_t& date) {
  size_t digits = 0;
  while (digits < name.size() && digits < 11 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10) return false;
  date = std::stoll(name.substr(0, digits));
  return date > 0 && date <= int64_t(UINT32_MAX);
}

bool ReadDay(const std::string& name, const Halvorsk::Json& value, PriceRecord& record) {
  int64_t date = 0;
  if (!ReadDayName(name, date)) return false;
  record.date = static_cast<uint32_t>(date);
  return PriceRow::ReadBar(value, 0, record);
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

  QSaveFile file(mDriver.PriceFilePath(securityId));
  auto fileError = [&file] {
    return WriterResult::Failed(
        QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) return fileError();

  int64_t newest = 0;
  int64_t written = 0;
  char bytes[PriceRecordSize];
  for (const auto& day : history.items()) {
    const std::string& name = day.key();
    const Halvorsk::Json& value = day.value();
    if (mHooks.cancelled && mHooks.cancelled()) {
      file.cancelWriting();  // the old file stays, and so does its LastDate
      return WriterResult::Cancelled();
    }
    PriceRecord record;
    if (!ReadDay(name, value, record)) {
      file.cancelWriting();
      return WriterResult::Failed(
          QStringLiteral("Malformed price history day \"%1\".").arg(QString::fromStdString(name)));
    }
    EncodePriceRecord(record, bytes);
    if (file.write(bytes, PriceRecordSize) != PriceRecordSize) {
      WriterResult failed = fileError();
      file.cancelWriting();
      return failed;
    }
    newest = std::max<int64_t>(newest, record.date);
    if (written++ % 100 == 0) {
      if (mHooks.setProgress) mHooks.setProgress(written);
      if (mHooks.processEvents) mHooks.processEvents();
    }
  }
  if (!file.commit()) return fileError();
  mDriver.SetLastDate(securityId, newest);
  return WriterResult();
}

}  // namespace Quorvant

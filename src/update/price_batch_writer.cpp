#include "update/price_batch_writer.h"

#include <QFile>
#include <QtEndian>

#include "store/data_driver.h"
#include "store/price_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// One price file open for placing records. The newest stored date is kept in memory, so
// the usual row, later than every stored one, costs one buffered append.
class PriceFileCursor {
 public:
  explicit PriceFileCursor(const QString& path) : mFile(path) {}

  bool Open(QString& error) {
    if (!mFile.open(QIODevice::ReadWrite)) return Fail(error);
    mSize = mFile.size();
    // A trailing fragment is no record and would misalign every record after it.
    if (mSize % PriceRecordSize != 0) {
      mSize -= mSize % PriceRecordSize;
      if (!mFile.resize(mSize)) return Fail(error);
    }
    if (mSize > 0 && !ReadDate(mSize - PriceRecordSize, mLastDate)) return Fail(error);
    return true;
  }

  bool Place(const PriceRecord& record, QString& error) {
    char bytes[PriceRecordSize];
    EncodePriceRecord(record, bytes);
    if (mSize == 0 || record.date > mLastDate) {
      if (!WriteAt(mSize, bytes, PriceRecordSize)) return Fail(error);
      mSize += PriceRecordSize;
      mLastDate = record.date;
      return true;
    }
    int64_t position = mSize;
    while (position >= PriceRecordSize) {
      uint32_t stored = 0;
      if (!ReadDate(position - PriceRecordSize, stored)) return Fail(error);
      if (stored == record.date) {
        return WriteAt(position - PriceRecordSize, bytes, PriceRecordSize) || Fail(error);
      }
      if (stored < record.date) break;
      position -= PriceRecordSize;
    }
    // Insert: the rest of the file moves one record on in one read and one write.
    if (!mFile.seek(position)) return Fail(error);
    const QByteArray rest = mFile.read(mSize - position);
    if (rest.size() != mSize - position) return Fail(error);
    if (!WriteAt(position + PriceRecordSize, rest.constData(), rest.size())) return Fail(error);
    if (!WriteAt(position, bytes, PriceRecordSize)) return Fail(error);
    mSize += PriceRecordSize;
    return true;
  }

  bool Close(QString& error) {
    const bool flushed = mFile.flush();
    mFile.close();
    return flushed || Fail(error);
  }

 private:
  bool ReadDate(int64_t position, uint32_t& date) {
    char bytes[4];
    if (!mFile.seek(position) || mFile.read(bytes, 4) != 4) return false;
    date = qFromLittleEndian<uint32_t>(bytes);
    return true;
  }
  bool WriteAt(int64_t position, const char* bytes, int64_t size) {
    if (mFile.pos() != position && !mFile.seek(position)) return false;
    return mFile.write(bytes, size) == size;
  }
  bool Fail(QString& error) {
    error = QStringLiteral("Cannot write %1: %2").arg(mFile.fileName(), mFile.errorString());
    return false;
  }

  QFile mFile;
  int64_t mSize = 0;
  uint32_t mLastDate = 0;
};

bool ReadRecord(const Halvorsk::Json& row, PriceRecord& record) {
  if (row.size() != 7) return false;
  int64_t date = 0;
  if (!PriceRow::ReadDate(row[1], date)) return false;
  record.date = static_cast<uint32_t>(date);
  return PriceRow::ReadBar(row, 2, record);
}

}  // namespace

PriceBatchWriter::PriceBatchWriter(DataDriver& driver, Hooks hooks)
    : mDriver(driver), mHooks(std::move(hooks)) {}

std::unordered_set<int64_t> PriceBatchWriter::BatchIds(const Halvorsk::Json& batch) {
  std::unordered_set<int64_t> ids;
  if (!batch.is_array()) return ids;
  for (const Halvorsk::Json& item : batch) {
    int64_t id = 0;
    if (item.is_object() && item.contains("securityid") && PriceRow::ReadId(item["securityid"], id))
      ids.insert(id);
  }
  return ids;
}

WriterResult PriceBatchWriter::Write(const Halvorsk::Json& rows,
                                     const std::optional<std::unordered_set<int64_t>>& allowed) {
  if (!rows.is_array()) return WriterResult::Failed(QStringLiteral("The price reply is not a list."));
  int64_t current = 0;
  int64_t greatest = 0;
  std::optional<PriceFileCursor> file;
  QString error;
  bool cancelled = false;
  // Last dates of the securities whose files were closed, moved together at the end.
  std::vector<std::pair<int64_t, int64_t>> lastDates;

  // Closes the current security's file and notes its last date; false when the close failed.
  auto finishSecurity = [&]() {
    if (!file) return true;
    const bool closed = file->Close(error);
    file.reset();
    if (!closed) return false;
    lastDates.emplace_back(current, greatest);
    if (mHooks.securityWritten) mHooks.securityWritten();
    greatest = 0;
    return true;
  };
  auto end = [&](WriterResult result) {
    mDriver.UpdateLastDates(lastDates);
    return result;
  };

  for (size_t i = 0; i < rows.size(); ++i) {
    if (mHooks.cancelled && mHooks.cancelled()) {
      cancelled = true;
      break;
    }
    const Halvorsk::Json& row = rows[i];
    int64_t id = 0;
    if (row.is_array() && !row.empty() && PriceRow::ReadId(row[0], id) &&
        (!allowed || allowed->count(id))) {
      if (id != current || !file) {
        if (!finishSecurity()) return end(WriterResult::Failed(error));
        current = id;
        file.emplace(mDriver.PriceFilePath(id));
        if (!file->Open(error)) return end(WriterResult::Failed(error));
      }
      PriceRecord record;
      if (ReadRecord(row, record)) {
        if (!file->Place(record, error)) return end(WriterResult::Failed(error));
        greatest = std::max<int64_t>(greatest, record.date);
      }
    }
    if (i % 100 == 0 && mHooks.processEvents) mHooks.processEvents();
  }
  if (!finishSecurity()) return end(WriterResult::Failed(error));
  return end(cancelled ? WriterResult::Cancelled() : WriterResult());
}

}  // namespace Quorvant

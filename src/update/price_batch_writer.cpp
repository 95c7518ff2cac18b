#include "update/price_batch_writer.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/whole_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// One price file open for placing records. The newest stored date is kept in memory, so
// the usual rows, later than every stored one, are gathered and appended in one write
// (through WriteAll, so that a full disk fails with its reason) and the file is never read
// whole. The first row that lands among the stored records reads the file once; from then
// on the rows are gathered in memory and Close merges them into the records, in one pass
// over them, and swaps the new whole file in atomically (when anything changed), so a
// failure part-way leaves the old file as it was.
class PriceFileCursor {
 public:
  explicit PriceFileCursor(const QString& path) : mFile(path) {}

  bool Open(QString& error) {
    // Unbuffered: the appends are gathered here and written with WriteAll.
    if (!mFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return Fail(error);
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
    if (!mInMemory && (mSize + mAppends.size() == 0 || record.date > mLastDate)) {
      char bytes[PriceRecordSize];
      EncodePriceRecord(record, bytes);
      mAppends.append(bytes, PriceRecordSize);
      mLastDate = record.date;
      return true;
    }
    if (!mInMemory && !(WriteAppends(error) && ReadWhole(error))) return false;
    mPending.push_back(record);
    return true;
  }

  bool Close(QString& error) {
    const bool appended = WriteAppends(error);
    mFile.close();
    if (!appended) return false;
    if (!mInMemory) return true;
    const QByteArray merged = Merged();
    if (merged == mStored) return true;
    QString reason;
    if (WritePriceBytes(mFile.fileName(), merged, &reason)) return true;
    error = QStringLiteral("Cannot write %1: %2").arg(mFile.fileName(), reason);
    return false;
  }

 private:
  // Brings the whole file into memory, in one read.
  bool ReadWhole(QString& error) {
    if (!mFile.seek(0)) return Fail(error);
    mStored = mFile.read(mSize);
    if (mStored.size() != mSize) return Fail(error);
    mInMemory = true;
    return true;
  }

  static uint32_t DateAt(const QByteArray& records, int64_t index) {
    return qFromLittleEndian<uint32_t>(records.constData() + index * PriceRecordSize);
  }

  // The stored records with the gathered rows placed, a later row for a date replacing
  // an earlier one. Records in date order take the rows in one merge; a file out of date
  // order (earlier builds could leave one) takes each row by a walk back from its end to
  // the first record not later than the row, as it always did.
  QByteArray Merged() const {
    const int64_t count = mStored.size() / PriceRecordSize;
    bool sorted = true;
    for (int64_t i = 1; i < count && sorted; ++i) sorted = DateAt(mStored, i - 1) < DateAt(mStored, i);
    char bytes[PriceRecordSize];
    if (!sorted) {
      QByteArray records = mStored;
      for (const PriceRecord& r : mPending) {
        EncodePriceRecord(r, bytes);
        int64_t at = records.size() / PriceRecordSize;
        while (at > 0 && DateAt(records, at - 1) > r.date) --at;
        if (at > 0 && DateAt(records, at - 1) == r.date)
          std::memcpy(records.data() + (at - 1) * PriceRecordSize, bytes, PriceRecordSize);
        else
          records.insert(at * PriceRecordSize, bytes, PriceRecordSize);
      }
      return records;
    }
    std::vector<PriceRecord> rows = mPending;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PriceRecord& a, const PriceRecord& b) { return a.date < b.date; });
    QByteArray records;
    records.reserve(mStored.size() + static_cast<qsizetype>(rows.size()) * PriceRecordSize);
    int64_t stored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i + 1 < rows.size() && rows[i + 1].date == rows[i].date) continue;  // a later row wins
      while (stored < count && DateAt(mStored, stored) < rows[i].date) {
        records.append(mStored.constData() + stored * PriceRecordSize, PriceRecordSize);
        ++stored;
      }
      if (stored < count && DateAt(mStored, stored) == rows[i].date) ++stored;
      EncodePriceRecord(rows[i], bytes);
      records.append(bytes, PriceRecordSize);
    }
    records.append(mStored.constData() + stored * PriceRecordSize, (count - stored) * PriceRecordSize);
    return records;
  }

  bool WriteAppends(QString& error) {
    if (mAppends.isEmpty()) return true;
    if (!WriteAt(mSize, mAppends.constData(), mAppends.size())) return Fail(error);
    mSize += mAppends.size();
    mAppends.clear();
    return true;
  }

  bool ReadDate(int64_t position, uint32_t& date) {
    char bytes[4];
    if (!mFile.seek(position) || mFile.read(bytes, 4) != 4) return false;
    date = qFromLittleEndian<uint32_t>(bytes);
    return true;
  }
  bool WriteAt(int64_t position, const char* bytes, int64_t size) {
    if (mFile.pos() != position && !mFile.seek(position)) return false;
    return WholeFile::WriteAll(mFile, bytes, size);
  }
  bool Fail(QString& error) {
    error = QStringLiteral("Cannot write %1: %2").arg(mFile.fileName(), mFile.errorString());
    return false;
  }

  QFile mFile;
  int64_t mSize = 0;
  uint32_t mLastDate = 0;
  QByteArray mAppends;                // records after the file's end, not written yet
  bool mInMemory = false;             // the rows since the file was read wait in mPending
  QByteArray mStored;                 // the whole file as read
  std::vector<PriceRecord> mPending;  // in the order given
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
  // A price that is no finite number makes the whole reply malformed: nothing of it is written.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].is_array() && rows[i].size() == 7 && PriceRow::HasNonFinitePrice(rows[i], 2))
      return WriterResult::Failed(QStringLiteral("Malformed price row %1.").arg(i + 1));
  }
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

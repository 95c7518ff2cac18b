#include "update/price_batch_writer.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/whole_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// A write into a pipe or a device (a price file replaced by one, or a link to one) would
// block or vanish while it reports success.
bool IsRegularFile(int handle) {
  struct stat info;
  return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

// The price file opened for reading and writing, made with its owner's bits alone (0600,
// whatever the umask) where it is missing; created says so. One there keeps only its
// owner's bits, as a save in the data folder leaves a file (Platform::SavedFileMode).
// -1 with errno on failure.
int OpenPriceFile(const QString& path, bool& created) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const QByteArray name = QFile::encodeName(path);
  created = false;
  int handle = ::open(name.constData(), kFlags);
  if (handle < 0 && errno == ENOENT) {
    handle = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, 0600);
    created = handle >= 0;
  }
  struct stat info;
  if (handle >= 0 && !created && ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) &&
      (info.st_mode & 07777) != (info.st_mode & 0600) && ::fchmod(handle, info.st_mode & 0600) != 0) {
    const int error = errno;
    ::close(handle);
    errno = error;
    return -1;
  }
  return handle;
}

// The last dates of the securities whose files could not be synced stay where they were,
// so that a later update fetches their rows again; the first such file is told, unless the
// call had failed before.
void KeepUnsyncedDates(const std::vector<WholeFile::WriteFailure>& failures, const DataDriver& driver,
                       std::vector<std::pair<int64_t, int64_t>>& lastDates, WriterResult& result) {
  if (failures.empty()) return;
  QSet<QString> unsynced;
  for (const WholeFile::WriteFailure& failure : failures) unsynced.insert(failure.path);
  std::erase_if(lastDates, [&](const std::pair<int64_t, int64_t>& date) {
    return unsynced.contains(driver.PriceFilePath(date.first));
  });
  if (result.ok)
    result = WriterResult::Failed(QStringLiteral("Cannot write %1: %2").arg(failures.front().path, failures.front().reason));
}

// One price file open for placing records. The rows of a security are gathered in memory
// and written when its file closes, all in one of two ways:
//  - rows all later than the last stored record (the usual case) are appended in one
//    write, the file never read whole; a write that fails cuts the file back to its old
//    records, and a kill leaves at most a trailing fragment, which the next write covers;
//  - with any row at or before the last stored record, the file is read once, the rows
//    are merged into its records and the new whole file is swapped in atomically (when
//    anything changed), so a failure or a kill leaves the old file as it was.
// Neither puts down a file past the price reader's bound: such a write is refused before
// anything is touched, and the file stays as it was, a trailing fragment too.
class PriceFileCursor {
 public:
  explicit PriceFileCursor(const QString& path) : mPath(path) {}

  bool Open(QString& error) {
    const int handle = OpenPriceFile(mPath, mCreated);
    if (handle < 0) return Failed(error, QString::fromLocal8Bit(std::strerror(errno)));
    // Unbuffered: an append is one WriteAll, so that a full disk fails with its reason.
    if (!mFile.open(handle, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
      ::close(handle);
      return Fail(error);
    }
    if (!IsRegularFile(mFile.handle())) {
      Failed(error, WholeFile::NotRegularReason());
      mFile.close();
      return false;
    }
    // A trailing fragment is no record: the records are placed after the whole ones.
    mSize = mFile.size() - mFile.size() % PriceRecordSize;
    if (mSize > 0 && !ReadDate(mSize - PriceRecordSize, mLastDate)) return Fail(error);
    return true;
  }

  void Place(const PriceRecord& record) {
    if (mSize > 0 && record.date <= mLastDate) mAmongStored = true;
    mRows.push_back(record);
  }

  // The rows written. An append is added to syncs, to be synced with the batch's others
  // before any last date moves; a merge is a save, whose folder's sync syncs puts off.
  bool Close(QString& error, WholeFile::SyncsAtEnd& syncs) {
    const bool written = mRows.empty() || (mAmongStored ? Merge(error) : Append(error));
    mFile.close();
    if (written && !mRows.empty() && !mAmongStored) syncs.AddFile(mPath, mCreated);
    return written;
  }

 private:
  // The gathered rows put in date order, one per date, the later of two rows of a date
  // kept: sorted where they lie, the file being closed.
  const std::vector<PriceRecord>& SortedRows() {
    std::vector<PriceRecord>& rows = mRows;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PriceRecord& a, const PriceRecord& b) { return a.date < b.date; });
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (kept > 0 && rows[kept - 1].date == rows[i].date) rows[kept - 1] = rows[i];
      else rows[kept++] = rows[i];
    }
    rows.resize(kept);
    return rows;
  }

  static QByteArray Encoded(const std::vector<PriceRecord>& rows) {
    QByteArray bytes(static_cast<qsizetype>(rows.size()) * PriceRecordSize, Qt::Uninitialized);
    for (size_t i = 0; i < rows.size(); ++i) EncodePriceRecord(rows[i], bytes.data() + i * PriceRecordSize);
    return bytes;
  }

  // A write of a whole record or more over a fragment shorter than one covers it.
  bool Append(QString& error) {
    const QByteArray bytes = Encoded(SortedRows());
    if (mSize + bytes.size() > WholeFile::kPriceFileBound) return TooLarge(error, mSize + bytes.size());
    if ((mFile.pos() == mSize || mFile.seek(mSize)) && WholeFile::WriteAll(mFile, bytes.constData(), bytes.size()))
      return true;
    Fail(error);
    mFile.resize(mSize);  // the old records, without what part of the write put after them
    return false;
  }

  bool Merge(QString& error) {
    // The merged records are never fewer than the stored ones: a file already past the
    // bound is refused before it is read.
    if (mSize > WholeFile::kPriceFileBound) return TooLarge(error, mSize);
    if (!mFile.seek(0)) return Fail(error);
    const QByteArray stored = mFile.read(mSize);
    if (stored.size() != mSize) return Fail(error);
    const QByteArray merged = Merged(stored, SortedRows());
    if (merged == stored) return true;
    QString reason;
    return WritePriceBytes(mPath, merged, &reason) || Failed(error, reason);
  }

  static uint32_t DateAt(const QByteArray& records, int64_t index) {
    return qFromLittleEndian<uint32_t>(records.constData() + index * PriceRecordSize);
  }

  // The stored records with the rows (in date order, one per date) placed as a walk back
  // from the file's end places each: after the last record not later than the row,
  // replacing that record when it has the row's date. In a file out of date order (earlier
  // builds could leave one, and repeated dates) that record is the last one whose date is
  // not later than the row, so it is found in one pass over the smallest date from each
  // record to the end, which never falls along the file.
  static QByteArray Merged(const QByteArray& stored, const std::vector<PriceRecord>& rows) {
    const int64_t count = stored.size() / PriceRecordSize;
    std::vector<uint32_t> smallestFrom(static_cast<size_t>(count));
    for (int64_t i = count - 1; i >= 0; --i)
      smallestFrom[i] = i + 1 < count ? std::min(DateAt(stored, i), smallestFrom[i + 1]) : DateAt(stored, i);
    QByteArray records;
    records.reserve(stored.size() + static_cast<qsizetype>(rows.size()) * PriceRecordSize);
    int64_t next = 0;  // the first stored record not copied yet
    char bytes[PriceRecordSize];
    for (const PriceRecord& row : rows) {
      const int64_t from = next;
      while (next < count && smallestFrom[next] <= row.date) ++next;
      records.append(stored.constData() + from * PriceRecordSize, (next - from) * PriceRecordSize);
      EncodePriceRecord(row, bytes);
      // Only a stored record can share the row's date: the rows before it are earlier.
      if (next > from && DateAt(stored, next - 1) == row.date)
        std::memcpy(records.data() + records.size() - PriceRecordSize, bytes, PriceRecordSize);
      else
        records.append(bytes, PriceRecordSize);
    }
    records.append(stored.constData() + next * PriceRecordSize, (count - next) * PriceRecordSize);
    return records;
  }

  bool ReadDate(int64_t position, uint32_t& date) {
    char bytes[4];
    if (!mFile.seek(position) || mFile.read(bytes, 4) != 4) return false;
    date = qFromLittleEndian<uint32_t>(bytes);
    return true;
  }
  bool Failed(QString& error, const QString& reason) {
    error = QStringLiteral("Cannot write %1: %2").arg(mPath, reason);
    return false;
  }
  bool Fail(QString& error) { return Failed(error, mFile.errorString()); }
  // Told as WritePriceBytes tells a write past the bound.
  bool TooLarge(QString& error, int64_t size) {
    return Failed(error, WholeFile::TooLargeWriteReason(size, WholeFile::kPriceFileBound));
  }

  QString mPath;
  QFile mFile;                     // opened on its handle: it knows no name
  bool mCreated = false;           // by Open: its name is new in the folder
  int64_t mSize = 0;               // whole records stored
  uint32_t mLastDate = 0;          // of the last stored record
  bool mAmongStored = false;       // a row at or before mLastDate: the rows are merged
  std::vector<PriceRecord> mRows;  // in the order given
};

// The record of a row of seven values; false for a row left out, with afterTomorrow set
// when its only fault is a day later than tomorrow.
bool ReadRecord(const Halvorsk::Json& row, int64_t tomorrow, PriceRecord& record, bool& afterTomorrow) {
  afterTomorrow = false;
  if (row.size() != 7 || !PriceRow::ReadBar(row, 2, record)) return false;
  int64_t date = 0;
  const PriceRow::DayKind kind = PriceRow::ReadDay(row[1], tomorrow, date);
  afterTomorrow = kind == PriceRow::DayKind::AfterTomorrow;
  record.date = static_cast<uint32_t>(date);
  return kind == PriceRow::DayKind::Day;
}

// The one reading of a row, for rows taken as parsed and rows of a tree alike.
PriceBatchRows::Row ReadRow(const Halvorsk::Json& row, int64_t tomorrow) {
  using Kind = PriceBatchRows::Row::Kind;
  PriceBatchRows::Row read;
  if (row.is_array() && row.size() == 7 && PriceRow::HasNonFinitePrice(row, 2)) {
    read.kind = Kind::NonFinite;
  } else if (row.is_array() && !row.empty() && PriceRow::ReadId(row[0], read.id)) {
    bool late = false;
    read.kind = ReadRecord(row, tomorrow, read.record, late) ? Kind::Record : late ? Kind::AfterTomorrow : Kind::NoRecord;
  }
  return read;
}

}  // namespace

PriceBatchRows PriceBatchRows::FromJson(const Halvorsk::Json& rows, int64_t tomorrow) {
  PriceBatchRows read(tomorrow);
  read.mRows.reserve(rows.size());
  for (const Halvorsk::Json& row : rows) read.mRows.push_back(ReadRow(row, tomorrow));
  return read;
}

void PriceBatchRows::Expect(qint64 replyBytes) {
  // A row of real prices is some 45 bytes or more: a few rows more than there will be, the
  // room past them never touched.
  mRows.reserve(static_cast<size_t>(replyBytes / 40));
}

void PriceBatchRows::Take(Halvorsk::Json&& row) {
  // A discarded value opens a "data" array that replaces the rows taken before.
  if (row.is_discarded()) mRows.clear();
  else mRows.push_back(ReadRow(row, mTomorrow));
}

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
  return Write(PriceBatchRows::FromJson(rows, PriceRow::Tomorrow()), allowed);
}

WriterResult PriceBatchWriter::Write(const PriceBatchRows& batch,
                                     const std::optional<std::unordered_set<int64_t>>& allowed) {
  using Kind = PriceBatchRows::Row::Kind;
  const std::vector<PriceBatchRows::Row>& rows = batch.Rows();
  // A price that is no finite number makes the whole reply malformed: nothing of it is written.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind == Kind::NonFinite) return WriterResult::Failed(QStringLiteral("Malformed price row %1.").arg(i + 1));
  }
  int64_t current = 0;
  int64_t greatest = 0;
  std::optional<PriceFileCursor> file;
  QString error;
  bool cancelled = false;
  // Last dates of the securities whose files were closed, moved together at the end.
  std::vector<std::pair<int64_t, int64_t>> lastDates;
  // The appended files, and the folder of those created and merged, synced before the last
  // dates move past their rows.
  WholeFile::SyncsAtEnd syncs;

  // Closes the current security's file and notes its last date; false when the close failed.
  auto finishSecurity = [&]() {
    if (!file) return true;
    const bool closed = file->Close(error, syncs);
    file.reset();
    if (!closed) return false;
    lastDates.emplace_back(current, greatest);
    if (mHooks.securityWritten) mHooks.securityWritten();
    greatest = 0;
    return true;
  };
  int64_t leftOut = 0;        // rows that could not be read
  int64_t afterTomorrow = 0;  // rows dated later than tomorrow
  auto end = [&](WriterResult result) {
    // Off this thread: the update's window keeps its events while the disk catches up.
    KeepUnsyncedDates(syncs.Finish(mHooks.processEvents), mDriver, lastDates, result);
    mDriver.UpdateLastDates(lastDates);
    result.rowsLeftOut = leftOut;
    result.rowsAfterTomorrow = afterTomorrow;
    return result;
  };

  for (size_t i = 0; i < rows.size(); ++i) {
    if (mHooks.cancelled && mHooks.cancelled()) {
      cancelled = true;
      break;
    }
    const PriceBatchRows::Row& row = rows[i];
    if (row.kind == Kind::NoId) {
      ++leftOut;
    } else if (!allowed || allowed->count(row.id)) {
      if (row.id != current || !file) {
        if (!finishSecurity()) return end(WriterResult::Failed(error));
        current = row.id;
        file.emplace(mDriver.PriceFilePath(row.id));
        if (!file->Open(error)) return end(WriterResult::Failed(error));
      }
      if (row.kind == Kind::Record) {
        file->Place(row.record);
        greatest = std::max<int64_t>(greatest, row.record.date);
      } else {
        ++(row.kind == Kind::AfterTomorrow ? afterTomorrow : leftOut);
      }
    }
    if (i % 100 == 0 && mHooks.processEvents) {
      const WholeFile::SyncsAtEnd::EventsRun events;  // a handler's saves are synced as its own
      mHooks.processEvents();
    }
  }
  if (!finishSecurity()) return end(WriterResult::Failed(error));
  return end(cancelled ? WriterResult::Cancelled() : WriterResult());
}

}  // namespace Quorvant

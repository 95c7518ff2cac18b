#include "update/price_batch_writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/settings.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/whole_file.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

// How long the writing of the gathered rows goes without letting pending events run.
constexpr qint64 kEventsEveryMs = 20;

// A write into a pipe or a device (a price file replaced by one, or a link to one) would
// block or vanish while it reports success.
bool IsRegularFile(int handle) {
  struct stat info;
  return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the file open on handle is the one at path.
bool IsFileAt(int handle, const QString& path) {
  struct stat open, named;
  return ::fstat(handle, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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

// One price file open for placing records: the rows of its security that the batch
// gathered (by their place in the batch's rows) are written when it closes, all in one of
// three ways:
//  - rows all later than the last stored record (the usual case) are appended in one
//    write, the file never read whole; a write that fails cuts the file back to its old
//    records, and a kill leaves at most a trailing fragment, which the next write covers;
//  - with any row at or before the last stored record, the file is read once, the rows
//    are merged into its records and the new whole file is swapped in atomically (when
//    anything changed), so a failure or a kill leaves the old file as it was;
//  - a file not trusted (it holds records past its security's last date: the rows of a
//    batch whose syncs failed, or that was stopped before its end, maybe never on the
//    disk) is merged and swapped in whole even when nothing changed, and the new file is
//    synced by the swap.
// None puts down a file past the price reader's bound: such a write is refused before
// anything is touched, and the file stays as it was, a trailing fragment too.
class PriceFileCursor {
 public:
  using Rows = std::vector<PriceBatchRows::Row>;
  PriceFileCursor(const QString& path, const Rows& all) : mPath(path), mAll(all) {}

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
  bool Created() const { return mCreated; }
  bool HoldsRecords() const { return mSize > 0; }
  // Whether the file holds a record later than lastDate (its last record, as the rows of
  // a batch are put after the records before them).
  bool HoldsPast(int64_t lastDate) const { return mSize > 0 && mLastDate > lastDate; }

  // The row at index of the batch's rows, a record.
  void Place(uint32_t index) {
    if (mSize > 0 && mAll[index].record.date <= mLastDate) mAmongStored = true;
    mRows.push_back(index);
  }

  // The rows written; anew: the file is not trusted. An append is added to syncs, to be
  // synced with the batch's others before any last date moves (named: the file is new in
  // its folder); a merge is a save, whose folder's sync syncs puts off.
  bool Close(QString& error, WholeFile::SyncsAtEnd& syncs, bool anew, bool named) {
    const bool merge = mAmongStored || anew;
    const bool written = mRows.empty() || (merge ? Merge(error, anew) : Append(error));
    mFile.close();
    if (written && !mRows.empty() && !merge) syncs.AddFile(mPath, named);
    return written;
  }

 private:
  const PriceRecord& Record(uint32_t index) const { return mAll[index].record; }

  // The gathered rows put in date order, one per date, the later of two rows of a date
  // kept.
  const std::vector<uint32_t>& SortedRows() {
    std::vector<uint32_t>& rows = mRows;
    const auto earlier = [this](uint32_t a, uint32_t b) { return Record(a).date < Record(b).date; };
    if (!std::is_sorted(rows.begin(), rows.end(), earlier)) std::stable_sort(rows.begin(), rows.end(), earlier);
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (kept > 0 && Record(rows[kept - 1]).date == Record(rows[i]).date) rows[kept - 1] = rows[i];
      else rows[kept++] = rows[i];
    }
    rows.resize(kept);
    return rows;
  }

  QByteArray Encoded(const std::vector<uint32_t>& rows) const {
    QByteArray bytes(static_cast<qsizetype>(rows.size()) * PriceRecordSize, Qt::Uninitialized);
    for (size_t i = 0; i < rows.size(); ++i) EncodePriceRecord(Record(rows[i]), bytes.data() + i * PriceRecordSize);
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

  bool Merge(QString& error, bool anew) {
    // The merged records are never fewer than the stored ones: a file already past the
    // bound is refused before it is read.
    if (mSize > WholeFile::kPriceFileBound) return TooLarge(error, mSize);
    if (!mFile.seek(0)) return Fail(error);
    const QByteArray stored = mFile.read(mSize);
    if (stored.size() != mSize) return Fail(error);
    const QByteArray merged = Merged(stored, SortedRows());
    if (merged == stored && !anew) return true;
    QString reason;
    if (!WritePriceBytes(mPath, merged, &reason)) return Failed(error, reason);
    // A save that could not be made counts as done where the file holds its bytes: so does
    // a file not trusted, whose bytes may be in the page cache alone. Its save is done
    // only when a new file took its name.
    return !anew || !IsFileAt(mFile.handle(), mPath) || Failed(error, QStringLiteral("it could not be written anew"));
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
  QByteArray Merged(const QByteArray& stored, const std::vector<uint32_t>& rows) const {
    const int64_t count = stored.size() / PriceRecordSize;
    std::vector<uint32_t> smallestFrom(static_cast<size_t>(count));
    for (int64_t i = count - 1; i >= 0; --i)
      smallestFrom[i] = i + 1 < count ? std::min(DateAt(stored, i), smallestFrom[i + 1]) : DateAt(stored, i);
    QByteArray records;
    records.reserve(stored.size() + static_cast<qsizetype>(rows.size()) * PriceRecordSize);
    int64_t next = 0;  // the first stored record not copied yet
    char bytes[PriceRecordSize];
    for (const uint32_t index : rows) {
      const PriceRecord& row = Record(index);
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
  const Rows& mAll;
  QFile mFile;                   // opened on its handle: it knows no name
  bool mCreated = false;         // by Open: its name is new in the folder
  int64_t mSize = 0;             // whole records stored
  uint32_t mLastDate = 0;        // of the last stored record
  bool mAmongStored = false;     // a row at or before mLastDate: the rows are merged
  std::vector<uint32_t> mRows;   // in the order given
};

// The securities of one call in the order of their first rows, and the rows of each, by
// their places in the batch's rows, chained in the reply's order: the rows of all runs of
// a security are written together, once, at the end of the call.
class BatchSecurities {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  struct Security {
    int64_t id = 0;
    bool created = false;   // its file, made by this call
    uint32_t first = kNone;  // its first and last rows with a record
    uint32_t last = kNone;
    int64_t greatest = 0;   // the greatest date of those rows
  };

  explicit BatchSecurities(size_t rows) : mRows(rows) {}

  // The security of a run of rows made current; at its first run its price file is opened
  // (made where it is missing) as the run's rows would be written into it: false, with
  // the error, when it cannot be.
  bool Begin(int64_t id, const QString& path, const PriceFileCursor::Rows& all, QString& error) {
    const auto [known, added] = mIndex.try_emplace(id, mSecurities.size());
    if (added) {
      PriceFileCursor file(path, all);
      if (!file.Open(error)) {
        mIndex.erase(known);
        return false;
      }
      mSecurities.push_back({id, file.Created()});
    }
    mCurrent = known->second;
    return true;
  }
  // A row with a record, of the current security.
  void Add(size_t row, uint32_t date) {
    if (mNext.empty()) mNext.assign(mRows, kNone);
    Security& security = mSecurities[mCurrent];
    const auto index = static_cast<uint32_t>(row);
    if (security.last == kNone) security.first = index;
    else mNext[security.last] = index;
    security.last = index;
    security.greatest = std::max<int64_t>(security.greatest, date);
  }
  const std::vector<Security>& All() const { return mSecurities; }
  uint32_t Next(uint32_t row) const { return mNext[row]; }

 private:
  size_t mRows;
  std::vector<Security> mSecurities;
  std::unordered_map<int64_t, size_t> mIndex;
  std::vector<uint32_t> mNext;  // of each row with a record, the next of its security
  size_t mCurrent = 0;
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

std::unordered_map<int64_t, int64_t> PriceBatchWriter::BatchLastDates(const Halvorsk::Json& batch) {
  std::unordered_map<int64_t, int64_t> dates;
  if (!batch.is_array()) return dates;
  for (const Halvorsk::Json& item : batch) {
    int64_t id = 0;
    int64_t date = 0;
    if (item.is_object() && item.contains("securityid") && PriceRow::ReadId(item["securityid"], id) &&
        item.contains("lastdate") && Platform::ToInt64(item["lastdate"], date))
      dates[id] = date;
  }
  return dates;
}

WriterResult PriceBatchWriter::Write(const Halvorsk::Json& rows,
                                     const std::optional<std::unordered_set<int64_t>>& allowed,
                                     const std::unordered_map<int64_t, int64_t>& askedLastDates) {
  if (!rows.is_array()) return WriterResult::Failed(QStringLiteral("The price reply is not a list."));
  return Write(PriceBatchRows::FromJson(rows, PriceRow::Tomorrow()), allowed, askedLastDates);
}

WriterResult PriceBatchWriter::Write(const PriceBatchRows& batch,
                                     const std::optional<std::unordered_set<int64_t>>& allowed,
                                     const std::unordered_map<int64_t, int64_t>& askedLastDates) {
  using Kind = PriceBatchRows::Row::Kind;
  const std::vector<PriceBatchRows::Row>& rows = batch.Rows();
  // A price that is no finite number makes the whole reply malformed: nothing of it is written.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind == Kind::NonFinite) return WriterResult::Failed(QStringLiteral("Malformed price row %1.").arg(i + 1));
  }
  QString error;
  bool cancelled = false;
  std::optional<WriterResult> failed;
  // Last dates of the securities whose files were written, moved together at the end.
  std::vector<std::pair<int64_t, int64_t>> lastDates;
  // The appended files, and the folder of those created and merged, synced before the last
  // dates move past their rows.
  WholeFile::SyncsAtEnd syncs;
  auto letEventsRun = [this] {
    if (mHooks.processEvents) mHooks.processEvents();
  };

  // The rows in the reply's order, up to a cancel or a file that cannot be opened: each run
  // of rows of one security opens its file at its first run, and steps the progress once.
  BatchSecurities securities(rows.size());
  int64_t current = 0;
  bool inRun = false;
  size_t runs = 0;
  auto endRun = [&] {
    if (!inRun) return;
    inRun = false;
    ++runs;
    if (mHooks.securityWritten) mHooks.securityWritten();
  };
  int64_t leftOut = 0;        // rows that could not be read
  int64_t afterTomorrow = 0;  // rows dated later than tomorrow
  for (size_t i = 0; i < rows.size(); ++i) {
    if (mHooks.cancelled && mHooks.cancelled()) {
      cancelled = true;
      break;
    }
    const PriceBatchRows::Row& row = rows[i];
    if (row.kind == Kind::NoId) {
      ++leftOut;
    } else if (!allowed || allowed->count(row.id)) {
      if (row.id != current || !inRun) {
        endRun();
        current = row.id;
        if (!securities.Begin(row.id, mDriver.PriceFilePath(row.id), rows, error)) {
          failed = WriterResult::Failed(error);
          break;
        }
        inRun = true;
      }
      if (row.kind == Kind::Record) {
        securities.Add(i, row.record.date);
      } else {
        ++(row.kind == Kind::AfterTomorrow ? afterTomorrow : leftOut);
      }
    }
    if (i % 100 == 0) letEventsRun();
  }
  endRun();

  // Each security's rows before the cut, written once, in the order of their first rows;
  // pending events run every few milliseconds. A file that cannot be written ends the
  // writing: the securities before it stay written.
  std::optional<std::unordered_map<int64_t, int64_t>> catalogued;  // last dates, asked when needed
  auto lastDateOf = [&](int64_t id) {
    if (const auto asked = askedLastDates.find(id); asked != askedLastDates.end()) return asked->second;
    if (!catalogued) {
      catalogued.emplace();
      for (const Halvorsk::Json& item : mDriver.SecuritiesUpdateList(0))
        (*catalogued)[item["securityid"].get<int64_t>()] = item["lastdate"].get<int64_t>();
    }
    const auto stored = catalogued->find(id);
    return stored == catalogued->end() ? int64_t(0) : stored->second;
  };
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  for (const BatchSecurities::Security& security : securities.All()) {
    if (security.first == BatchSecurities::kNone) continue;
    PriceFileCursor file(mDriver.PriceFilePath(security.id), rows);
    bool written = file.Open(error);
    if (written) {
      for (uint32_t row = security.first; row != BatchSecurities::kNone; row = securities.Next(row)) file.Place(row);
      const bool anew = file.HoldsRecords() && file.HoldsPast(lastDateOf(security.id));
      written = file.Close(error, syncs, anew, security.created);
    }
    if (!written) {
      failed = WriterResult::Failed(error);
      break;
    }
    lastDates.emplace_back(security.id, security.greatest);
    if (sinceEvents.elapsed() >= kEventsEveryMs) {
      letEventsRun();
      sinceEvents.restart();
    }
  }

  // Off this thread: the update's window keeps its events while the disk catches up.
  WriterResult result = failed ? *failed : cancelled ? WriterResult::Cancelled() : WriterResult();
  KeepUnsyncedDates(syncs.Finish(letEventsRun), mDriver, lastDates, result);
  mDriver.UpdateLastDates(lastDates);
  if (runs > 0 && mHooks.written) mHooks.written();
  result.rowsLeftOut = leftOut;
  result.rowsAfterTomorrow = afterTomorrow;
  return result;
}

}  // namespace Quorvant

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
#include <cmath>
#include <cstring>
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

// Lets pending events run every few milliseconds while a long stretch of work goes on.
class Pace {
 public:
  explicit Pace(std::function<void()> events) : mEvents(std::move(events)) { mSince.start(); }
  // One step of a loop: the clock is asked every few thousand steps.
  void Step() {
    if ((++mSteps & 0xFFF) == 0) Check();
  }
  void Check() {
    if (!mEvents || mSince.elapsed() < kEventsEveryMs) return;
    mEvents();
    mSince.restart();
  }

 private:
  std::function<void()> mEvents;
  QElapsedTimer mSince;
  uint32_t mSteps = 0;
};

// A row with a record gathered for its security: its date, and its place in the batch's
// packed rows, from which its record is read back when it is written.
struct Gathered {
  uint32_t date;
  uint32_t place;
};
using GatheredRows = std::vector<Gathered>;

// One price file open for placing records: the rows of its security that the batch
// gathered (by their places in the batch's rows) are written when it closes, all in one of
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
  PriceFileCursor(const QString& path, const PriceBatchRows& all, Pace* pace = nullptr)
      : mPath(path), mAll(all), mPace(pace) {}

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

  // The rows of its security, in the reply's order.
  void Place(GatheredRows rows) {
    mRows = std::move(rows);
    for (const Gathered& row : mRows) {
      if (mSize > 0 && row.date <= mLastDate) mAmongStored = true;
      Step();
    }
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
  void Step() {
    if (mPace) mPace->Step();
  }

  // The gathered rows put in date order, one per date, the later of two rows of a date
  // kept (rows in date order, the usual case, are not sorted again).
  const GatheredRows& SortedRows() {
    GatheredRows& rows = mRows;
    const auto earlier = [](const Gathered& a, const Gathered& b) { return a.date < b.date; };
    if (!std::is_sorted(rows.begin(), rows.end(), earlier)) {
      std::stable_sort(rows.begin(), rows.end(), earlier);
      if (mPace) mPace->Check();
    }
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (kept > 0 && rows[kept - 1].date == rows[i].date) rows[kept - 1] = rows[i];
      else rows[kept++] = rows[i];
      Step();
    }
    rows.resize(kept);
    if (kept < rows.capacity() / 4) rows.shrink_to_fit();  // many repeated dates: let them go
    return rows;
  }

  QByteArray Encoded(const GatheredRows& rows) {
    QByteArray bytes(static_cast<qsizetype>(rows.size()) * PriceRecordSize, Qt::Uninitialized);
    for (size_t i = 0; i < rows.size(); ++i) {
      EncodePriceRecord(mAll.RecordAt(rows[i].place), bytes.data() + i * PriceRecordSize);
      Step();
    }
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
    // Written whatever the file holds: its bytes may be in the page cache alone.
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
  QByteArray Merged(const QByteArray& stored, const GatheredRows& rows) {
    const int64_t count = stored.size() / PriceRecordSize;
    std::vector<uint32_t> smallestFrom(static_cast<size_t>(count));
    for (int64_t i = count - 1; i >= 0; --i)
      smallestFrom[i] = i + 1 < count ? std::min(DateAt(stored, i), smallestFrom[i + 1]) : DateAt(stored, i);
    QByteArray records;
    records.reserve(stored.size() + static_cast<qsizetype>(rows.size()) * PriceRecordSize);
    int64_t next = 0;  // the first stored record not copied yet
    char bytes[PriceRecordSize];
    for (const Gathered& gathered : rows) {
      const PriceRecord row = mAll.RecordAt(gathered.place);
      Step();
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
  const PriceBatchRows& mAll;
  Pace* mPace;
  QFile mFile;                   // opened on its handle: it knows no name
  bool mCreated = false;         // by Open: its name is new in the folder
  int64_t mSize = 0;             // whole records stored
  uint32_t mLastDate = 0;        // of the last stored record
  bool mAmongStored = false;     // a row at or before mLastDate: the rows are merged
  GatheredRows mRows;            // in the order given
};

// The securities of one call in the order of their first rows, and the rows of each, in
// the reply's order: the rows of all runs of a security are written together, once, at
// the end of the call.
class BatchSecurities {
 public:
  struct Security {
    int64_t id = 0;
    bool created = false;  // its file, made by this call
    GatheredRows rows;     // its rows with a record
    int64_t greatest = 0;  // the greatest date of those rows
  };

  // The security of a run of rows made current; at its first run its price file is opened
  // (made where it is missing) as the run's rows would be written into it: false, with
  // the error, when it cannot be.
  bool Begin(int64_t id, const QString& path, const PriceBatchRows& all, QString& error) {
    const auto [known, added] = mIndex.try_emplace(id, mSecurities.size());
    if (added) {
      PriceFileCursor file(path, all);
      if (!file.Open(error)) {
        mIndex.erase(known);
        return false;
      }
      mSecurities.push_back({id, file.Created(), {}, 0});
    }
    mCurrent = known->second;
    return true;
  }
  // A row with a record, of the current security, at place in the batch's rows.
  void Add(uint32_t place, uint32_t date) {
    Security& security = mSecurities[mCurrent];
    security.rows.push_back({date, place});
    security.greatest = std::max<int64_t>(security.greatest, date);
  }
  std::vector<Security>& All() { return mSecurities; }

 private:
  std::vector<Security> mSecurities;
  std::unordered_map<int64_t, size_t> mIndex;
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

// The packed form of a row kept: a tag, then what it says follows. Numbers are varints
// (7 bits a byte); a price that is a whole number of less than 2^52 goes as its zigzag
// varint shifted left once, any other as the varint 1 and its eight bytes, so that a row
// of small whole prices takes some ten bytes and one of any prices under fifty.
namespace {
namespace Packed {

enum Tag : uint8_t {
  kNewId = 1,          // the id follows: the row's id is not that of the row before
  kRecord = 2,         // a record follows; else the row is one left out
  kAfterTomorrow = 4,  // a row left out as later than tomorrow; else as unreadable
  kDropped = 8,        // rows not kept before it: how many, how many left out, how many later
};
constexpr size_t kBlockBytes = 64 * 1024;  // an offset in a block fits 16 bits
constexpr size_t kMostBytes = 1 + 10 + 3 * 10 + 5 + 4 * 10 + 10;  // one row at most

uint8_t* PutVarint(uint8_t* at, uint64_t v) {
  while (v >= 0x80) {
    *at++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *at++ = static_cast<uint8_t>(v);
  return at;
}

const uint8_t* GetVarint(const uint8_t* at, uint64_t& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = *at++;
    v |= uint64_t(byte & 0x7F) << shift;
    if (byte < 0x80) return at;
  }
}

uint8_t* PutPrice(uint8_t* at, double v) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (std::fabs(v) < kWhole && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
    const int64_t i = static_cast<int64_t>(v);
    return PutVarint(at, ((static_cast<uint64_t>(i) << 1) ^ static_cast<uint64_t>(i >> 63)) << 1);
  }
  *at++ = 1;
  std::memcpy(at, &v, sizeof v);
  return at + sizeof v;
}

const uint8_t* SkipVarint(const uint8_t* at) {
  while (*at++ >= 0x80) {
  }
  return at;
}

const uint8_t* GetPrice(const uint8_t* at, double& v) {
  uint64_t u = 0;
  at = GetVarint(at, u);
  if (u & 1) {
    std::memcpy(&v, at, sizeof v);
    return at + sizeof v;
  }
  const uint64_t z = u >> 1;
  v = static_cast<double>(static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1)));
  return at;
}

const uint8_t* GetRecord(const uint8_t* at, PriceRecord& record) {
  uint64_t v = 0;
  at = GetVarint(at, v);
  record.date = static_cast<uint32_t>(v);
  for (double* price : {&record.open, &record.high, &record.low, &record.close}) at = GetPrice(at, *price);
  return GetVarint(at, record.volume);
}

// A place: the block in its high 16 bits, the offset in it in the low ones.
constexpr size_t kMostBlocks = size_t(1) << 16;
uint32_t PlaceOf(size_t block, size_t at) { return static_cast<uint32_t>(block << 16 | at); }

}  // namespace Packed
}  // namespace

PriceBatchRows PriceBatchRows::FromJson(const Halvorsk::Json& rows, int64_t tomorrow, Ids allowed) {
  PriceBatchRows read(tomorrow, std::move(allowed));
  for (const Halvorsk::Json& row : rows) read.Add(row);
  return read;
}

void PriceBatchRows::Take(Halvorsk::Json&& json) {
  // A discarded value opens a "data" array that replaces the rows taken before.
  if (json.is_discarded()) *this = PriceBatchRows(mTomorrow, std::move(mAllowed));
  else Add(json);
}

void PriceBatchRows::Add(const Halvorsk::Json& json) {
  using Kind = Row::Kind;
  const int64_t index = mRead++;
  if (mFirstNonFinite) return;  // nothing of this reply is written
  Row row = ReadRow(json, mTomorrow);
  row.index = index;
  if (row.kind == Kind::NonFinite) {
    mFirstNonFinite = index;
    mBlocks.clear();
    mKept = 0;
    return;
  }
  const bool counted = row.kind != Kind::NoId && (!mAllowed || mAllowed->count(row.id));
  const bool newId = counted && mCurrent != row.id;
  // A row left out is kept only where it starts a run: its file is opened as for any run.
  if (!counted || (row.kind != Kind::Record && !newId)) {
    ++mDropped.rows;
    if (row.kind == Kind::NoId || (counted && row.kind == Kind::NoRecord)) ++mDropped.leftOut;
    else if (counted) ++mDropped.afterTomorrow;
    return;
  }
  Keep(row, newId);
  mCurrent = row.id;
  mDropped = Dropped();
}

void PriceBatchRows::Keep(const Row& row, bool newId) {
  if (mBlocks.empty() || Packed::kBlockBytes - mUsed < Packed::kMostBytes) {
    // A place names 4 GiB of packed rows, some hundred times what a reply within its bound
    // packs to.
    Q_ASSERT(mBlocks.size() < Packed::kMostBlocks);
    mBlocks.push_back(std::make_unique<uint8_t[]>(Packed::kBlockBytes));
    mUsed = 0;
  }
  uint8_t* const start = mBlocks.back().get() + mUsed;
  uint8_t* at = start + 1;
  uint8_t tag = 0;
  if (newId) {
    tag |= Packed::kNewId;
    at = Packed::PutVarint(at, static_cast<uint64_t>(row.id));
  }
  if (mDropped.rows > 0) {
    tag |= Packed::kDropped;
    at = Packed::PutVarint(at, static_cast<uint64_t>(mDropped.rows));
    at = Packed::PutVarint(at, static_cast<uint64_t>(mDropped.leftOut));
    at = Packed::PutVarint(at, static_cast<uint64_t>(mDropped.afterTomorrow));
  }
  if (row.kind == Row::Kind::Record) {
    tag |= Packed::kRecord;
    at = Packed::PutVarint(at, row.record.date);
    for (double price : {row.record.open, row.record.high, row.record.low, row.record.close})
      at = Packed::PutPrice(at, price);
    at = Packed::PutVarint(at, row.record.volume);
  } else if (row.kind == Row::Kind::AfterTomorrow) {
    tag |= Packed::kAfterTomorrow;
  }
  *start = tag;
  mUsed += static_cast<size_t>(at - start);
  ++mKept;
}

PriceBatchRows::Iterator::Iterator(const PriceBatchRows* rows, size_t number) : mRows(rows), mNumber(number) {
  mRow.index = -1;
  if (mNumber < mRows->mKept) Read();
}

void PriceBatchRows::Iterator::Read() {
  const uint8_t* const start = mRows->mBlocks[mBlock].get() + mAt;
  mPlace = Packed::PlaceOf(mBlock, mAt);
  const uint8_t tag = *start;
  const uint8_t* at = start + 1;
  uint64_t v = 0;
  if (tag & Packed::kNewId) {
    at = Packed::GetVarint(at, v);
    mRow.id = static_cast<int64_t>(v);
  }
  int64_t skipped = 0;
  mRow.leftOutBefore = mRow.afterTomorrowBefore = 0;
  if (tag & Packed::kDropped) {
    at = Packed::GetVarint(at, v);
    skipped = static_cast<int64_t>(v);
    at = Packed::GetVarint(at, v);
    mRow.leftOutBefore = static_cast<int64_t>(v);
    at = Packed::GetVarint(at, v);
    mRow.afterTomorrowBefore = static_cast<int64_t>(v);
  }
  mRow.index += 1 + skipped;
  if (tag & Packed::kRecord) {
    mRow.kind = Row::Kind::Record;
    at = Packed::GetRecord(at, mRow.record);
  } else {
    mRow.kind = tag & Packed::kAfterTomorrow ? Row::Kind::AfterTomorrow : Row::Kind::NoRecord;
    mRow.record = PriceRecord();
  }
  mAt += static_cast<size_t>(at - start);
  if (Packed::kBlockBytes - mAt < Packed::kMostBytes) {
    ++mBlock;
    mAt = 0;
  }
}

PriceRecord PriceBatchRows::RecordAt(uint32_t place) const {
  const uint8_t* at = mBlocks[place >> 16].get() + (place & 0xFFFF);
  const uint8_t tag = *at++;
  if (tag & Packed::kNewId) at = Packed::SkipVarint(at);
  if (tag & Packed::kDropped) at = Packed::SkipVarint(Packed::SkipVarint(Packed::SkipVarint(at)));
  PriceRecord record;
  if (tag & Packed::kRecord) Packed::GetRecord(at, record);
  return record;
}

PriceBatchRows::Iterator& PriceBatchRows::Iterator::operator++() {
  if (++mNumber < mRows->mKept) Read();
  return *this;
}

PriceBatchRows::Iterator PriceBatchRows::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

PriceBatchRows::Iterator PriceBatchRows::Sequence::begin() const { return Iterator(&mRows, 0); }
PriceBatchRows::Iterator PriceBatchRows::Sequence::end() const { return Iterator(&mRows, mRows.mKept); }
size_t PriceBatchRows::Sequence::size() const { return mRows.mKept; }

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
  return Write(PriceBatchRows::FromJson(rows, PriceRow::Tomorrow(), allowed), askedLastDates);
}

WriterResult PriceBatchWriter::Write(const PriceBatchRows& batch,
                                     const std::unordered_map<int64_t, int64_t>& askedLastDates) {
  using Kind = PriceBatchRows::Row::Kind;
  const PriceBatchRows::Sequence rows = batch.Rows();
  // A price that is no finite number makes the whole reply malformed: nothing of it is written.
  if (const std::optional<int64_t> bad = batch.FirstNonFinite())
    return WriterResult::Failed(QStringLiteral("Malformed price row %1.").arg(*bad + 1));
  QString error;
  bool cancelled = false;
  std::optional<WriterResult> failed;
  // Last dates of the securities whose files were written, moved together at the end.
  std::vector<std::pair<int64_t, int64_t>> lastDates;
  // The appended files, and the folder of those created and merged, synced before the last
  // dates move past their rows.
  WholeFile::SyncsAtEnd syncs;
  auto letEventsRun = [this] {
    if (!mHooks.processEvents) return;
    const WholeFile::SyncsAtEnd::EventsRun events;  // a handler's saves are synced as its own
    mHooks.processEvents();
  };

  // The rows in the reply's order, up to a cancel or a file that cannot be opened: each run
  // of rows of one security opens its file at its first run, and steps the progress once.
  // The rows not kept (left out, or of securities not asked for) are counted as the writer
  // reaches the row kept after them, and those after the last row at the end; the cancel
  // test before each row is made before each row kept, and once before those at the end.
  BatchSecurities securities;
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
  int64_t hundred = -1;       // of the reply's row number at the last turn of events
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (mHooks.cancelled && mHooks.cancelled()) {
      cancelled = true;
      break;
    }
    const PriceBatchRows::Row& row = *it;
    leftOut += row.leftOutBefore;
    afterTomorrow += row.afterTomorrowBefore;
    if (row.id != current || !inRun) {
      endRun();
      current = row.id;
      if (!securities.Begin(row.id, mDriver.PriceFilePath(row.id), batch, error)) {
        failed = WriterResult::Failed(error);
        break;
      }
      inRun = true;
    }
    if (row.kind == Kind::Record) {
      securities.Add(it.Place(), row.record.date);
    } else {
      ++(row.kind == Kind::AfterTomorrow ? afterTomorrow : leftOut);
    }
    if (row.index / 100 != hundred) {
      hundred = row.index / 100;
      letEventsRun();
    }
  }
  endRun();
  if (!cancelled && !failed && batch.Trailing().rows > 0) {
    cancelled = mHooks.cancelled && mHooks.cancelled();
    if (!cancelled) {
      leftOut += batch.Trailing().leftOut;
      afterTomorrow += batch.Trailing().afterTomorrow;
    }
  }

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
  Pace pace(letEventsRun);
  for (BatchSecurities::Security& security : securities.All()) {
    if (security.rows.empty()) continue;
    PriceFileCursor file(mDriver.PriceFilePath(security.id), batch, &pace);
    bool written = file.Open(error);
    if (written) {
      // Handed over: a security's rows are let go once its file is written.
      file.Place(std::move(security.rows));
      const bool anew = file.HoldsRecords() && file.HoldsPast(lastDateOf(security.id));
      written = file.Close(error, syncs, anew, security.created);
    }
    if (!written) {
      failed = WriterResult::Failed(error);
      break;
    }
    lastDates.emplace_back(security.id, security.greatest);
    pace.Check();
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

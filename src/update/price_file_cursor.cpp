#include "update/price_file_cursor.h"

#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

uint32_t DateAt(const QByteArray& records, int64_t index) {
  return qFromLittleEndian<uint32_t>(records.constData() + index * PriceRecordSize);
}

}  // namespace

bool PriceFileCursor::Open(WholeFile::WriteFailure& error) {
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

void PriceFileCursor::Place(GatheredRows rows) {
  mRows = std::move(rows);
  for (const Gathered& row : mRows) {
    if (mSize > 0 && row.date <= mLastDate) mAmongStored = true;
    Step();
  }
}

bool PriceFileCursor::Close(WholeFile::WriteFailure& error, WholeFile::SyncsAtEnd& syncs, bool anew, bool named) {
  const bool merge = mAmongStored || anew;
  const bool written = mRows.empty() || (merge ? Merge(error, anew) : Append(error));
  mFile.close();
  if (written && !mRows.empty() && !merge) syncs.AddFile(mPath, named);
  return written;
}

// The gathered rows put in date order, one per date, the later of two rows of a date
// kept (rows in date order, the usual case, are not sorted again).
const PriceFileCursor::GatheredRows& PriceFileCursor::SortedRows() {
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

QByteArray PriceFileCursor::Encoded(const GatheredRows& rows) {
  QByteArray bytes(static_cast<qsizetype>(rows.size()) * PriceRecordSize, Qt::Uninitialized);
  for (size_t i = 0; i < rows.size(); ++i) {
    EncodePriceRecord(mAll.RecordAt(rows[i].place), bytes.data() + i * PriceRecordSize);
    Step();
  }
  return bytes;
}

// A write of a whole record or more over a fragment shorter than one covers it.
bool PriceFileCursor::Append(WholeFile::WriteFailure& error) {
  const QByteArray bytes = Encoded(SortedRows());
  if (mSize + bytes.size() > WholeFile::kPriceFileBound) return TooLarge(error, mSize + bytes.size());
  if ((mFile.pos() == mSize || mFile.seek(mSize)) && WholeFile::WriteAll(mFile, bytes.constData(), bytes.size()))
    return true;
  Fail(error);
  mFile.resize(mSize);  // the old records, without what part of the write put after them
  return false;
}

bool PriceFileCursor::Merge(WholeFile::WriteFailure& error, bool anew) {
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

// The stored records with the rows (in date order, one per date) placed as a walk back
// from the file's end places each: after the last record not later than the row,
// replacing that record when it has the row's date. In a file out of date order (earlier
// builds could leave one, and repeated dates) that record is the last one whose date is
// not later than the row, so it is found in one pass over the smallest date from each
// record to the end, which never falls along the file.
QByteArray PriceFileCursor::Merged(const QByteArray& stored, const GatheredRows& rows) {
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

bool PriceFileCursor::ReadDate(int64_t position, uint32_t& date) {
  char bytes[4];
  if (!mFile.seek(position) || mFile.read(bytes, 4) != 4) return false;
  date = qFromLittleEndian<uint32_t>(bytes);
  return true;
}

bool PriceFileCursor::Failed(WholeFile::WriteFailure& error, const QString& reason) {
  error = WholeFile::FailedWrite(mPath, reason);
  return false;
}

bool PriceFileCursor::TooLarge(WholeFile::WriteFailure& error, int64_t size) {
  error = WholeFile::TooLargeWrite(mPath, size, WholeFile::kPriceFileBound);
  return false;
}

}  // namespace Quorvant

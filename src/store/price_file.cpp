/*
 * Converts price records to and from their stored bytes and reads or replaces price files through
 * WholeFile. Both writers end in WritePriceBytes, which hands over the full contents. Reading
 * reports failure by throwing PriceFileError, writing by returning false with a reason.
 */
#include "store/price_file.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "store/whole_file.h"

namespace Quorvant {
namespace {

void PutDouble(char* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  qToLittleEndian(bits, out);
}

}  // namespace

// out needs room for 44 bytes. Fields are written one by one because the file has no padding; the
// offsets must match DecodePriceRecord.
void EncodePriceRecord(const PriceRecord& r, char* out) {
  qToLittleEndian(r.date, out);
  PutDouble(out + 4, r.open);
  PutDouble(out + 12, r.high);
  PutDouble(out + 20, r.low);
  PutDouble(out + 28, r.close);
  qToLittleEndian(r.volume, out + 36);
}

uint64_t VolumeToStored(double volume) {
  if (!(volume > 0)) return 0;  // negative and NaN
  // The limit is 2^64, one past the largest uint64_t; converting a double that large would be
  // undefined.
  if (volume >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(volume);
}

QByteArray ReadPriceBytes(const QString& path, int64_t count, bool* exists, bool* whole) {
  // One open and one look at what was opened: a scan opens thousands.
  WholeFile::RegularFile file(path, WholeFile::kPriceFileBound);
  const bool present = file.Status() != WholeFile::RegularFile::State::Missing;
  if (exists) *exists = present;
  if (whole) *whole = true;
  if (!present) return {};
  if (!file.IsOpen()) throw PriceFileError(path, file.Reason());
  // The division drops a trailing fragment: 100 bytes hold 2 records, and a count of 1 then reads
  // 44 bytes from offset 44.
  const int64_t records = file.Size() / PriceRecordSize;
  int64_t first = 0;
  if (count > 0 && count < records) first = records - count;
  if (whole) *whole = first == 0;
  const std::optional<QByteArray> bytes =
      file.ReadAt(first * PriceRecordSize, (records - first) * PriceRecordSize);
  if (!bytes) throw PriceFileError(path, file.Reason());
  return *bytes;
}

// A count of 0 reads all records; a missing file gives empty bytes and so a tally of zeros.
PriceBarTally TallyPriceFile(const QString& path) { return TallyPriceBars(ReadPriceBytes(path, 0)); }

bool WritePriceBytes(const QString& path, const QByteArray& bytes, QString* error) {
  WholeFile::WriteFailure failure;
  // Always written: equal bytes in the file may be in the page cache alone.
  if (WholeFile::WriteAnew(path, bytes, &failure, WholeFile::kPriceFileBound)) return true;
  if (error) *error = failure.reason;
  return false;
}

bool WritePriceFile(const QString& path, const std::vector<PriceRecord>& records,
                    QString* error) {
  QByteArray bytes(static_cast<qsizetype>(records.size() * PriceRecordSize), Qt::Uninitialized);
  char* out = bytes.data();
  for (const PriceRecord& r : records) {
    EncodePriceRecord(r, out);
    out += PriceRecordSize;
  }
  return WritePriceBytes(path, bytes, error);
}

}  // namespace Quorvant

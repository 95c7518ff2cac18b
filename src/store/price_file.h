#pragma once
// Price files data/<ID>.dat: a bare sequence of 44-byte little-endian records in date
// order (date u32, open, high, low, close as doubles, volume u64). Readers here parse
// whole records only; writers replace the file as a whole.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Quorvant {

struct PriceRecord {
  uint32_t date = 0;  // packed yyyymmdd
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  uint64_t volume = 0;
};

inline constexpr int64_t PriceRecordSize = 44;

void EncodePriceRecord(const PriceRecord& record, char* out);
PriceRecord DecodePriceRecord(const char* in);
// A series value as stored: truncated toward zero, negative and NaN as 0.
uint64_t VolumeToStored(double volume);

// The whole records of the file, or only its last `count` when count > 0. A trailing
// fragment shorter than a record is left out, so a tail read stays aligned. Throws
// std::runtime_error when the file exists but cannot be read. `exists` tells a missing
// file apart from an empty one.
QByteArray ReadPriceBytes(const QString& path, int64_t count, bool* exists = nullptr);

// The record rule of every load, in one place: the whole records of `bytes` in file
// order, each handed to `bar` when it makes a bar. A record that repeats the date of the
// bar before it makes none (the first record follows date 0). Returns the number of
// records that made no bar.
template <class OnBar>
int64_t ForEachBar(const QByteArray& bytes, OnBar&& bar) {
  const int64_t count = bytes.size() / PriceRecordSize;
  const char* in = bytes.constData();
  uint32_t previous = 0;
  int64_t dropped = 0;
  for (int64_t i = 0; i < count; ++i, in += PriceRecordSize) {
    const PriceRecord r = DecodePriceRecord(in);
    if (r.date == previous) {
      ++dropped;
      continue;
    }
    previous = r.date;
    bar(r);
  }
  return dropped;
}

// The number of bars that `bytes` make under the load's record rule.
int64_t CountBars(const QByteArray& bytes);

// Replaces the file with these records at once (a crash leaves the old file).
// False with the reason in `error` when it cannot be written.
bool WritePriceFile(const QString& path, const std::vector<PriceRecord>& records,
                    QString* error = nullptr);
bool WritePriceBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace Quorvant

#pragma once
// Price files data/<ID>.dat: a bare sequence of 44-byte little-endian records in date
// order (date u32, open, high, low, close as doubles, volume u64). Readers here parse
// whole records only; writers replace the file as a whole.

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <stdexcept>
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

// The load's rules for the records of a price file, in the one place that every reader
// of bars shares. Taken in file order, a record makes a bar unless
//  - it is dated like the bar before it (a repeat; the first record counts as following
//    date 0), or
//  - its open, high, low or close is not a finite number (a damaged record, left out
//    as if it were not there: the next record is compared with the bar before it).
// A trailing fragment shorter than a record makes no bar either: only whole records are
// taken.
struct PriceBarTally {
  int64_t bars = 0;
  int64_t repeats = 0;
  int64_t damaged = 0;
};

inline bool FinitePrices(const PriceRecord& r) {
  return std::isfinite(r.open) && std::isfinite(r.high) && std::isfinite(r.low) && std::isfinite(r.close);
}

// Calls onBar(const PriceRecord&) for each bar of bytes, oldest first.
template <class OnBar>
PriceBarTally ForEachPriceBar(const QByteArray& bytes, OnBar&& onBar) {
  PriceBarTally tally;
  const int64_t count = bytes.size() / PriceRecordSize;
  const char* in = bytes.constData();
  uint32_t previous = 0;
  for (int64_t i = 0; i < count; ++i, in += PriceRecordSize) {
    const PriceRecord r = DecodePriceRecord(in);
    if (r.date == previous) {
      ++tally.repeats;
    } else if (!FinitePrices(r)) {
      ++tally.damaged;
    } else {
      previous = r.date;
      ++tally.bars;
      onBar(r);
    }
  }
  return tally;
}

inline PriceBarTally TallyPriceBars(const QByteArray& bytes) {
  return ForEachPriceBar(bytes, [](const PriceRecord&) {});
}

// A price file that exists but cannot be read. The loader of a security adds whose file
// it is, so that a window can name the security.
class PriceFileError : public std::runtime_error {
 public:
  PriceFileError(const QString& path, const QString& reason)
      : std::runtime_error(("Cannot read " + path + ": " + reason).toStdString()), Path(path), Reason(reason) {}
  QString Path;
  QString Reason;  // the file layer's words
  QString Symbol, Title;
};

// The whole records of the file, or only its last `count` when count > 0. A trailing
// fragment shorter than a record is left out, so a tail read stays aligned. Throws
// PriceFileError when the file exists but cannot be read. `exists` tells a missing file
// apart from an empty one.
QByteArray ReadPriceBytes(const QString& path, int64_t count, bool* exists = nullptr);

// The tally of the whole file's bars; a missing file has none. Throws like ReadPriceBytes.
PriceBarTally TallyPriceFile(const QString& path);

// Replaces the file with these records at once (a crash leaves the old file).
// False with the reason in `error` when it cannot be written.
bool WritePriceFile(const QString& path, const std::vector<PriceRecord>& records,
                    QString* error = nullptr);
bool WritePriceBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace Quorvant

#pragma once
// Price files data/<ID>.dat: a bare sequence of 44-byte little-endian records in date
// order (date u32, open, high, low, close as doubles, volume u64). Readers here parse
// whole records only; writers replace the file as a whole.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/pair.h"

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
// In the header: the load decodes every record through it.
inline PriceRecord DecodePriceRecord(const char* in) {
  auto get = [in](int at, auto& value) {
    std::memcpy(&value, in + at, sizeof value);
    value = qFromLittleEndian(value);
  };
  PriceRecord r;
  uint64_t bits[4];
  get(0, r.date);
  get(4, bits[0]);
  get(12, bits[1]);
  get(20, bits[2]);
  get(28, bits[3]);
  get(36, r.volume);
  std::memcpy(&r.open, &bits[0], sizeof r.open);
  std::memcpy(&r.high, &bits[1], sizeof r.high);
  std::memcpy(&r.low, &bits[2], sizeof r.low);
  std::memcpy(&r.close, &bits[3], sizeof r.close);
  return r;
}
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
  // x - x is 0 for a finite x and NaN for an infinite or NaN one; two prices per pair.
  const Pair a{r.open, r.high}, b{r.low, r.close};
  const Pair zeros = (a - a) + (b - b);
  return zeros[0] + zeros[1] == 0;
}

// Calls onBar(const PriceRecord&) for each bar of bytes, oldest first.
template <class OnBar>
PriceBarTally ForEachPriceBar(const QByteArray& bytes, OnBar&& onBar) {
  // Few values live in the loop: the bars are what the others leave, counted at the end.
  int64_t repeats = 0, damaged = 0;
  const int64_t count = bytes.size() / PriceRecordSize;
  const char* in = bytes.constData();
  const char* const end = in + count * PriceRecordSize;
  uint32_t previous = 0;
  for (; in != end; in += PriceRecordSize) {
    const PriceRecord r = DecodePriceRecord(in);
    if (r.date == previous) {
      ++repeats;
    } else if (!FinitePrices(r)) {
      ++damaged;
    } else {
      previous = r.date;
      onBar(r);
    }
  }
  return {count - repeats - damaged, repeats, damaged};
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
// apart from an empty one; `whole` says whether the bytes are every whole record.
QByteArray ReadPriceBytes(const QString& path, int64_t count, bool* exists = nullptr,
                          bool* whole = nullptr);

// The tally of the whole file's bars; a missing file has none. Throws like ReadPriceBytes.
PriceBarTally TallyPriceFile(const QString& path);

// Replaces the file with these records at once (a crash leaves the old file), also when it
// holds the same bytes.
// False with the reason in `error` when it cannot be written.
bool WritePriceFile(const QString& path, const std::vector<PriceRecord>& records,
                    QString* error = nullptr);
bool WritePriceBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace Quorvant

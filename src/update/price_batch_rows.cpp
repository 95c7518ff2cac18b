#include "update/price_batch_rows.h"

#include <QtGlobal>
#include <cmath>
#include <cstring>

#include "update/price_row.h"

namespace Quorvant {
namespace {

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

// The packed form of a row kept: a tag, then what it says follows. Numbers are varints
// (7 bits a byte); a price that is a whole number of less than 2^52 goes as its zigzag
// varint shifted left once, any other as the varint 1 and its eight bytes, so that a row
// of small whole prices takes some ten bytes and one of any prices under fifty.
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
size_t PlaceOf(size_t block, size_t at) { return block << 16 | at; }
size_t BlockOf(size_t place) { return place >> 16; }
size_t OffsetOf(size_t place) { return place & 0xFFFF; }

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

const uint8_t* PriceBatchRows::BytesAt(size_t place) const {
  return mBlocks[Packed::BlockOf(place)].get() + Packed::OffsetOf(place);
}

PriceBatchRows::Iterator::Iterator(const PriceBatchRows* rows, size_t number) : mRows(rows), mNumber(number) {
  mRow.index = -1;
  if (mNumber < mRows->mKept) Read();
}

void PriceBatchRows::Iterator::Read() {
  const uint8_t* const start = mRows->BytesAt(mNext);
  mPlace = static_cast<uint32_t>(mNext);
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
  // As Keep goes on: in the next block where this one has no room left for a row.
  const size_t block = Packed::BlockOf(mNext);
  const size_t end = Packed::OffsetOf(mNext) + static_cast<size_t>(at - start);
  mNext = Packed::kBlockBytes - end < Packed::kMostBytes ? Packed::PlaceOf(block + 1, 0) : Packed::PlaceOf(block, end);
}

PriceRecord PriceBatchRows::RecordAt(uint32_t place) const {
  const uint8_t* at = BytesAt(place);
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

}  // namespace Quorvant

#pragma once
// The rows of a price batch reply as they were read, kept only as far as the writer needs
// them: the reply's socket hands them in one by one as it parses the reply (on its parse
// thread), so that no tree of the rows is ever built; the writer reads them in the reply's
// order. A row left out is counted and not kept, unless it is the first of a run of a
// security's rows (its file is then still opened, as for any run), and then only its id;
// rows of securities the batch did not ask for are not kept at all. The rows kept are
// stored packed, a few bytes each beyond their prices, in blocks that never move, so that
// however the reply is shaped they hold less than its text. A row kept is named in four
// bytes by its place there, from which its record is read back alone.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "net/api_reply.h"
#include "store/price_file.h"

namespace Quorvant {

class PriceBatchRows : public Halvorsk::ReplyRows {
 public:
  using Ids = std::optional<std::unordered_set<int64_t>>;
  struct Row {
    enum class Kind : uint8_t {
      Record,     // id and record read
      NoRecord,   // id read; not exactly seven values, one that is no number, or no day
      AfterTomorrow,  // id and record read, of a day later than tomorrow
      NoId,       // no id that is a positive integer
      NonFinite,  // seven values with a price that is a number but not a finite one
    };
    int64_t id = 0;
    PriceRecord record;  // of a Record
    Kind kind = Kind::NoId;  // of a row kept: Record, or NoRecord or AfterTomorrow
    // The reply's row number of this row, from 0.
    int64_t index = 0;
    // Of the rows not kept between the row kept before this one (or the reply's start) and
    // this one, those counted as left out and as later than tomorrow; the rest of them are
    // of securities the batch did not ask for.
    int64_t leftOutBefore = 0;
    int64_t afterTomorrowBefore = 0;
  };
  // The rows not kept after the last row kept (all of them when none was kept).
  struct Dropped {
    int64_t rows = 0;
    int64_t leftOut = 0;
    int64_t afterTomorrow = 0;
  };

  // The rows kept, in the reply's order: a forward sequence of Row, read from the packed
  // form as it is walked (a reference stays good until the iterator moves).
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = const Row*;
    using reference = const Row&;

    const Row& operator*() const { return mRow; }
    // Where the row read lies in the packed rows.
    uint32_t Place() const { return mPlace; }
    const Row* operator->() const { return &mRow; }
    Iterator& operator++();
    Iterator operator++(int);
    bool operator==(const Iterator& other) const { return mNumber == other.mNumber; }
    bool operator!=(const Iterator& other) const { return mNumber != other.mNumber; }

   private:
    friend class PriceBatchRows;
    Iterator(const PriceBatchRows* rows, size_t number);
    void Read();

    const PriceBatchRows* mRows;
    size_t mNumber;     // of the row read, among those kept
    size_t mNext = 0;   // where the next row's bytes start, a place as Place names one
    uint32_t mPlace = 0;
    Row mRow;
  };
  class Sequence {
   public:
    explicit Sequence(const PriceBatchRows& rows) : mRows(rows) {}
    Iterator begin() const;
    Iterator end() const;
    size_t size() const;
    bool empty() const { return size() == 0; }

   private:
    const PriceBatchRows& mRows;
  };

  // tomorrow: the latest day stored (PriceRow::Tomorrow), asked on the UI thread; allowed:
  // the securities of the batch (every security when absent).
  explicit PriceBatchRows(int64_t tomorrow, Ids allowed = std::nullopt)
      : mTomorrow(tomorrow), mAllowed(std::move(allowed)) {}
  // Each row of a reply read as the writer reads it.
  static PriceBatchRows FromJson(const Halvorsk::Json& rows, int64_t tomorrow, Ids allowed = std::nullopt);

  void Take(Halvorsk::Json&& row) override;
  Sequence Rows() const { return Sequence(*this); }
  const Dropped& Trailing() const { return mDropped; }
  // The reply's row number (from 0) of its first row with a price that is a number but not
  // a finite one; nothing is kept from it on.
  std::optional<int64_t> FirstNonFinite() const { return mFirstNonFinite; }
  const Ids& Allowed() const { return mAllowed; }
  // The record of the row kept at place (Iterator::Place), a Record, read from there alone.
  PriceRecord RecordAt(uint32_t place) const;

 private:
  // The next row of the reply: counted, or kept as far as the writer needs it.
  void Add(const Halvorsk::Json& row);
  void Keep(const Row& row, bool newId);
  // The packed bytes of the row kept at place.
  const uint8_t* BytesAt(size_t place) const;

  int64_t mTomorrow;
  Ids mAllowed;
  std::vector<std::unique_ptr<uint8_t[]>> mBlocks;  // the rows kept, packed
  size_t mUsed = 0;            // bytes of the last block
  size_t mKept = 0;
  int64_t mRead = 0;           // rows of the reply read
  std::optional<int64_t> mCurrent;  // the id of the last row kept
  Dropped mDropped;            // since the last row kept
  std::optional<int64_t> mFirstNonFinite;
};

}  // namespace Quorvant

#pragma once
// One price file open for the price batch writer to place records in: the rows of its
// security that the batch gathered (by their places in the batch's rows) are written when
// it closes, all in one of three ways:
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

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "store/whole_file.h"
#include "update/event_pace.h"
#include "update/price_batch_rows.h"

namespace Quorvant {

class PriceFileCursor {
 public:
  // A row with a record gathered for its security: its date, and its place in the batch's
  // packed rows, from which its record is read back when it is written.
  struct Gathered {
    uint32_t date;
    uint32_t place;
  };
  using GatheredRows = std::vector<Gathered>;

  // all: the batch's rows, which the places name; pace, when given, is stepped along the
  // rows as they are sorted, encoded and merged.
  PriceFileCursor(const QString& path, const PriceBatchRows& all, EventPace* pace = nullptr)
      : mPath(path), mAll(all), mPace(pace) {}

  // Opens the file for reading and writing, made with its owner's bits alone (0600) where
  // it is missing; one there keeps only its owner's bits. False with the error when it
  // cannot be, or is no regular file.
  bool Open(WholeFile::WriteFailure& error);
  bool Created() const { return mCreated; }
  bool HoldsRecords() const { return mSize > 0; }
  // Whether the file holds a record later than lastDate (its last record, as the rows of
  // a batch are put after the records before them).
  bool HoldsPast(int64_t lastDate) const { return mSize > 0 && mLastDate > lastDate; }

  // The rows of its security, in the reply's order.
  void Place(GatheredRows rows);

  // The rows written; anew: the file is not trusted. An append is added to syncs, to be
  // synced with the batch's others before any last date moves (named: the file is new in
  // its folder); a merge is a save, whose folder's sync syncs puts off.
  bool Close(WholeFile::WriteFailure& error, WholeFile::SyncsAtEnd& syncs, bool anew, bool named);

 private:
  void Step() {
    if (mPace) mPace->Step();
  }
  const GatheredRows& SortedRows();
  QByteArray Encoded(const GatheredRows& rows);
  bool Append(WholeFile::WriteFailure& error);
  bool Merge(WholeFile::WriteFailure& error, bool anew);
  QByteArray Merged(const QByteArray& stored, const GatheredRows& rows);
  bool ReadDate(int64_t position, uint32_t& date);
  bool Failed(WholeFile::WriteFailure& error, const QString& reason);
  bool Fail(WholeFile::WriteFailure& error) { return Failed(error, mFile.errorString()); }
  bool TooLarge(WholeFile::WriteFailure& error, int64_t size);

  QString mPath;
  const PriceBatchRows& mAll;
  EventPace* mPace;
  QFile mFile;                   // opened on its handle: it knows no name
  bool mCreated = false;         // by Open: its name is new in the folder
  int64_t mSize = 0;             // whole records stored
  uint32_t mLastDate = 0;        // of the last stored record
  bool mAmongStored = false;     // a row at or before mLastDate: the rows are merged
  GatheredRows mRows;            // in the order given
};

}  // namespace Quorvant

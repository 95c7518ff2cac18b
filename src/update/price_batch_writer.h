#pragma once
// Writes the rows of a price batch reply into the securities' price files. Each row
// [securityid, date, open, high, low, close, volume] becomes one PriceRecord: a date later
// than every stored one is appended, an earlier one inserted, a stored date replaced, so
// a file stays in date order with one record per date.
//
// The rows are read in the reply's order, up to a cancel or a file that cannot be opened:
// each run of rows of one security opens (or makes) its file at the security's first run
// and steps the progress once. The rows read are then written, each security's rows of
// all its runs together, once, in the order of the securities' first rows: rows all later
// than the stored ones are appended in one write, the file never read whole, and a failed
// append cuts the file back to its old records; with any row at or before the last stored
// day the file is read once, the rows merged in and the whole file swapped in atomically.
// A file that holds records past its security's last date (the one the batch asked with,
// else the catalogue's) is not trusted: an earlier batch's sync failed, or it was stopped
// before its end, and those records may be in no more than the page cache. Its rows are
// merged and the whole file swapped in and synced, even when the bytes are the same.
// Either way a failure leaves the old file and its last date as they were, and a kill
// leaves at most a trailing fragment after the old records, which the next write cuts. A
// write that would take the file past the price reader's bound (WholeFile::kPriceFileBound)
// fails before anything is touched.
//
// A security's last date moves to the greatest date written for it, one date for each
// security whatever its runs; the dates of one call are stored together in one
// transaction, on every way out of the call (its end, a cancel, a failure), and only once
// what they cover is on the disk: the files appended to are synced all at once, each
// once, then the data folder, which holds the names of the files created and merged. A
// file that cannot be synced keeps its security's last date, so that a later update
// fetches its rows again (and writes the file anew), and fails the call. A new or
// appended file is its owner's alone (0600), as a merged one is.
//
// Window-free: the update window gives it the cancel test, a step of its progress bar
// per run of rows and a last one at the end, and a call that lets pending events run every
// 100 rows, while the gathered rows are written, and while the syncs, which run off its
// thread, go on.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "net/api_reply.h"
#include "update/price_batch_rows.h"
#include "update/writer_result.h"

namespace Quorvant {

class DataDriver;

class PriceBatchWriter {
 public:
  struct Hooks {
    // tested before every row kept, and once more before the rows not kept at the end
    std::function<bool()> cancelled;
    std::function<void()> securityWritten;  // once per run of rows of one security, as it ends
    // after rows 0, 100, 200, ...: after each row kept whose row number in the reply is in
    // a hundred that no row before it was in; and every few milliseconds while the rows
    // gathered are written
    std::function<void()> processEvents;
    std::function<void()> written;  // once at the end of a call that had a run
  };

  explicit PriceBatchWriter(DataDriver& driver, Hooks hooks = {});

  // The security ids of a batch request ([{"securityid", "lastdate"}]).
  static std::unordered_set<int64_t> BatchIds(const Halvorsk::Json& batch);
  // The last dates the batch request asked with, by security id (those it gives).
  static std::unordered_map<int64_t, int64_t> BatchLastDates(const Halvorsk::Json& batch);

  // Writes the rows of securities in `allowed` (every security when absent); rows of other
  // securities are skipped. Rows that cannot be read (an id that is not a positive
  // integer, not exactly seven values, a value that is no number, a date that is no
  // calendar day) write nothing and are counted in rowsLeftOut; rows dated later than
  // tomorrow by the computer's clock write nothing either and are counted apart, in
  // rowsAfterTomorrow. Prices are stored as given, zero and below zero too. A row left out
  // moves no last date. A row with a price that is a number but not a finite one fails
  // the call before anything is written. A file that cannot be opened ends the call with
  // the error, the rows before it written; one that cannot be read or written ends the
  // writing with the error, the securities written before it staying written.
  // askedLastDates: the last dates the batch asked with (BatchLastDates), against which a
  // file is trusted; the catalogue's for a security it does not give.
  WriterResult Write(const Halvorsk::Json& rows,
                     const std::optional<std::unordered_set<int64_t>>& allowed = std::nullopt,
                     const std::unordered_map<int64_t, int64_t>& askedLastDates = {});
  // The same for rows read as the reply was parsed, of the securities they were read for.
  WriterResult Write(const PriceBatchRows& rows, const std::unordered_map<int64_t, int64_t>& askedLastDates = {});

 private:
  DataDriver& mDriver;
  Hooks mHooks;
};

}  // namespace Quorvant

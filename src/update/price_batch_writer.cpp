#include "update/price_batch_writer.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/settings.h"
#include "store/data_driver.h"
#include "store/whole_file.h"
#include "update/event_pace.h"
#include "update/price_file_cursor.h"
#include "update/price_row.h"

namespace Quorvant {
namespace {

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
    result = WriterResult::Failed(failures.front());
}

using GatheredRows = PriceFileCursor::GatheredRows;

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
  bool Begin(int64_t id, const QString& path, const PriceBatchRows& all, WholeFile::WriteFailure& error) {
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

}  // namespace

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
  WholeFile::WriteFailure error;
  bool cancelled = false;
  std::optional<WriterResult> failed;
  // Last dates of the securities whose files were written, moved together at the end.
  std::vector<std::pair<int64_t, int64_t>> lastDates;
  // The appended files, and the folder of those created and merged, synced before the last
  // dates move past their rows.
  WholeFile::SyncsAtEnd syncs;
  auto letEventsRun = [this] {
    if (!mHooks.processEvents) return;
    const WholeFile::SyncsAtEnd::Suspended suspended;  // a handler's saves are synced as its own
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
  EventPace pace(letEventsRun);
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

// A price file's bytes as each of its readers takes them: read whole and as a tail, the
// tally and the bars visited, the loads of a security (whole, which cleans the file of
// repeats, and of its last bars), the day, week and month counts and the weekly and
// monthly series, and the update's read of the last stored date as it places rows after
// the stored records or among them. Each must give what the load's rules, written out
// again here, give for the records, or the run stops.
#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/api_reply.h"
#include "platform/clock.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "support/base/walked_back.h"
#include "update/price_batch_writer.h"

namespace {

using Quorvant::PriceBarTally;
using Quorvant::PriceRecord;
using Quorvant::PriceRecordSize;

void Check(bool holds) {
  if (!holds) std::abort();
}

QByteArray Encoded(const std::vector<PriceRecord>& records) {
  QByteArray bytes(static_cast<qsizetype>(records.size()) * PriceRecordSize, Qt::Uninitialized);
  for (size_t i = 0; i < records.size(); ++i) Quorvant::EncodePriceRecord(records[i], bytes.data() + i * PriceRecordSize);
  return bytes;
}

std::vector<PriceRecord> Records(const QByteArray& bytes) {
  std::vector<PriceRecord> records;
  for (qsizetype at = 0; at + PriceRecordSize <= bytes.size(); at += PriceRecordSize)
    records.push_back(Quorvant::DecodePriceRecord(bytes.constData() + at));
  return records;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The load's rules: a record dated like the bar before it (date 0 before the first) is a
// repeat, one with a price that is no finite number is damaged, any other is a bar.
struct Expected {
  PriceBarTally tally;
  std::vector<PriceRecord> bars;
};

Expected ByTheRules(const std::vector<PriceRecord>& records) {
  Expected e;
  uint32_t previous = 0;
  for (const PriceRecord& r : records) {
    if (r.date == previous) {
      ++e.tally.repeats;
    } else if (!std::isfinite(r.open) || !std::isfinite(r.high) || !std::isfinite(r.low) || !std::isfinite(r.close)) {
      ++e.tally.damaged;
    } else {
      previous = r.date;
      e.bars.push_back(r);
    }
  }
  e.tally.bars = static_cast<int64_t>(e.bars.size());
  return e;
}

// The weekday of a packed date, 1 = Sunday to 7 = Saturday, a month or a day out of range
// rolled over as a calendar rolls it (month 13 is January of the next year, month 0
// December of the year before, day 0 the last day of the month before): Zeller's rule for
// the first of the month, then the days from it.
int64_t Weekday(int64_t date) {
  int64_t year = date / 10000;
  int64_t month = (date / 100) % 100 - 1;  // from 0
  const int64_t day = date % 100;
  year += month / 12;
  month %= 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  // The calendar repeats every 400 years: a year of the same place in a positive cycle.
  year = year % 400 + 400;
  // Zeller counts January and February as months 13 and 14 of the year before.
  int64_t m = month + 1;
  if (m < 3) {
    m += 12;
    --year;
  }
  const int64_t k = year % 100, j = year / 100;
  const int64_t first = (1 + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 = Saturday
  return ((first + 6 + day - 1) % 7 + 7) % 7 + 1;
}

// The bars that the weekly or the monthly series makes of the daily bars: a week ends
// before a bar of a lower weekday than the bar before it, a month before a bar of another
// month number (the year not compared). Each period's bar is dated by its last daily bar
// and, as the series adds them, counts only when it is dated after every bar made before
// it (one of the same date replaces that bar).
int64_t PeriodBars(const std::vector<PriceRecord>& bars, bool weeks) {
  int64_t made = 0;
  uint32_t newest = 0;
  const auto make = [&](uint32_t date) {
    if (made > 0 && date <= newest) return;
    ++made;
    newest = date;
  };
  for (size_t i = 1; i < bars.size(); ++i) {
    const int64_t date = bars[i].date, before = bars[i - 1].date;
    if (weeks ? Weekday(date) < Weekday(before) : (date / 100) % 100 != (before / 100) % 100) make(bars[i - 1].date);
  }
  if (!bars.empty()) make(bars.back().date);
  return made;
}

bool SameTally(const PriceBarTally& a, const PriceBarTally& b) {
  return a.bars == b.bars && a.repeats == b.repeats && a.damaged == b.damaged;
}

// The series of a load hold the bars, in order.
bool Holds(const Quorvant::Security& s, const std::vector<PriceRecord>& bars) {
  const size_t n = bars.size();
  if (s.Date.size() != n || s.Open.size() != n || s.High.size() != n || s.Low.size() != n || s.Close.size() != n ||
      s.Volume.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const PriceRecord& b = bars[i];
    if (s.Date[i] != b.date || !SameBits(s.Open[i], b.open) || !SameBits(s.High[i], b.high) ||
        !SameBits(s.Low[i], b.low) || !SameBits(s.Close[i], b.close) ||
        !SameBits(s.Volume[i], static_cast<double>(b.volume)))
      return false;
  }
  return true;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  Check(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

PriceRecord RowRecord(uint32_t date, double close) { return {date, 1.5, 2, 1, close, 100}; }

// The update's rule for a row's date: a calendar day (year from 1) no later than tomorrow.
QDate RowDay(uint32_t date) {
  const int year = static_cast<int>(date / 10000);
  const QDate day = year >= 1 ? QDate(year, static_cast<int>(date / 100 % 100), static_cast<int>(date % 100)) : QDate();
  return day.isValid() && day <= Platform::Clock::Today().addDays(1) ? day : QDate();
}

uint32_t Packed(const QDate& day) { return static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()); }

// The day after a stored date, where that date is a day the update takes; else the next number.
uint32_t After(uint32_t date) {
  const QDate day = RowDay(date);
  return day.isValid() ? Packed(day.addDays(1)) : date + 1;
}

// The update's rows written over the stored bytes: those of days it takes are placed as a
// walk back places them, or, where they changed nothing among the stored ones, the bytes
// stay as they were; the others are left out and counted.
void Update(Quorvant::DataDriver& driver, const QByteArray& bytes, const std::vector<PriceRecord>& rows) {
  const QString path = driver.PriceFilePath(1);
  Fuzz::Put(path, bytes);
  Check(driver.SetLastDate(1, 0));
  Halvorsk::Json json = Halvorsk::Json::array();
  std::vector<PriceRecord> taken;
  for (const PriceRecord& r : rows) {
    json.push_back(Halvorsk::Json::array({1, r.date, r.open, r.high, r.low, r.close, r.volume}));
    if (RowDay(r.date).isValid()) taken.push_back(r);
  }
  const Quorvant::WriterResult result = Quorvant::PriceBatchWriter(driver).Write(json);
  Check(result.ok && result.rowsLeftOut + result.rowsAfterTomorrow == std::ssize(rows) - std::ssize(taken));
  const std::vector<PriceRecord> stored = Records(bytes);
  const QByteArray placed = Encoded(TestSupport::WalkedBack(stored, taken));
  const bool among = !stored.empty() && std::any_of(taken.begin(), taken.end(), [&](const PriceRecord& r) {
    return r.date <= stored.back().date;
  });
  const QByteArray after = FileBytes(path);
  if (taken.empty()) Check(after == bytes);
  else Check(after == placed || (among && placed == Encoded(stored) && after == bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Quorvant;
  Fuzz::Home();
  static DataDriver driver;
  static const bool listed = [] {
    driver.BeginTransaction();
    driver.AddExchange(1, QStringLiteral("X"), QStringLiteral("X"));
    driver.AddSecurity(1, 1, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("X:A"));
    return driver.Commit();
  }();
  (void)listed;
  const PriceFolder& prices = driver.Prices();
  const QString path = driver.PriceFilePath(1);
  const QByteArray bytes = Fuzz::Bytes(data, size);
  const int64_t count = bytes.size() / PriceRecordSize;
  const QByteArray whole = bytes.left(count * PriceRecordSize);
  const std::vector<PriceRecord> records = Records(bytes);
  const Expected expected = ByTheRules(records);

  // The bytes in memory.
  std::vector<PriceRecord> visited;
  const PriceBarTally tally = ForEachPriceBar(bytes, [&visited](const PriceRecord& r) { visited.push_back(r); });
  Check(SameTally(tally, expected.tally) && Encoded(visited) == Encoded(expected.bars));
  Check(SameTally(TallyPriceBars(bytes), expected.tally));

  // The file: read whole, tallied, counted by days, weeks and months.
  Fuzz::Put(path, bytes);
  bool exists = false, all = false;
  Check(ReadPriceBytes(path, 0, &exists, &all) == whole && exists && all);
  Check(SameTally(TallyPriceFile(path), expected.tally));
  Check(prices.DailyBarCount(1) == expected.tally.bars);
  const WholeSeriesBars counts = prices.WholeSeriesBarCounts(1, true, true);
  Check(counts.days == expected.tally.bars && counts.weeks == PeriodBars(expected.bars, true) &&
        counts.months == PeriodBars(expected.bars, false));
  const WholeSeriesBars weeksAlone = prices.WholeSeriesBarCounts(1, true, false);
  const WholeSeriesBars monthsAlone = prices.WholeSeriesBarCounts(1, false, true);
  Check(weeksAlone.days == counts.days && weeksAlone.weeks == counts.weeks && weeksAlone.months == 0);
  Check(monthsAlone.days == counts.days && monthsAlone.weeks == 0 && monthsAlone.months == counts.months);

  // Tails of one record, of some chosen by the input's size, and of more than there are.
  for (const int64_t tail : {int64_t(1), 1 + static_cast<int64_t>(size) % (count + 1), count, count + 1}) {
    if (tail <= 0) continue;
    const int64_t taken = std::min(tail, count);
    const QByteArray last = ReadPriceBytes(path, tail, nullptr, &all);
    Check(last == whole.right(taken * PriceRecordSize) && all == (taken == count));
    const Expected bars = ByTheRules(Records(last));
    int64_t wholeBars = 0;
    const SecurityPtr loaded = prices.GetSecurityPrices(1, true, tail, &wholeBars);
    Check(loaded && Holds(*loaded, bars.bars) && wholeBars == (all ? bars.tally.bars : -1));
  }
  Check(FileBytes(path) == bytes);

  // The whole load, with the derived series; it leaves the file cleaned of its repeats when
  // it has no damaged record, and as it was otherwise.
  int64_t wholeBars = 0;
  const SecurityPtr loaded = prices.GetSecurityPrices(1, false, 0, &wholeBars);
  Check(loaded && Holds(*loaded, expected.bars) && wholeBars == expected.tally.bars);
  // The weekly and monthly series the chart shows hold the bars counted.
  Check(static_cast<int64_t>(loaded->WeekData()->Date.size()) == counts.weeks &&
        static_cast<int64_t>(loaded->MonthData()->Date.size()) == counts.months);
  const bool cleaned = expected.tally.repeats > 0 && expected.tally.damaged == 0;
  Check(FileBytes(path) == (cleaned ? Encoded(expected.bars) : bytes));

  // The update's rows: after the last stored record (two of one date, the later kept), and
  // at the first and a middle stored record's dates (at least 1, the least date a row has).
  const uint32_t lastDate = records.empty() ? 0 : records.back().date;
  if (lastDate < UINT32_MAX) Update(driver, bytes, {RowRecord(After(lastDate), 1), RowRecord(After(lastDate), 2)});
  if (!records.empty()) {
    const uint32_t first = std::max<uint32_t>(1, records.front().date);
    const uint32_t middle = std::max<uint32_t>(1, records[records.size() / 2].date);
    Update(driver, bytes, {RowRecord(middle, 3), RowRecord(first, 4)});
  }
  return 0;
}

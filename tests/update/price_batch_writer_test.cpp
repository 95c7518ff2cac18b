#include <sys/stat.h>

#include <QDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>

#include "store/json_read.h"
#include "store/whole_file.h"
#include "support/base/file_size_limit.h"
#include "support/base/special_entries.h"
#include "support/base/walked_back.h"
#include "update/day_cases.h"
#include "update/price_batch_writer.h"
#include "update/price_row.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::PriceBatchWriter;
using Quorvant::PriceRecord;

PriceRecord Rec(uint32_t date, double close) { return {date, close, close + 1, close - 1, close, 10}; }

Json Row(int64_t id, int64_t date, double close) {
  return Json::array({id, date, close, close + 1, close - 1, close, 10});
}

ino_t Inode(const QString& path) {
  struct stat st {};
  return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PriceBatchWriterTest : public StoreFixture {
 protected:
  QString Path(int64_t id) { return Driver().PriceFilePath(id); }
  std::vector<uint32_t> Dates(int64_t id) {
    std::vector<uint32_t> dates;
    for (const auto& r : ReadRecords(Path(id))) dates.push_back(r.date);
    return dates;
  }
  void AddSecurity(int64_t id) { ASSERT_TRUE(Driver().AddSecurity(id, 1, "S", "S", "S.X")); }
};

TEST_F(PriceBatchWriterTest, OneRowIntoANewFileIsExactlyOneRecord) {
  PriceBatchWriter writer(Driver());
  ASSERT_TRUE(writer.Write(Json::parse("[[123, 20240115, 1.5, 2.0, 1.0, 1.75, 1000]]")).ok);
  QFile file(Path(123));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QByteArray expected(44, '\0');
  char* out = expected.data();
  qToLittleEndian<uint32_t>(20240115, out);
  const double prices[] = {1.5, 2.0, 1.0, 1.75};
  for (int i = 0; i < 4; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &prices[i], 8);
    qToLittleEndian(bits, out + 4 + 8 * i);
  }
  qToLittleEndian<uint64_t>(1000, out + 36);
  EXPECT_EQ(bytes, expected);
}

TEST_F(PriceBatchWriterTest, RowsArePlacedInDateOrderOnePerDate) {
  AddSecurity(5);
  WriteRecords(Path(5), {Rec(20240102, 1), Rec(20240104, 2)});
  PriceBatchWriter writer(Driver());
  ASSERT_TRUE(writer.Write(Json::array({Row(5, 20240104, 9), Row(5, 20240103, 8),
                                        Row(5, 20240101, 7)}))
                  .ok);
  const auto records = ReadRecords(Path(5));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(SameRecord(records[0], Rec(20240101, 7)));
  EXPECT_TRUE(SameRecord(records[1], Rec(20240102, 1)));
  EXPECT_TRUE(SameRecord(records[2], Rec(20240103, 8)));
  EXPECT_TRUE(SameRecord(records[3], Rec(20240104, 9)));
  EXPECT_EQ(LastDate(5), 20240104);
}

TEST_F(PriceBatchWriterTest, LastDateMovesToTheGreatestDateOfTheRunAndNeverBack) {
  AddSecurity(5);
  AddSecurity(6);
  ASSERT_TRUE(Driver().UpdateLastDate(6, 20240301));
  int steps = 0;
  PriceBatchWriter writer(Driver(), {nullptr, [&] { ++steps; }, nullptr, nullptr});
  ASSERT_TRUE(writer.Write(Json::array({Row(5, 20240110, 1), Row(5, 20240108, 1),
                                        Row(6, 20240105, 1), Row(5, 20240111, 1)}))
                  .ok);
  EXPECT_EQ(LastDate(5), 20240111);
  EXPECT_EQ(LastDate(6), 20240301);
  EXPECT_EQ(steps, 3);  // one per run: 5, 6, 5 again
  EXPECT_EQ(Dates(5), (std::vector<uint32_t>{20240108, 20240110, 20240111}));
}

// Rows of securities that the batch did not ask for, and ids that are no positive integer,
// name no file.
TEST_F(PriceBatchWriterTest, OnlySecuritiesOfTheBatchAreWritten) {
  PriceBatchWriter writer(Driver());
  const auto allowed = PriceBatchWriter::BatchIds(
      Json::parse(R"([{"securityid":5,"lastdate":0},{"securityid":6,"lastdate":0}])"));
  Json rows = Json::array({Row(5, 20240101, 1), Row(9, 20240101, 1),
                           Json::array({"../x", 20240101, 1, 1, 1, 1, 1}),
                           Json::array({-3, 20240101, 1, 1, 1, 1, 1}),
                           Json::array({2.5, 20240101, 1, 1, 1, 1, 1}), Row(6, 20240101, 1)});
  ASSERT_TRUE(writer.Write(rows, allowed).ok);
  QStringList files = Driver().DataFolder().entryList({"*.dat"}, QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"5.dat", "6.dat"}));
}

TEST_F(PriceBatchWriterTest, RowsOfAnotherLengthAreSkippedButOpenTheirFile) {
  AddSecurity(5);
  int steps = 0;
  PriceBatchWriter writer(Driver(), {nullptr, [&] { ++steps; }, nullptr, nullptr});
  ASSERT_TRUE(writer.Write(Json::array({Json::array({5, 20240101, 1, 1, 1, 1}),
                                        Json::array({5, 20240102, 1, 1, 1, 1, 1, 1})}))
                  .ok);
  EXPECT_TRUE(QFile::exists(Path(5)));
  EXPECT_TRUE(Dates(5).empty());
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(LastDate(5), 0);
}

TEST_F(PriceBatchWriterTest, EventsRunAfterEveryHundredthRowAndACancelStopsBeforeTheNext) {
  AddSecurity(5);
  Json rows = Json::array();
  for (int i = 0; i < 250; ++i) rows.push_back(Row(5, Day(i), 1));
  int events = 0;
  bool cancel = false, written = false;  // events while the file, written, is synced are no row's
  PriceBatchWriter writer(Driver(), {[&] { return cancel; }, [&] { written = true; }, [&] {
                                       if (!written && ++events == 2) cancel = true;  // after row 101
                                     },
                                     nullptr});
  const Quorvant::WriterResult result = writer.Write(rows);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Dates(5).size(), 101u);
  EXPECT_EQ(LastDate(5), Day(100));

  events = 0;
  cancel = written = false;
  PriceBatchWriter all(Driver(), {nullptr, [&] { written = true; }, [&] { events += written ? 0 : 1; }, nullptr});
  EXPECT_TRUE(all.Write(rows).ok);
  EXPECT_EQ(events, 3);
}

TEST_F(PriceBatchWriterTest, ATrailingFragmentIsCutBeforeAppending) {
  AddSecurity(5);
  WriteRecords(Path(5), {Rec(20240102, 1)});
  {
    QFile file(Path(5));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("xyz");
  }
  PriceBatchWriter writer(Driver());
  ASSERT_TRUE(writer.Write(Json::array({Row(5, 20240103, 2)})).ok);
  EXPECT_EQ(QFileInfo(Path(5)).size(), 88);
  EXPECT_EQ(Dates(5), (std::vector<uint32_t>{20240102, 20240103}));
}

TEST_F(PriceBatchWriterTest, AFileThatCannotBeOpenedFailsTheCall) {
  AddSecurity(5);
  ASSERT_TRUE(QDir().mkpath(Path(5)));  // a folder where the file should be
  PriceBatchWriter writer(Driver());
  const Quorvant::WriterResult result = writer.Write(Json::array({Row(5, 20240103, 2)}));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.startsWith("Cannot write ")) << result.error.toStdString();
  EXPECT_EQ(LastDate(5), 0);
}

// Rows for a price file that is a pipe or a device (or a link to one) are never written
// into it, where they would block or vanish: the call fails and says why.
TEST_F(PriceBatchWriterTest, APriceFileThatIsNoRegularFileFailsTheCall) {
  const struct {
    const char* name;
    std::function<bool(const QString&)> make;
  } cases[] = {
      {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
      {"a link to a device",
       [](const QString& path) {
         const QString device = TestSupport::DeviceToLinkTo(qEnvironmentVariable("XDG_DATA_HOME"));
         return !device.isEmpty() && QFile::link(device, path);
       }},
  };
  AddSecurity(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path(5));
    ASSERT_TRUE(c.make(Path(5)));
    PriceBatchWriter writer(Driver());
    const Quorvant::WriterResult result = writer.Write(Json::array({Row(5, 20240103, 2)}));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.endsWith(Quorvant::WholeFile::NotRegularReason())) << result.error.toStdString();
    EXPECT_EQ(LastDate(5), 0);
  }
  EXPECT_TRUE(QFileInfo(Path(5)).isSymLink()) << "left as it is";
}

// An insert among the stored records that cannot be written whole leaves the old file and
// the last date as they were, and says why.
TEST_F(PriceBatchWriterTest, AFailedInsertKeepsTheOldFileAndLastDate) {
  AddSecurity(5);
  WriteRecords(Path(5), {Rec(20240102, 1), Rec(20240104, 2)});
  ASSERT_TRUE(Driver().UpdateLastDate(5, 20240104));
  const QByteArray before = Bytes(Path(5));
  Quorvant::WriterResult result;
  {
    TestSupport::FileSizeLimit limit(100);  // room for two records, not for four
    PriceBatchWriter writer(Driver());
    result = writer.Write(Json::array({Row(5, 20240105, 5), Row(5, 20240103, 3), Row(5, 20240106, 6)}));
  }
  EXPECT_FALSE(result.ok);
  const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
  EXPECT_TRUE(result.error.startsWith("Cannot write " + Path(5) + ": ")) << result.error.toStdString();
  EXPECT_TRUE(result.error.endsWith(reason)) << result.error.toStdString();
  EXPECT_EQ(Bytes(Path(5)), before) << "the old file as it was";
  EXPECT_EQ(LastDate(5), 20240104);
  EXPECT_TRUE(Driver().DataFolder().entryList({"5.dat.*"}, QDir::Files | QDir::Hidden).isEmpty())
      << "no temporary file is left";

  // An append cut short says why too, leaves no part of a record and moves no last date.
  {
    TestSupport::FileSizeLimit limit(100);
    PriceBatchWriter writer(Driver());
    result = writer.Write(Json::array({Row(5, 20240105, 5), Row(5, 20240106, 6)}));
  }
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.endsWith(reason)) << result.error.toStdString();
  EXPECT_EQ(Bytes(Path(5)), before) << "cut back to its old length";
  EXPECT_EQ(LastDate(5), 20240104);

  // Without the limit the same rows go in, the file swapped in whole.
  const ino_t inode = Inode(Path(5));
  PriceBatchWriter writer(Driver());
  ASSERT_TRUE(writer.Write(Json::array({Row(5, 20240105, 5), Row(5, 20240103, 3), Row(5, 20240106, 6)})).ok);
  EXPECT_EQ(Dates(5), (std::vector<uint32_t>{20240102, 20240103, 20240104, 20240105, 20240106}));
  EXPECT_NE(Inode(Path(5)), inode);
  EXPECT_EQ(LastDate(5), 20240106);
}

// Rows that only repeat what is stored, up to the security's last date, are placed by halves
// and leave the file as it was; a file out of date order, as earlier builds could leave
// one, is walked as before.
TEST_F(PriceBatchWriterTest, RowsAmongStoredRecordsFindTheirPlace) {
  AddSecurity(5);
  std::vector<PriceRecord> stored;
  Json rows = Json::array();
  for (int i = 0; i < 300; ++i) {
    stored.push_back(Rec(Day(i), i));
    rows.push_back(Row(5, Day(i), i));
  }
  WriteRecords(Path(5), stored);
  ASSERT_TRUE(Driver().SetLastDate(5, Day(299)));
  const ino_t inode = Inode(Path(5));
  PriceBatchWriter writer(Driver());
  ASSERT_TRUE(writer.Write(rows).ok);
  EXPECT_EQ(Inode(Path(5)), inode) << "nothing changed, nothing written";
  EXPECT_EQ(ReadRecords(Path(5)).size(), 300u);
  EXPECT_EQ(LastDate(5), Day(299));

  struct Case {
    const char* name;
    std::vector<PriceRecord> stored;
    Json rows;
    std::vector<uint32_t> dates;
    std::vector<double> closes;
  } cases[] = {
      {"in order", {Rec(Day(1), 1), Rec(Day(3), 3), Rec(Day(5), 5)},
       Json::array({Row(5, Day(3), 30), Row(5, Day(4), 4), Row(5, Day(2), 2)}),
       {Day(1), Day(2), Day(3), Day(4), Day(5)}, {1, 2, 30, 4, 5}},
      {"out of order", {Rec(Day(3), 3), Rec(Day(1), 1), Rec(Day(5), 5)},
       Json::array({Row(5, Day(1), 10), Row(5, Day(2), 2)}), {Day(3), Day(1), Day(2), Day(5)}, {3, 10, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecords(Path(5), c.stored);
    ASSERT_TRUE(writer.Write(c.rows).ok);
    std::vector<double> closes;
    for (const auto& r : ReadRecords(Path(5))) closes.push_back(r.close);
    EXPECT_EQ(Dates(5), c.dates);
    EXPECT_EQ(closes, c.closes);
  }
}

// Whatever the order of a security's rows, a write that fails leaves the old file: an
// append that fits but is followed by a row among the stored ones goes into the same
// swap, and an append cut short is taken back.
TEST_F(PriceBatchWriterTest, AFailedWriteLeavesTheOldFileWhateverTheRowOrder) {
  AddSecurity(5);
  struct Case {
    const char* name;
    rlim_t limit;
    std::vector<int64_t> dates;
  } cases[] = {
      {"newest first, the swap too big", 150, {20240106, 20240103}},
      {"appends cut within a record", 100, {20240105, 20240106}},
      {"appends cut at a record's end", 132, {20240105, 20240106}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecords(Path(5), {Rec(20240102, 1), Rec(20240104, 2)});
    ASSERT_TRUE(Driver().SetLastDate(5, 20240104));
    const QByteArray before = Bytes(Path(5));
    Json rows = Json::array();
    for (int64_t date : c.dates) rows.push_back(Row(5, date, 7));
    Quorvant::WriterResult result;
    {
      TestSupport::FileSizeLimit limit(c.limit);
      result = PriceBatchWriter(Driver()).Write(rows);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Cannot write " + Path(5) + ": ")) << result.error.toStdString();
    EXPECT_EQ(Bytes(Path(5)), before);
    EXPECT_EQ(LastDate(5), 20240104);
  }
}

// The merge gives what a walk back from the end of the file gives for each row in the
// order given, on any file: in date order, out of it, with repeated dates.
TEST_F(PriceBatchWriterTest, TheMergeMatchesAWalkBackOnAnyFile) {
  AddSecurity(5);
  uint32_t seed = 7;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<PriceRecord> stored;
    uint32_t date = 10;
    const uint32_t storedCount = 1 + next(12);
    for (uint32_t i = 0; i < storedCount; ++i) {
      // Mostly rising, now and then the same date again or an earlier one.
      const uint32_t kind = next(6);
      date = kind == 0 ? date : kind == 1 ? date - std::min(date - 1, next(8)) : date + 1 + next(3);
      stored.push_back(Rec(Day(date), i));
    }
    std::vector<PriceRecord> rows;
    Json json = Json::array();
    const uint32_t rowCount = 1 + next(8);
    for (uint32_t i = 0; i < rowCount; ++i) {
      rows.push_back(Rec(Day(1 + next(date + 5)), 100 + i));
      json.push_back(Row(5, rows.back().date, rows.back().close));
    }
    WriteRecords(Path(5), stored);
    ASSERT_TRUE(PriceBatchWriter(Driver()).Write(json).ok);
    const std::vector<PriceRecord> expected = TestSupport::WalkedBack(stored, rows);
    const std::vector<PriceRecord> written = ReadRecords(Path(5));
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < written.size(); ++i) EXPECT_TRUE(SameRecord(written[i], expected[i])) << i;
  }
}

// No write puts down a price file past its reader's bound: an append or a merge that would
// is refused before anything is touched, told as any failed write of the file is, the
// file as it was, a trailing fragment too. The stored files are sparse: records of zeros
// up to a last real one.
TEST_F(PriceBatchWriterTest, NoWriteTakesThePriceFilePastItsReadersBound) {
  using Quorvant::WholeFile::kPriceFileBound;
  constexpr int64_t kMost = kPriceFileBound / Quorvant::PriceRecordSize;  // whole records within it
  constexpr uint32_t kLast = 20240110;
  AddSecurity(5);
  struct Case {
    const char* name;
    int64_t stored;          // records, the last dated kLast
    QByteArray fragment;     // after them
    std::vector<uint32_t> dates;
    int64_t size;                  // of the file the write makes, or would make
    std::vector<PriceRecord> tail;  // the last records written; none: refused
    double close = 7;               // of the rows
  } cases[] = {
      {"an append ending at the last whole record within it", kMost - 2, {}, {kLast + 2, kLast + 1}, kMost * 44,
       {Rec(kLast, 3), Rec(kLast + 1, 7), Rec(kLast + 2, 7)}},
      {"an append a record past it", kMost - 2, {}, {kLast + 1, kLast + 2, kLast + 3}, (kMost + 1) * 44, {}},
      {"an append past it over a fragment", kMost - 1, "xyz", {kLast + 1, kLast + 2}, (kMost + 1) * 44, {}},
      {"a merge ending at the last whole record within it", kMost - 1, {}, {kLast - 1}, kMost * 44,
       {PriceRecord{}, Rec(kLast - 1, 7), Rec(kLast, 3)}},
      {"a merge past it", kMost, {}, {kLast - 1}, (kMost + 1) * 44, {}},
      {"a merge into a file already past it", kMost + 1, {}, {kLast}, (kMost + 1) * 44, {}},
      // Refused before it is read, though the merge would leave the file as it is.
      {"a merge that changes nothing, into a file already past it", kMost + 1, {}, {kLast}, (kMost + 1) * 44, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path(5));
    {
      QFile file(Path(5));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize((c.stored - 1) * 44));
      ASSERT_TRUE(file.seek((c.stored - 1) * 44));
      char last[44];
      Quorvant::EncodePriceRecord(Rec(kLast, 3), last);
      ASSERT_EQ(file.write(last, 44), 44);
      ASSERT_EQ(file.write(c.fragment), c.fragment.size());
    }
    ASSERT_TRUE(Driver().SetLastDate(5, kLast));
    const QByteArray before = Bytes(Path(5));
    Json rows = Json::array();
    for (const uint32_t date : c.dates) rows.push_back(Row(5, date, c.close));
    const Quorvant::WriterResult result = PriceBatchWriter(Driver()).Write(rows);
    if (!c.tail.empty()) {
      EXPECT_TRUE(result.ok) << result.error.toStdString();
      const std::vector<PriceRecord> records = ReadRecords(Path(5));
      ASSERT_EQ(static_cast<int64_t>(records.size()) * 44, c.size);
      for (size_t i = 0; i < c.tail.size(); ++i)
        EXPECT_TRUE(SameRecord(records[records.size() - c.tail.size() + i], c.tail[i])) << i;
      EXPECT_EQ(LastDate(5), c.tail.back().date);
      continue;
    }
    EXPECT_FALSE(result.ok);
    const QString told = "Cannot write " + Path(5) + ": " + Quorvant::WholeFile::TooLargeWriteReason(c.size, kPriceFileBound);
    EXPECT_EQ(result.error.toStdString(), told.toStdString());
    EXPECT_TRUE(Bytes(Path(5)) == before) << "the file as it was";
    EXPECT_EQ(LastDate(5), kLast);
  }
  QFile::remove(Path(5));
}

// Rows that cannot be read write nothing and are counted; the rest go in.
TEST_F(PriceBatchWriterTest, RowsThatCannotBeReadAreCounted) {
  AddSecurity(5);
  const Json rows = Json::parse(R"([
    [5, 20240101, 1, 2, 0.5, 1.5, 10],
    [5, 20240102, "NaN", 2, 0.5, 1.5, 10],
    [5, 20240103, 1, null, 0.5, 1.5, 10],
    [5, 20240104, 1, 2, 0.5, 1.5, "many"],
    [5, "20240105", 1, 2, 0.5, 1.5, 10],
    [5, 20240106, 1, 2, 0.5, 1.5],
    ["5", 20240107, 1, 2, 0.5, 1.5, 10],
    null,
    [9, 20240108, 1, 2, 0.5, 1.5, 10],
    [5, 20240109, 1, 2, 0.5, 1.5, 10]
  ])");
  const auto allowed = PriceBatchWriter::BatchIds(Json::parse(R"([{"securityid":5,"lastdate":0}])"));
  const Quorvant::WriterResult result = PriceBatchWriter(Driver()).Write(rows, allowed);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.rowsLeftOut, 7) << "a security the batch did not ask for is no unreadable row";
  EXPECT_EQ(Dates(5), (std::vector<uint32_t>{20240101, 20240109}));
  EXPECT_EQ(PriceBatchWriter(Driver()).Write(Json::array({Row(5, 20240110, 1)})).rowsLeftOut, 0);
}

// A row is stored only when its date is a calendar day no later than tomorrow, its prices
// as sent; the others are left out and counted (those past tomorrow apart), and move no
// last date, also where they are the latest of the reply.
TEST_F(PriceBatchWriterTest, OnlyRowsOfCalendarDaysUpToTomorrowAreStored) {
  const FixedClock clock;
  AddSecurity(5);
  for (const DayCase& c : DayCases()) {
    SCOPED_TRACE(c.name);
    WriteRecords(Path(5), {Rec(20240102, 1)});
    ASSERT_TRUE(Driver().SetLastDate(5, 20240102));
    const Json rows = Json::array({Row(5, 20240103, 2), Json::array({5, c.date, c.price, c.price, c.price, c.price, 7})});
    const Quorvant::WriterResult result = PriceBatchWriter(Driver()).Write(rows);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    std::vector<PriceRecord> expected = {Rec(20240102, 1), Rec(20240103, 2)};
    if (c.fate == DayFate::Stored) {
      expected.push_back({uint32_t(c.date), c.price, c.price, c.price, c.price, 7});
      std::sort(expected.begin(), expected.end(), [](const PriceRecord& a, const PriceRecord& b) { return a.date < b.date; });
    }
    const std::vector<PriceRecord> records = ReadRecords(Path(5));
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(SameRecord(records[i], expected[i])) << i;
    EXPECT_EQ(LastDate(5), c.fate == DayFate::Stored ? std::max<int64_t>(c.date, 20240103) : 20240103);
    EXPECT_EQ(result.rowsLeftOut, c.fate == DayFate::NotADay ? 1 : 0);
    EXPECT_EQ(result.rowsAfterTomorrow, c.fate == DayFate::AfterTomorrow ? 1 : 0);
  }
}

// A price that is no finite number (a reader may take 1e400 for infinity) makes the reply
// malformed: nothing of it is written, not even the good rows before it.
TEST_F(PriceBatchWriterTest, APriceThatIsNoFiniteNumberRefusesTheReply) {
  AddSecurity(4);
  AddSecurity(5);
  for (int column = 2; column <= 5; ++column) {
    for (double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
      SCOPED_TRACE(std::to_string(column) + " " + std::to_string(value));
      Json bad = Json::parse("[5,20240103,1,2,0.5,1.5,10]");
      bad[column] = value;
      PriceBatchWriter writer(Driver());
      const Quorvant::WriterResult result = writer.Write(Json::array({Row(4, 20240102, 1), bad}));
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.error, "Malformed price row 2.");
      EXPECT_FALSE(QFile::exists(Path(4)));
      EXPECT_FALSE(QFile::exists(Path(5)));
      EXPECT_EQ(LastDate(4), 0);
    }
  }
}

// The rows taken as the reply is parsed write what the same rows read as a tree write: the
// same files, last dates and result. (The reader refuses a number past a double's range, so
// such a reply is no JSON either way.)
TEST_F(PriceBatchWriterTest, RowsTakenAsParsedWriteWhatATreeWrites) {
  const std::vector<int64_t> ids = {5, 6, 9};
  for (int64_t id : ids) AddSecurity(id);
  struct Case {
    const char* name;
    std::vector<PriceRecord> stored;  // of security 5
    const char* rows;
  };
  const std::vector<Case> cases = {
      {"repeated ids", {},
       "[[5,20240102,1,2,0.5,1.5,10],[6,20240102,3,4,2.5,3.5,20],[5,20240103,1,2,0.5,1.5,10],"
       "[5,20240102,9,9,9,9,9],[6,20240101,3,4,2.5,3.5,20]]"},
      {"rows out of order", {},
       "[[5,20240105,1,2,0.5,1.5,10],[5,20240103,2,2,0.5,1.5,10],[5,20240104,3,2,0.5,1.5,10],"
       "[5,20240103,4,2,0.5,1.5,10]]"},
      {"rows before the stored ones", {Rec(20240110, 1), Rec(20240112, 2)},
       "[[5,20240101,1,2,0.5,1.5,10],[5,20240111,2,2,0.5,1.5,10],[5,20240112,3,2,0.5,1.5,10],"
       "[5,20240113,4,2,0.5,1.5,10]]"},
      {"bad rows", {Rec(20240110, 1)},
       "[[5,20240111,1,2,0.5,1.5,10],[0,20240112,1,2,0.5,1.5,10],[\"6\",20240112,1,2,0.5,1.5,10],"
       "[6,20240112,1,2],[6,20240113,\"x\",2,0.5,1.5,10],[],7,null,[5,20240114,1,2,0.5,1.5,10],"
       "[9,20240114,1,2,0.5,1.5,10]]"},
      {"a non-finite price", {Rec(20240110, 1)}, "[[5,20240111,1,2,0.5,1.5,10],[6,20240111,1e400,2,0.5,1.5,10]]"},
      {"no rows", {Rec(20240110, 1)}, "[]"},
  };
  const auto allowed = PriceBatchWriter::BatchIds(Json::parse(R"([{"securityid":5},{"securityid":6}])"));
  struct Written {
    Quorvant::WriterResult result;
    std::vector<QByteArray> files;
    std::vector<int64_t> lastDates;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto write = [&](const std::function<Quorvant::WriterResult()>& run) {
      for (int64_t id : ids) {
        QFile::remove(Path(id));
        Driver().SetLastDate(id, 0);
      }
      if (!c.stored.empty()) {
        WriteRecords(Path(5), c.stored);
        Driver().SetLastDate(5, c.stored.back().date);
      }
      Written written{run(), {}, {}};
      for (int64_t id : ids) {
        written.files.push_back(QFile::exists(Path(id)) ? Bytes(Path(id)) : QByteArray("<none>"));
        written.lastDates.push_back(LastDate(id));
      }
      return written;
    };
    const Written tree = write([&] { return PriceBatchWriter(Driver()).Write(Quorvant::JsonRead::ParseJson(c.rows), allowed); });
    const Written taken = write([&] {
      auto rows = std::make_shared<Quorvant::PriceBatchRows>(Quorvant::PriceRow::Tomorrow(), allowed);
      const Halvorsk::ApiReply reply =
          Halvorsk::ApiReply::FromBody(QByteArray("{\"success\":true,\"data\":") + c.rows + "}", rows);
      // As the window writes it: the rows when they were taken, else what "data" is.
      return reply.Rows() ? PriceBatchWriter(Driver()).Write(*rows)
                          : PriceBatchWriter(Driver()).Write(reply.Member("data"), allowed);
    });
    EXPECT_EQ(taken.result.ok, tree.result.ok);
    EXPECT_EQ(taken.result.error, tree.result.error);
    EXPECT_EQ(taken.result.rowsLeftOut, tree.result.rowsLeftOut);
    EXPECT_EQ(taken.files, tree.files);
    EXPECT_EQ(taken.lastDates, tree.lastDates);
  }
}


// The rows of a reply taken as it is parsed, for the batch of securities 5 and 6.
std::shared_ptr<Quorvant::PriceBatchRows> Taken(const QByteArray& data) {
  const auto allowed = PriceBatchWriter::BatchIds(Json::parse(R"([{"securityid":5},{"securityid":6}])"));
  auto rows = std::make_shared<Quorvant::PriceBatchRows>(Quorvant::PriceRow::Tomorrow(), allowed);
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody("{\"success\":true,\"data\":" + data + "}", rows);
  EXPECT_TRUE(reply.Rows() != nullptr);
  return rows;
}

// A row left out is counted and not kept, but where it starts a run of its security's
// rows, whose file it opens; rows of a security the batch did not ask for are neither kept
// nor counted, and do not end the run around them. Elements of any shape count as rows
// left out.
TEST_F(PriceBatchWriterTest, RowsLeftOutAreCountedAndOnlyRunStartsKept) {
  const FixedClock clock;
  AddSecurity(5);
  AddSecurity(6);
  AddSecurity(9);
  const QByteArray empties = QByteArray(",[]").repeated(1000);
  struct Case {
    const char* name;
    QByteArray data;
    std::vector<int64_t> keptIds;    // of the rows kept, in order
    std::vector<int64_t> keptIndex;  // their row numbers in the reply
    int64_t leftOut;
    int64_t afterTomorrow;
    int runs;
    QStringList files;
  };
  const char* r5 = "[5,20240102,1,2,0.5,1.5,10]";
  const char* r5b = "[5,20240103,1,2,0.5,1.5,10]";
  const std::vector<Case> cases = {
      {"numbers", "[1,1,1]", {}, {}, 3, 0, 0, {}},
      {"empty rows", "[[],[],[]]", {}, {}, 3, 0, 0, {}},
      {"one value", "[[5],[5],[5]]", {5}, {0}, 3, 0, 1, {"5.dat"}},
      {"one row of empty lists", "[[5" + empties + "]]", {5}, {0}, 1, 0, 1, {"5.dat"}},
      {"objects, texts and lists in rows",
       QByteArray("[{\"a\":[1]},\"x\",[5,[1],{},\"y\",true,null,1],") + r5 + "]", {5, 5}, {2, 3}, 3, 0, 1,
       {"5.dat"}},
      {"runs", QByteArray("[") + r5 + ",[5],[9,20240102,1,2,0.5,1.5,10],[5,29990101,1,1,1,1,1],[6]," + r5b + ",1]",
       {5, 6, 5}, {0, 4, 5}, 3, 1, 3, {"5.dat", "6.dat"}},
      {"a security not asked for within a run", QByteArray("[") + r5 + ",[9,20240102,1,2,0.5,1.5,10]," + r5b + "]",
       {5, 5}, {0, 2}, 0, 0, 1, {"5.dat"}},
      {"left out after a security not asked for", QByteArray("[") + r5 + ",[9,20240102,1,2,0.5,1.5,10],[5]]",
       {5}, {0}, 1, 0, 1, {"5.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int64_t id : {5, 6, 9}) QFile::remove(Path(id));
    const auto rows = Taken(c.data);
    std::vector<int64_t> ids, indexes;
    for (const auto& row : rows->Rows()) {
      ids.push_back(row.id);
      indexes.push_back(row.index);
    }
    EXPECT_EQ(ids, c.keptIds);
    EXPECT_EQ(indexes, c.keptIndex);
    int runs = 0;
    const Quorvant::WriterResult result = PriceBatchWriter(Driver(), {nullptr, [&] { ++runs; }, nullptr, nullptr}).Write(*rows);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.rowsLeftOut, c.leftOut);
    EXPECT_EQ(result.rowsAfterTomorrow, c.afterTomorrow);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(Driver().DataFolder().entryList({"*.dat"}, QDir::Files, QDir::Name), c.files);
  }
}

// A "data" that is no list, an object of rows among them, is refused as no list, as the
// window writes it: no rows taken, the member itself handed to the writer.
TEST_F(PriceBatchWriterTest, ADataThatIsNoListIsRefusedAsOne) {
  AddSecurity(5);
  for (const QByteArray body : {R"({"success":true,"data":{"a":[[5,20240102,1,2,0.5,1.5,10]]}})",
                                R"({"success":true,"data":5})", R"({"success":true})",
                                R"({"success":true,"data":[[5,20240102,1,2,0.5,1.5,10]],"data":{}})"}) {
    SCOPED_TRACE(body.toStdString());
    auto rows = std::make_shared<Quorvant::PriceBatchRows>(Quorvant::PriceRow::Tomorrow());
    const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(body, rows);
    EXPECT_FALSE(reply.IsFallback());
    EXPECT_EQ(reply.Rows(), nullptr);
    const Quorvant::WriterResult result = PriceBatchWriter(Driver()).Write(reply.Member("data"));
    EXPECT_EQ(result.error, "The price reply is not a list.");
    EXPECT_FALSE(QFile::exists(Path(5)));
  }
}

// The cancel test comes before each row kept, the rows not kept before it counted only
// once it passed, and once more before those after the last row kept; events run after a
// row kept whose row number is in a hundred no row kept before it was in.
TEST_F(PriceBatchWriterTest, ACancelCutsBeforeARowKeptAndEventsRunByRowNumber) {
  AddSecurity(5);
  const auto rows = Taken("[[5,20240102,1,2,0.5,1.5,10],1,1,[5,20240103,1,2,0.5,1.5,10],1]");
  struct Case {
    int cancelAt;  // the cancel test that says yes, from 1; 0 for none
    bool cancelled;
    int64_t leftOut;
    std::vector<uint32_t> dates;
  };
  const std::vector<Case> cases = {
      {0, false, 3, {20240102, 20240103}},
      {1, true, 0, {}},
      {2, true, 0, {20240102}},
      {3, true, 2, {20240102, 20240103}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    QFile::remove(Path(5));
    int tests = 0;
    PriceBatchWriter writer(Driver(), {[&] { return ++tests == c.cancelAt; }, nullptr, nullptr, nullptr});
    const Quorvant::WriterResult result = writer.Write(*rows);
    EXPECT_EQ(result.cancelled, c.cancelled);
    EXPECT_EQ(result.rowsLeftOut, c.leftOut);
    EXPECT_EQ(Dates(5), c.dates);
  }

  QByteArray data = "[" + QByteArray("1,").repeated(150);
  for (int i = 0; i < 100; ++i) data += (i ? "," : "") + Row(5, Day(i), 1).dump();
  int events = 0;
  bool written = false;
  QFile::remove(Path(5));
  PriceBatchWriter writer(Driver(), {nullptr, [&] { written = true; }, [&] { events += written ? 0 : 1; }, nullptr});
  const Quorvant::WriterResult result = writer.Write(*Taken(data + "]"));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.rowsLeftOut, 150);
  EXPECT_EQ(events, 2) << "rows 150 and 200";
}

}  // namespace
}  // namespace UpdateTest

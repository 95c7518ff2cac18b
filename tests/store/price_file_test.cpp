/*
 * Pins down the binary price file: the bytes of one record, the rules by which records become
 * bars, and the reading, tallying and replacing of whole files. The record tests work on bytes in
 * memory, while the fixture's tests write a file in the product folder and read it back by its
 * path.
 */
#include <QFile>

#include <stdexcept>

#include "store_fixture.h"

namespace StoreTest {
namespace {

using Quorvant::PriceRecord;

// A record is 44 bytes without padding: a 4-byte date, four 8-byte doubles and an 8-byte volume,
// all little-endian. The date 20240315 is 0x0134D7BB and so begins BB D7 34 01.
TEST(PriceRecord, ByteLayout) {
  const PriceRecord r{20240315, 10.5, 11, 10.25, 10.75, 123456};
  char bytes[44];
  Quorvant::EncodePriceRecord(r, bytes);
  EXPECT_EQ(QByteArray(bytes, 44).toHex(' ').toUpper(),
            "BB D7 34 01 00 00 00 00 00 00 25 40 00 00 00 00 00 00 26 40 00 00 00 00 00 80 24 40 "
            "00 00 00 00 00 80 25 40 40 E2 01 00 00 00 00 00");
  const PriceRecord back = Quorvant::DecodePriceRecord(bytes);
  EXPECT_EQ(back.date, r.date);
  EXPECT_EQ(back.open, r.open);
  EXPECT_EQ(back.high, r.high);
  EXPECT_EQ(back.low, r.low);
  EXPECT_EQ(back.close, r.close);
  EXPECT_EQ(back.volume, r.volume);
}

// Fractions are cut off, negative values and NaN become 0, and values too large stop at the
// maximum. Converting such out-of-range doubles directly would be undefined in C++.
TEST(PriceRecord, VolumeToStored) {
  EXPECT_EQ(Quorvant::VolumeToStored(12.9), 12u);
  EXPECT_EQ(Quorvant::VolumeToStored(-3), 0u);
  EXPECT_EQ(Quorvant::VolumeToStored(std::nan("")), 0u);
  EXPECT_EQ(Quorvant::VolumeToStored(1e30), UINT64_MAX);
}

// One table of the record rules that the load and every bar count share.
TEST(PriceRecord, BarRules) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  auto bytes = [](const std::vector<PriceRecord>& records, const QByteArray& tail = {}) {
    QByteArray out(static_cast<qsizetype>(records.size() * 44), '\0');
    for (size_t i = 0; i < records.size(); ++i) Quorvant::EncodePriceRecord(records[i], out.data() + i * 44);
    return out + tail;
  };
  // A repeat has the date of the last bar kept, so dates 1, 1, 2, 1 give bars 1, 2, 1 and one
  // repeat. A record with a price that is not finite is damaged and does not become that last bar,
  // so a good record of the same date after it is kept. The repeat is tested first: a damaged
  // record that is also a repeat counts as a repeat alone.
  struct Case {
    const char* name;
    QByteArray bytes;
    std::vector<uint32_t> dates;
    int64_t repeats, damaged;
  } cases[] = {
      {"empty", {}, {}, 0, 0},
      {"fragment only", QByteArray(43, '\1'), {}, 0, 0},
      {"two bars and a fragment", bytes({Bar(1, 1), Bar(2, 2)}, "abc"), {1, 2}, 0, 0},
      {"first dated 0", bytes({Bar(0, 1), Bar(5, 2)}), {5}, 1, 0},
      {"repeats", bytes({Bar(1, 1), Bar(1, 2), Bar(2, 3), Bar(1, 4)}), {1, 2, 1}, 1, 0},
      {"NaN open", bytes({Bar(1, 1), {2, nan, 3, 1, 2, 5}, Bar(3, 3)}), {1, 3}, 0, 1},
      {"infinite high", bytes({{2, 1, inf, 1, 2, 5}, Bar(3, 3)}), {3}, 0, 1},
      {"-infinite low", bytes({Bar(1, 1), {2, 1, 3, -inf, 2, 5}}), {1}, 0, 1},
      {"NaN close", bytes({Bar(1, 1), {2, 1, 3, 1, nan, 5}, Bar(2, 2)}), {1, 2}, 0, 1},
      {"a damaged repeat", bytes({Bar(1, 1), {1, nan, 1, 1, 1, 1}, Bar(2, 2)}), {1, 2}, 1, 0},
      {"a damaged first of a run", bytes({{4, nan, 1, 1, 1, 1}, Bar(4, 2)}), {4}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> dates;
    const Quorvant::PriceBarTally tally =
        Quorvant::ForEachPriceBar(c.bytes, [&](const PriceRecord& r) { dates.push_back(r.date); });
    EXPECT_EQ(dates, c.dates);
    EXPECT_EQ(tally.bars, static_cast<int64_t>(c.dates.size()));
    EXPECT_EQ(tally.repeats, c.repeats);
    EXPECT_EQ(tally.damaged, c.damaged);
    // Counting without a callback must apply the same rules as visiting the bars.
    EXPECT_EQ(Quorvant::TallyPriceBars(c.bytes).bars, tally.bars);
  }
}

class PriceFile : public StoreFixture {
 protected:
  QString Path() const { return Platform::ProductSubfolder("data").filePath("1.dat"); }
};

TEST_F(PriceFile, TailReadStaysAlignedPastAFragment) {
  std::vector<PriceRecord> bars;
  for (uint32_t i = 1; i <= 10; ++i) bars.push_back(Bar(20240100 + i, i));
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), bars));
  QFile f(Path());
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("fragment");  // 8 stray bytes
  // Closing flushes the stray bytes to disk before the file is read by its path.
  f.close();
  struct Case {
    int64_t count;
    uint32_t firstDate;
    int64_t records;
  };
  // The file holds 440 bytes of records and 8 stray ones. The last 3 records start at byte 7 * 44
  // = 308; counting 132 bytes back from the end would start at 316, inside a record. Zero,
  // negative and too large counts give all ten records, and INT64_MAX times 44 would overflow if
  // it were multiplied before being limited.
  for (const Case& c : {Case{3, 20240108, 3}, Case{0, 20240101, 10}, Case{10, 20240101, 10},
                        Case{11, 20240101, 10}, Case{-1, 20240101, 10},
                        Case{INT64_MAX, 20240101, 10}}) {
    SCOPED_TRACE(c.count);
    const QByteArray bytes = Quorvant::ReadPriceBytes(Path(), c.count);
    ASSERT_EQ(bytes.size(), c.records * 44);
    EXPECT_EQ(Quorvant::DecodePriceRecord(bytes.constData()).date, c.firstDate);
  }
}

TEST_F(PriceFile, MissingAndUnreadable) {
  // Starts as true, so the call has to set it to false for the missing file.
  bool exists = true;
  EXPECT_TRUE(Quorvant::ReadPriceBytes(Path(), 0, &exists).isEmpty());
  EXPECT_FALSE(exists);
  // A folder in place of the file cannot be read as one.
  QDir().mkpath(Path());
  // A missing file reads as empty, but one that is there and cannot be read throws, so that a
  // failure is not taken for no prices.
  EXPECT_THROW(Quorvant::ReadPriceBytes(Path(), 0), std::runtime_error);
}

TEST_F(PriceFile, TallyOfAFile) {
  EXPECT_EQ(Quorvant::TallyPriceFile(Path()).bars, 0) << "missing";
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), {Bar(20240101, 1), Bar(20240101, 2), Bar(20240102, 3)}));
  const Quorvant::PriceBarTally tally = Quorvant::TallyPriceFile(Path());
  EXPECT_EQ(tally.bars, 2);
  EXPECT_EQ(tally.repeats, 1);
}

TEST_F(PriceFile, WriteReplacesWholeFile) {
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), {Bar(20240101, 1), Bar(20240102, 2)}));
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), {Bar(20240103, 3)}));
  // One record is left: appending would give 132 bytes, and overwriting without truncation 88.
  EXPECT_EQ(QFileInfo(Path()).size(), 44);
  // Writing into a folder that is not there fails and says why.
  QString error;
  // Path() is a regular file here, so no folder can exist beneath it.
  EXPECT_FALSE(Quorvant::WritePriceFile(Path() + "/x/y.dat", {Bar(1, 1)}, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace StoreTest

#include <QFile>

#include <stdexcept>

#include "store_fixture.h"

namespace StoreTest {
namespace {

using Quorvant::PriceRecord;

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

TEST(PriceRecord, VolumeToStored) {
  EXPECT_EQ(Quorvant::VolumeToStored(12.9), 12u);
  EXPECT_EQ(Quorvant::VolumeToStored(-3), 0u);
  EXPECT_EQ(Quorvant::VolumeToStored(std::nan("")), 0u);
  EXPECT_EQ(Quorvant::VolumeToStored(1e30), UINT64_MAX);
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
  f.close();
  struct Case {
    int64_t count;
    uint32_t firstDate;
    int64_t records;
  };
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
  bool exists = true;
  EXPECT_TRUE(Quorvant::ReadPriceBytes(Path(), 0, &exists).isEmpty());
  EXPECT_FALSE(exists);
  // A folder in place of the file cannot be read as one.
  QDir().mkpath(Path());
  EXPECT_THROW(Quorvant::ReadPriceBytes(Path(), 0), std::runtime_error);
}

TEST_F(PriceFile, WriteReplacesWholeFile) {
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), {Bar(20240101, 1), Bar(20240102, 2)}));
  ASSERT_TRUE(Quorvant::WritePriceFile(Path(), {Bar(20240103, 3)}));
  EXPECT_EQ(QFileInfo(Path()).size(), 44);
  // Writing into a folder that is not there fails and says why.
  QString error;
  EXPECT_FALSE(Quorvant::WritePriceFile(Path() + "/x/y.dat", {Bar(1, 1)}, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace StoreTest

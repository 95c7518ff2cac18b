// The memory a price file takes once loaded: its bars and the series computed from them,
// held to 1 GB / kPriceFileBound per byte of the file, so that a file at the bound loads
// under 1 GB. The load runs in a child process, measured against one of no price file.
#include <gtest/gtest.h>

#include <QDir>

#include "store/data_driver.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

namespace {

int LoadChild() {
  TestSupport::LimitAddressSpace();
  const PriceFolder prices(QDir(QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Halvorsk/Quorvant/data")));
  {
    const SecurityPtr security = prices.GetSecurityPrices(57, false, 0);
    TestSupport::ReportLine("bars", QString::number(security->Close.size()));
  }
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kLoadChild("PriceFileMemoryLoad", &LoadChild);

}  // namespace

TEST(PriceFileMemory, APriceFileStaysWithinItsBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  const QByteArray bytes = TestSupport::PriceFileOfBars(2 << 20);
  const TestSupport::FileMemory memory =
      TestSupport::MeasureFileMemory("PriceFileMemoryLoad", "Halvorsk/Quorvant/data/57.dat", bytes);
  ASSERT_TRUE(memory.ended);
  EXPECT_EQ(memory.lines.value(0), "bars=" + QString::number(bytes.size() / PriceRecordSize));
  std::printf("price file: %.1f bytes a byte\n", memory.perByte);
  EXPECT_LE(memory.perByte, TestSupport::PerByteWithin1GiB(WholeFile::kPriceFileBound))
      << memory.peakKiB << " kB above a child that loads no price file";
}

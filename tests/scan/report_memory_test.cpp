// The memory the read of a saved scan report takes, for the shapes that cost the parse the
// most per byte (the reader parses a report whole before any window looks at its rows): a
// report at kReportBound must peak under 1 GB, so each shape is held to
// 1 GB / kReportBound per byte. Each read runs in a child process, measured against a
// child that reads no report.
#include <gtest/gtest.h>

#include <QDir>

#include "scan/scan_history.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

namespace {

const char* const kReport = "Halvorsk/Quorvant/aehistory/20240102030405.aer";

int ReadChild() {
  TestSupport::LimitAddressSpace();
  const QString path = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(kReport);
  {
    ReadScanReportResult read = ReadScanReport(path);
    TestSupport::ReportLine("problem", read.problem);
  }
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kReadChild("ReportMemoryRead", &ReadChild);

// Rows of the smallest report: a security and a number.
QByteArray SmallRows(qint64 size) {
  return TestSupport::RepeatedText("[", R"({"securityid":7,"close":12})", "]", size);
}

}  // namespace

TEST(ReportMemory, EachShapeOfAReportStaysWithinItsBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  constexpr qint64 kSize = 2 << 20;
  const struct {
    const char* shape;
    QByteArray (*make)(qint64);
  } rows[] = {
      {"empty texts", TestSupport::ArrayOfEmptyTexts},
      {"empty objects", TestSupport::ArrayOfEmptyObjects},
      {"tiny members", TestSupport::ObjectOfTinyMembers},
      {"small rows", SmallRows},
  };
  const double limit = TestSupport::PerByteWithin1GiB(WholeFile::kReportBound);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shape);
    const TestSupport::FileMemory memory = TestSupport::MeasureFileMemory("ReportMemoryRead", kReport, row.make(kSize));
    ASSERT_TRUE(memory.ended);
    std::printf("%s: %.1f bytes a byte\n", row.shape, memory.perByte);
    EXPECT_EQ(memory.lines.value(0), "problem=");
    EXPECT_LE(memory.perByte, limit) << memory.peakKiB << " kB above a child that reads no report";
  }
}

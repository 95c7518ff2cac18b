// The memory the read of a saved scan report takes, for the shapes that cost the reader
// the most per byte: a report at kReportBound must peak under 1 GB, so each shape is held
// to 1 GB / kReportBound per byte. The reader keeps of each item only the members that a
// scanner's results read (here those of a Voderov Izavar row), and the test keeps every
// item it is handed that holds one of them, more than a result list keeps (a row needs
// all it shows). Each read runs in a child process, measured against a child that reads
// no report.
#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <string>
#include <vector>

#include "scan/scan_history.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

namespace {

const char* const kReport = "Halvorsk/Quorvant/aehistory/20240102030405.aer";

// The members of a Voderov Izavar row.
const ScanReportLayout kLayout{{},
                               {"title", "symbol", "close", "hlstatus", "volumeclose", "persday", "persweek",
                                "trendfactor", "rqc1", "rqc1signal", "rqc2", "rqc2signal", "dtrends", "frdivergence",
                                "ema8", "frmabreak", "macdbreak", "securityid"}};

int ReadChild() {
  TestSupport::LimitAddressSpace();
  const QString path = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(kReport);
  {
    // The items of each part of the report, read on threads of their own.
    std::map<size_t, std::vector<Platform::Json>> parts;
    ReadScanReportResult read = ReadScanReport(path, kLayout, [&](size_t part) {
      std::vector<Platform::Json>* items = &parts[part];
      return [items](size_t, Platform::Json&& item) {
        if (item.is_discarded()) items->clear();
        if (item.is_object() && !item.empty()) items->push_back(std::move(item));
      };
    });
    size_t items = 0;
    for (size_t part = 0; part < read.parts; ++part) items += parts[part].size();
    TestSupport::ReportLine("problem", read.problem);
    TestSupport::ReportLine("items", QString::number(items));
  }
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kReadChild("ReportMemoryRead", &ReadChild);

// Rows of the smallest report: a security and a number.
QByteArray SmallRows(qint64 size) {
  return TestSupport::RepeatedText("[", R"({"securityid":7,"close":12})", "]", size);
}

// One item whose member, read by the results or not, holds the whole report.
QByteArray OneItemWithAMemberRead(qint64 size) { return TestSupport::RepeatedText(R"([{"title":[)", R"("")", "]}]", size); }
QByteArray OneItemWithAMemberNotRead(qint64 size) {
  return TestSupport::RepeatedText(R"([{"notes":[)", R"("")", "]}]", size);
}

// Rows as the Voderov Izavar engine writes them, some 330 bytes each.
QByteArray EngineRows(qint64 size) {
  return TestSupport::Repeated(
      "[",
      [](qint64 i) {
        const QByteArray n = QByteArray::number(i);
        return R"({"symbol":"XSE:S)" + n + R"(","title":"Security )" + n +
               R"( Holdings Limited","close":12.34,"volumeclose":4123456.5,"persday":2.34,"persweek":-0.5,)"
               R"("trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"H","rqc1":55.2,"rqc1signal":"u",)"
               R"("rqc2":41.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0,"securityid":)" +
               QByteArray::number(i + 1) + "}";
      },
      "]", size);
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
      {"empty arrays", TestSupport::ArrayOfEmptyArrays},
      {"tiny members", TestSupport::ObjectOfTinyMembers},
      {"small rows", SmallRows},
      {"smallest rows the table shows", TestSupport::VoderovReportOfSmallestRows},
      {"one item, a member read holding it all", OneItemWithAMemberRead},
      {"one item, a member not read holding it all", OneItemWithAMemberNotRead},
      {"rows as the engine writes them", EngineRows},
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

// A report of some 110,000 rows as the engine writes them, past the 32 MiB that the reader
// once refused, reads whole within the bound's share of memory.
TEST(ReportMemory, AReportPastThirtyTwoMebibytesReadsWithItsRows) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  const QByteArray text = EngineRows(34 * WholeFile::kMiB);
  ASSERT_GT(text.size(), 32 * WholeFile::kMiB);
  ASSERT_LE(text.size(), WholeFile::kReportBound);
  const qsizetype rows = text.count("\"securityid\"");
  const TestSupport::FileMemory memory = TestSupport::MeasureFileMemory("ReportMemoryRead", kReport, text);
  ASSERT_TRUE(memory.ended);
  std::printf("%lld rows: %.1f bytes a byte\n", static_cast<long long>(rows), memory.perByte);
  EXPECT_EQ(memory.lines.value(0), "problem=");
  EXPECT_EQ(memory.lines.value(1), "items=" + QString::number(rows));
  EXPECT_LE(memory.perByte, TestSupport::PerByteWithin1GiB(WholeFile::kReportBound))
      << memory.peakKiB << " kB above a child that reads no report";
}

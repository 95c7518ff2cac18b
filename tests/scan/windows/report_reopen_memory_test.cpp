// The memory that each scanner window takes to reopen a saved report by "View", for the
// shapes that cost it the most per byte: a report at kReportBound must peak under 1 GB
// above the window without it, so each shape is held to 1 GB / kReportBound per byte.
// The windows keep of each item only what their rows read. Each reopening runs in a child
// process, measured against a child whose history holds no report.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/window_spotlight.h"
#include "scan/windows/window_swing_moves.h"
#include "scan/windows/window_trend_triggers.h"
#include "scan/windows/window_voderov_izavar.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/scripted_ui.h"
#include "support/base/worst_shapes.h"
#include "support/view_newest_report.h"

namespace {

using namespace Quorvant;

// The window opened, its newest saved report reopened by "View"; the rows it shows and
// the boxes it gave.
template <class Window>
int ReopenChild(int (*rows)(Window*)) {
  TestSupport::LimitAddressSpace();
  {
    TestSupport::ScopedScriptedUi ui;
    App::Get().Event_Open();
    Window* window = Window::Get(nullptr);
    TestSupport::ShowAndViewNewestReport(window);
    TestSupport::ReportLine("rows", QString::number(rows(window)));
    TestSupport::ReportLine("boxes", QString::number(ui->messages.size()));
  }
  TestSupport::ReportPeakMemory();
  return 0;
}

template <class Window>
int ListRows(Window* window) {
  return window->Results()->Count();
}
int AlertRows(WindowSpotlight* window) {
  return window->PositiveResults()->Count() + window->NegativeResults()->Count();
}

const TestSupport::ChildEntry kVoderovChild("ReopenMemoryVoderov",
                                            [] { return ReopenChild<WindowVoderovIzavar>(&ListRows); });
const TestSupport::ChildEntry kSpotlightChild("ReopenMemorySpotlight",
                                              [] { return ReopenChild<WindowSpotlight>(&AlertRows); });
const TestSupport::ChildEntry kSwingChild("ReopenMemorySwing", [] { return ReopenChild<WindowSwingMoves>(&ListRows); });
const TestSupport::ChildEntry kTriggersChild("ReopenMemoryTriggers",
                                             [] { return ReopenChild<WindowTrendTriggers>(&ListRows); });

struct Scanner {
  const char* entry;
  const char* report;  // under the product folder
  const char* open;    // of the items' array
  const char* close;
  const char* smallestRow;  // the row of the fewest bytes, with its security
  const char* readMember;   // a member that the rows read
};

const Scanner kScanners[] = {
    {"ReopenMemoryVoderov", "aehistory/20240102030405.aer", "[", "]", TestSupport::kSmallestVoderovRow, "title"},
    {"ReopenMemorySpotlight", "slhistory/20240102030405.aer", R"({"negalerts":[)", "]}",
     R"({"symbol":":","title":"","trendfactor":0,"securityid":0})", "title"},
    {"ReopenMemorySwing", "smhistory/20240102030405.smr", "[", "]",
     R"({"title":"","symbol":"","bullup":0,"bulldown":0,"bearup":0,"beardown":0,"securityid":0})", "title"},
    {"ReopenMemoryTriggers", "tthistory/20240102030405.ttl", "[", "]",
     R"({"title":"","symbol":"","date":0,"period":"","break":"","securityid":0})", "title"},
};

}  // namespace

TEST(ReopenMemory, EachScannersReportInEachShapeStaysWithinTheBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  constexpr qint64 kSize = 2 << 20;
  const double limit = TestSupport::PerByteWithin1GiB(WholeFile::kReportBound);
  for (const Scanner& scanner : kScanners) {
    const std::string member = std::string("{\"") + scanner.readMember + "\":[";
    const struct {
      const char* shape;
      QByteArray text;
      bool rows;  // the report shows rows
    } shapes[] = {
        {"empty texts", TestSupport::RepeatedText(scanner.open, R"("")", scanner.close, kSize), false},
        {"empty objects", TestSupport::RepeatedText(scanner.open, "{}", scanner.close, kSize), false},
        {"empty arrays", TestSupport::RepeatedText(scanner.open, "[]", scanner.close, kSize), false},
        {"smallest rows", TestSupport::RepeatedText(scanner.open, scanner.smallestRow, scanner.close, kSize), true},
        {"one item, a member read holding it all",
         TestSupport::RepeatedText((scanner.open + member).c_str(), R"("")",
                                   (std::string("]}") + scanner.close).c_str(), kSize),
         false},
    };
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(scanner.entry) + ", " + shape.shape);
      const TestSupport::FileMemory memory = TestSupport::MeasureFileMemory(
          scanner.entry, QStringLiteral("Halvorsk/Quorvant/") + scanner.report, shape.text);
      ASSERT_TRUE(memory.ended);
      std::printf("%s, %s: %.1f bytes a byte\n", scanner.entry, shape.shape, memory.perByte);
      const int rows = memory.lines.value(0).section('=', 1).toInt();
      EXPECT_EQ(rows > 0, shape.rows) << memory.lines.join(", ").toStdString();
      EXPECT_LE(memory.perByte, limit) << memory.peakKiB << " kB above the window without the report";
    }
  }
}

// A long report is read in parts on several threads, each part's rows held until all are
// joined: the smallest rows of a report long enough for that stay within the share too.
TEST(ReopenMemory, ALongReportReadInPartsStaysWithinTheBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  const TestSupport::FileMemory memory =
      TestSupport::MeasureFileMemory("ReopenMemoryVoderov", QStringLiteral("Halvorsk/Quorvant/aehistory/20240102030405.aer"),
                                     TestSupport::VoderovReportOfSmallestRows(16 * WholeFile::kMiB));
  ASSERT_TRUE(memory.ended);
  std::printf("16 MB of the smallest rows: %.1f bytes a byte\n", memory.perByte);
  EXPECT_GT(memory.lines.value(0).section('=', 1).toInt(), 80000);
  EXPECT_LE(memory.perByte, TestSupport::PerByteWithin1GiB(WholeFile::kReportBound))
      << memory.peakKiB << " kB above the window without the report";
}

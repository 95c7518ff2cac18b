// The memory a start takes for an own file (settings, layout, announcements, a template)
// of the shapes that cost the parse the most per byte: a file at kOwnFileBound must peak
// under 1 GB above an empty start, so each shape is held to 1 GB / kOwnFileBound per byte.
// Each start runs in a child process, measured against a start without the file.
#include <gtest/gtest.h>

#include <functional>

#include "app/app_context.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/scripted_ui.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

namespace {

int StartChild() {
  TestSupport::LimitAddressSpace();
  {
    TestSupport::ScopedScriptedUi ui;
    AppContext app;
    app.Event_Open();
    TestSupport::ReportLine("boxes", QString::number(ui->messages.size()));
  }
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kStartChild("OwnFileMemoryStart", &StartChild);

}  // namespace

TEST(OwnFileMemory, EachShapeOfAnOwnFileStaysWithinItsBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  constexpr qint64 kSize = 2 << 20;
  const struct {
    const char* file;
    const char* shape;
    QByteArray (*make)(qint64);
  } rows[] = {
      {"settings.dat", "empty texts", TestSupport::ArrayOfEmptyTexts},
      {"settings.dat", "zeros", TestSupport::ArrayOfZeros},
      {"settings.dat", "empty arrays", TestSupport::ArrayOfEmptyArrays},
      {"settings.dat", "empty objects", TestSupport::ArrayOfEmptyObjects},
      {"settings.dat", "tiny members", TestSupport::ObjectOfTinyMembers},
      {"chartlayout.dat", "empty texts", TestSupport::ArrayOfEmptyTexts},
      {"viewann.dat", "tiny members", TestSupport::ObjectOfTinyMembers},
      {"templates/big.kvs", "empty texts", TestSupport::ArrayOfEmptyTexts},
      {"templates/big.kvs", "tiny members", TestSupport::ObjectOfTinyMembers},
  };
  const double limit = TestSupport::PerByteWithin1GiB(WholeFile::kOwnFileBound);
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ", " + row.shape);
    const TestSupport::FileMemory memory =
        TestSupport::MeasureFileMemory("OwnFileMemoryStart", QStringLiteral("Halvorsk/Quorvant/") + row.file,
                                       row.make(kSize));
    ASSERT_TRUE(memory.ended);
    std::printf("%s, %s: %.1f bytes a byte\n", row.file, row.shape, memory.perByte);
    EXPECT_LE(memory.perByte, limit) << memory.peakKiB << " kB above an empty start";
  }
}

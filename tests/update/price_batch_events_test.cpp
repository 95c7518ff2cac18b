// A save that a handler makes while a price batch lets events run (a watchlist saved by the
// main window's synchronisation) is synced, its folder too, before it returns, as any save
// outside the batch; its failure is its own, never the batch's.
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "store/whole_file.h"
#include "support/base/save_trace.h"
#include "update/price_batch_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::PriceBatchWriter;
namespace WholeFile = Quorvant::WholeFile;

class PriceBatchEventsTest : public StoreFixture {};

TEST_F(PriceBatchEventsTest, ASaveMadeWhileTheBatchLetsEventsRunIsSyncedBeforeItReturns) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the list's folder sync failed" : "synced");
    const QString product = Platform::ProductFolder().path();
    const QString lists = Platform::ProductSubfolder("lists").path();
    // The second pass would find the list saved by the first, and both the "linked" step and the
    // check that a failed save leaves no file need a name not yet taken.
    QFile::remove(QDir(lists).filePath("Beta.wl"));
    for (int64_t id = 1; id <= 2; ++id) {
      QFile::remove(Driver().PriceFilePath(id));
      // Securities stay in the catalogue between passes, so only the first pass adds them; their
      // price files are removed each time.
      if (LastDate(id) < 0) {
        ASSERT_TRUE(Driver().AddSecurity(id, 1, "S", "S" + QString::number(id), "S.X"));
      }
    }
    TestSupport::SaveTrace trace(product);
    // The failure is tied to the lists folder alone, so the batch's own syncs elsewhere still
    // succeed and its result can be expected ok in both passes.
    if (failing) trace.Fail(WholeFile::SaveStep::FolderSynced, lists, EIO);
    bool saved = false;
    WholeFile::WriteFailure failure;
    int events = 0;
    PriceBatchWriter writer(Driver(), {nullptr, nullptr, [&] {
                                         if (events++ != 1) return;  // after row 100: one security's file open
                                         saved = WholeFile::Write(QDir(lists).filePath("Beta.wl"), "[]", &failure);
                                         // The mark goes into the same list as the save steps, so
                                         // its position tells what was done before the save
                                         // returned.
                                         trace.Mark("the handler's save returned");
                                       },
                                       nullptr});
    Json rows = Json::array();
    // Rows 0 to 119 are security 1's and 120 to 149 security 2's, so after row 100 security 1
    // still has rows to come.
    for (int i = 0; i < 150; ++i) rows.push_back(Json::array({1 + i / 120, 20240101 + i, 5, 6, 4, 5, 10}));
    const Quorvant::WriterResult result = writer.Write(rows);
    EXPECT_TRUE(result.ok) << "the handler's failure is not the batch's: " << result.error.toStdString();
    EXPECT_EQ(saved, !failing);
    if (failing) {
      EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(EIO)));
      EXPECT_FALSE(QFileInfo::exists(QDir(lists).filePath("Beta.wl"))) << "a new file not synced is taken away";
    }
    const QStringList steps = trace.Steps();
    const qsizetype returned = steps.indexOf("the handler's save returned");
    // indexOf gives -1 if the handler never saved, and fewer than three earlier steps would make
    // the slice below meaningless.
    ASSERT_GE(returned, 3) << steps.join(", ").toStdString();
    EXPECT_EQ(steps.mid(returned - 3, 3),
              (QStringList{"data synced lists/Beta.wl", "linked lists/Beta.wl", "folder synced lists"}))
        << steps.join(", ").toStdString();
    // Counted over the whole batch: the writer must not sync the handler's folder again later.
    EXPECT_EQ(steps.count("folder synced lists"), 1) << steps.join(", ").toStdString();
  }
}

}  // namespace
}  // namespace UpdateTest

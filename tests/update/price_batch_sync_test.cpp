// A price batch's rows are on the disk before the catalogue's last dates move past them,
// on every way out of the batch: the appended files synced (off the calling thread), then
// the data folder, which holds the names of the files created and merged. A file that
// cannot be synced keeps its security's last date, so that a later update fetches its rows
// again. Every price file the batch writes is its owner's alone.
#include <sys/stat.h>

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/base/save_trace.h"
#include "update/price_batch_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::PriceBatchWriter;
using Quorvant::PriceRecord;
using SaveStep = Quorvant::WholeFile::SaveStep;

constexpr uint32_t kStoredLast = 20240110;

Json Row(int64_t id, int64_t date, double close) {
  return Json::array({id, date, close, close + 1, close - 1, close, 10});
}

std::vector<PriceRecord> Stored() {
  return {{kStoredLast - 1, 1, 2, 0.5, 1, 10}, {kStoredLast, 1, 2, 0.5, 1, 10}};
}

mode_t Mode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class PriceBatchSyncTest : public StoreFixture {
 protected:
  QString Path(int64_t id) { return Driver().PriceFilePath(id); }
  QString DataFolder() { return QFileInfo(Path(1)).absolutePath(); }
  // Security 1 stored (appended to), 2 new (created), 3 stored (a day among its records
  // merged), 4 a folder where its file belongs (it cannot be opened).
  void Lay() {
    for (int64_t id = 1; id <= 4; ++id) {
      QFile::remove(Path(id));
      QDir(Path(id)).removeRecursively();
    }
    for (int64_t id = 1; id <= 4; ++id) {
      if (LastDate(id) < 0) {
        const QString symbol = "S" + QString::number(id);
        ASSERT_TRUE(Driver().AddSecurity(id, 1, "S", symbol, symbol + ".X")) << Driver().LastError().toStdString();
      }
      ASSERT_TRUE(Driver().SetLastDate(id, 0));
    }
    for (const int64_t id : {1, 3}) {
      WriteRecords(Path(id), Stored());
      ASSERT_TRUE(Driver().SetLastDate(id, kStoredLast));
    }
    ASSERT_TRUE(QDir().mkpath(Path(4)));
  }
  Json Rows(bool withFailing) {
    Json rows = Json::array({Row(1, kStoredLast + 1, 5), Row(2, kStoredLast + 1, 5), Row(3, kStoredLast - 1, 5)});
    if (withFailing) rows.push_back(Row(4, kStoredLast + 1, 5));
    return rows;
  }
};

// Each way out of a batch (its end, a cancel, a failure) syncs the files it appended, off
// its thread, and then the data folder once, before any last date moves; a sync that fails
// keeps the last dates of the securities it covers: an appended file's own, and for the
// folder those of the files created and merged.
TEST_F(PriceBatchSyncTest, ABatchsFilesAreSyncedBeforeItsLastDatesMove) {
  enum class Out { End, Cancel, Failure };
  struct Fault {
    const char* name;
    int64_t file;  // 0: the data folder's sync fails; -1: none
    std::vector<int64_t> kept;  // the securities whose last dates stay
  };
  const Fault faults[] = {
      {"no fault", -1, {}},
      {"an appended file's sync failed", 1, {1}},
      {"the data folder's sync failed", 0, {2, 3}},
  };
  for (const Out out : {Out::End, Out::Cancel, Out::Failure}) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(testing::Message() << (out == Out::End ? "end" : out == Out::Cancel ? "cancel" : "failure") << ", "
                                      << fault.name);
      Lay();
      TestSupport::SaveTrace trace(DataFolder());
      if (fault.file >= 0) {
        trace.Fail(fault.file ? SaveStep::DataSynced : SaveStep::FolderSynced,
                   fault.file ? Path(fault.file) : DataFolder(), EIO);
      }
      int row = 0;
      PriceBatchWriter writer(Driver(), {[&] { return out == Out::Cancel && row++ == 3; }, nullptr, nullptr, nullptr});
      const Quorvant::WriterResult result = writer.Write(Rows(out != Out::End));
      EXPECT_EQ(result.ok, out != Out::Failure && fault.file < 0) << result.error.toStdString();
      if (out == Out::Failure) {
        EXPECT_TRUE(result.error.startsWith("Cannot write " + Path(4))) << result.error.toStdString();
      }
      if (out != Out::Failure && fault.file > 0) {
        EXPECT_EQ(result.error, "Cannot write " + Path(1) + ": " + QString::fromLocal8Bit(std::strerror(EIO)));
      }

      const QStringList steps = trace.Steps();
      const QStringList offThread = {"data synced 1.dat", "data synced 2.dat", "folder synced ."};
      for (const QString& step : offThread) {
        EXPECT_EQ(steps.count(step), 1) << step.toStdString();
        EXPECT_FALSE(trace.StepsOnThisThread().contains(step)) << step.toStdString();
      }
      EXPECT_EQ(steps.indexOf("folder synced ."), steps.size() - 1) << steps.join(", ").toStdString();
      EXPECT_TRUE(steps.contains("renamed 3.dat"));
      for (int64_t id = 1; id <= 3; ++id) {
        const bool kept = std::count(fault.kept.begin(), fault.kept.end(), id) > 0;
        const int64_t before = id == 2 ? 0 : kStoredLast;
        EXPECT_EQ(LastDate(id), kept ? before : id == 3 ? kStoredLast : kStoredLast + 1) << "security " << id;
      }
      EXPECT_EQ(ReadRecords(Path(1)).size(), 3u);
      EXPECT_EQ(ReadRecords(Path(2)).size(), 1u);
    }
  }
}

// A price file the update creates, appends to or merges into is its owner's alone, as the
// data folder's saves are, whatever the umask and the mode it had.
TEST_F(PriceBatchSyncTest, EveryPriceFileTheBatchWritesIsItsOwnersAlone) {
  const mode_t mask = ::umask(022);
  Lay();
  for (const int64_t id : {1, 3}) ASSERT_EQ(::chmod(QFile::encodeName(Path(id)).constData(), 0644), 0);
  const Quorvant::WriterResult result = PriceBatchWriter(Driver()).Write(Rows(false));
  ::umask(mask);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  for (const auto& [id, how] : {std::pair{1, "appended"}, {2, "created"}, {3, "merged"}}) {
    EXPECT_EQ(Mode(Path(id)), 0600u) << how;
  }
}

}  // namespace
}  // namespace UpdateTest

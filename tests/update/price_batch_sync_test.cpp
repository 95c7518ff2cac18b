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

// A price file that holds records past its security's last date is not trusted: the rows of
// a batch whose sync failed, or of one stopped before its end, may never have reached the
// disk though the page cache holds them. The batch that brings rows for it writes it anew
// (staged, synced, renamed into place) before the last date moves, even when the bytes are
// the same and when every row is later than the stored ones.
TEST_F(PriceBatchSyncTest, AFileWithRecordsPastItsLastDateIsWrittenAnew) {
  const Json again = Json::array({Row(1, kStoredLast + 1, 5), Row(1, kStoredLast + 2, 6)});
  const Json later = Json::array({Row(1, kStoredLast + 3, 7)});
  struct Case {
    const char* name;
    bool killed;       // batch 1 stopped before its end: its appends and no last date
    const Json& rows;  // of batch 2
    bool asked;        // batch 2 asks with the last date (else the catalogue's counts)
    bool failSync;     // the new file's sync fails in batch 2
  } cases[] = {
      {"after a failed sync, the same rows", false, again, true, false},
      {"after a failed sync, later rows only", false, later, true, false},
      {"after a failed sync, the new file's sync failing", false, again, true, true},
      {"after a kill, the same rows", true, again, false, false},
      {"after a kill, later rows only", true, later, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay();
    if (c.killed) {
      std::vector<PriceRecord> records = Stored();
      for (const Json& row : again) records.push_back({uint32_t(row[1].get<int64_t>()), 5, 6, 4, 5, 10});
      WriteRecords(Path(1), records);
    } else {
      TestSupport::SaveTrace trace(DataFolder());
      trace.Fail(SaveStep::DataSynced, Path(1), EIO);
      EXPECT_FALSE(PriceBatchWriter(Driver()).Write(again).ok);
    }
    ASSERT_EQ(LastDate(1), kStoredLast);
    ASSERT_EQ(ReadRecords(Path(1)).size(), 4u) << "the page cache holds the records past the last date";
    const ino_t inode = [&] {
      struct stat info {};
      return ::stat(QFile::encodeName(Path(1)).constData(), &info) == 0 ? info.st_ino : 0;
    }();

    TestSupport::SaveTrace trace(DataFolder());
    if (c.failSync) trace.Fail(SaveStep::DataSynced, Path(1), EIO);
    const Json batch = Json::array({{{"securityid", 1}, {"lastdate", kStoredLast}}});
    const Quorvant::WriterResult result =
        c.asked ? PriceBatchWriter(Driver()).Write(c.rows, PriceBatchWriter::BatchIds(batch), PriceBatchWriter::BatchLastDates(batch))
                : PriceBatchWriter(Driver()).Write(c.rows);
    const QStringList steps = trace.StepsOnThisThread();
    const QStringList staged = {"data synced 1.dat", "renamed 1.dat"};
    EXPECT_EQ(steps.mid(0, 2), staged.mid(0, c.failSync ? 1 : 2)) << steps.join(", ").toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path(1)).constData(), &info), 0);
    if (c.failSync) {
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(info.st_ino, inode) << "the old file stays";
      EXPECT_EQ(LastDate(1), kStoredLast);
      continue;
    }
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_NE(info.st_ino, inode) << "a new file";
    EXPECT_TRUE(trace.Steps().contains("folder synced ."));
    EXPECT_EQ(ReadRecords(Path(1)).size(), &c.rows == &later ? 5u : 4u);
    EXPECT_EQ(LastDate(1), &c.rows == &later ? kStoredLast + 3 : kStoredLast + 2);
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

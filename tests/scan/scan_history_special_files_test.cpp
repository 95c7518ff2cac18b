// Scanner history entries that are no regular files: a pipe, and links to an endless
// device as a report and as a companion. The listing and the read run in a child process
// within a time bound, so one that blocks or reads without end fails the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "scan/scan_history.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/special_entries.h"

namespace {

// Compares two runs of the same child, one over a folder of regular files and one over a folder
// holding a pipe report, a pipe companion and links to a device. The child lists its history
// folder, reads each listed report and writes keyed lines, which the test picks out by "listed",
// "read" and "peak". The plain run shows that the child works and gives the memory baseline for
// the second.
QString HistoryFolder() { return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("aehistory"); }

// Lists the history folder and reads every report listed.
int ListAndReadChild() {
  TestSupport::LimitAddressSpace();
  for (const Quorvant::ScanHistoryEntry& entry : Quorvant::ListScanHistory(HistoryFolder(), ".aer")) {
    const QString name = QFileInfo(entry.reportPath).fileName();
    TestSupport::ReportLine("listed", name + "|" + entry.exchanges);
    // The callback drops each item, so the peak reflects the reader's own use and not a kept
    // report.
    const Quorvant::ReadScanReportResult read =
        Quorvant::ReadScanReport(entry.reportPath, {}, [](size_t) { return [](size_t, Platform::Json&&) {}; });
    TestSupport::ReportLine("read", name + "|" + (read.problem.isEmpty() ? QString("ok") : read.problem));
  }
  TestSupport::ReportPeakMemory();
  return 0;
}
// The name must match the one passed to RunBoundedChild, which selects this entry.
const TestSupport::ChildEntry kListAndReadChild("ScanHistorySpecialFiles", &ListAndReadChild);

// A failed assertion here returns from Put alone, and the caller goes on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(ScanHistorySpecialFiles, PipesAndLinksToAnEndlessDeviceAreNeverRead) {
  QTemporaryDir plainHome;
  const QDir plain(QDir(plainHome.path()).filePath("aehistory"));
  ASSERT_TRUE(QDir().mkpath(plain.path()));
  Put(plain.filePath("20240102030405.aer"), "[]");
  Put(plain.filePath("20240102030405.exchg"), "ASX");
  const TestSupport::ChildRun plainRun = TestSupport::RunBoundedChild("ScanHistorySpecialFiles", plainHome.path());
  ASSERT_TRUE(plainRun.ended);
  EXPECT_EQ(plainRun.Values("read"), QStringList{"20240102030405.aer|ok"});

  QTemporaryDir home;
  const QDir d(QDir(home.path()).filePath("aehistory"));
  ASSERT_TRUE(QDir().mkpath(d.path()));
  const QString zero = TestSupport::DeviceToLinkTo(home.path(), true);
  if (zero.isEmpty()) GTEST_SKIP() << "this user may not make a device";
  // Report and companion share a stamp, so one entry tests both the listing's read of a companion
  // and the later read of the report.
  ASSERT_TRUE(QFile::link(zero, d.filePath("20240101000000.aer")));
  ASSERT_TRUE(QFile::link(zero, d.filePath("20240101000000.exchg")));
  Put(d.filePath("20240102000000.aer"), "[]");
  // Opening a pipe for reading blocks until a writer comes, and none does here, so a plain open
  // would hang the child.
  ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("20240102000000.exchg")).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("20240103000000.aer")).constData(), 0600), 0);
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("ScanHistorySpecialFiles", home.path());
  ASSERT_TRUE(run.ended) << "the listing or a read blocked or read without end";
  EXPECT_EQ(run.exitCode, 0);
  // Newest first: the regular report of 2 January, then the linked one of 1 January; the pipe of 3
  // January is absent. Nothing follows the bar because neither companion gives a text.
  EXPECT_EQ(run.Values("listed"), QStringList({"20240102000000.aer|", "20240101000000.aer|"}))
      << "a pipe is no report; a companion that is no regular file names no exchange";
  const QStringList reads = run.Values("read");
  ASSERT_EQ(reads.size(), 2);
  EXPECT_EQ(reads[0], "20240102000000.aer|ok");
  EXPECT_TRUE(reads[1].startsWith("20240101000000.aer|The saved report could not be read:")) << reads[1].toStdString();
  EXPECT_TRUE(reads[1].endsWith(Quorvant::WholeFile::NotRegularReason())) << reads[1].toStdString();
  const qint64 peak = run.Value("peak").toLongLong(), plainPeak = plainRun.Value("peak").toLongLong();
  // A missing or unreadable peak converts to 0, which would be no baseline.
  ASSERT_GT(plainPeak, 0);
  EXPECT_LT(peak - plainPeak, 100 * 1024) << "kB above the read of a plain folder";
}

// Saves whose syncs the kernel itself fails: each kind of save runs in a child process (this
// executable, one of its child entries) under a filter by which fdatasync, or fsync, returns
// EIO while the other call works. No save trace is set in a child, so what reaches the
// kernel is the saves' own calls. Each save must be told failed and leave in place only
// what its contract lets a failed save leave. The children work in this process's data
// folder, which goes with it.
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/failed_system_call.h"
#include "support/base/scripted_ui.h"
#include "update/price_batch_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::PriceRecord;
namespace WholeFile = Quorvant::WholeFile;

constexpr const char* kFailedCall = "QUORVANT_FAILED_SYNC";

// The two rows: the call the kernel fails, the other one working.
struct FailedCall {
  const char* name;
  bool data;  // fdatasync fails (a file's data); else fsync (a folder's names)
};
constexpr FailedCall kFailedCalls[] = {{"fdatasync", true}, {"fsync", false}};
// fdatasync failed on the catalogue's file alone (a batch's child only).
constexpr const char* kCatalogueCall = "catalogue";

QString Eio() { return QString::fromLocal8Bit(std::strerror(EIO)); }

// What the file holds, as text for the failures' messages; nothing where there is no file.
std::optional<std::string> Bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}

// A value the child reported, as text for the failures' messages.
std::string Reported(const TestSupport::ChildRun& run, const QString& key) { return run.Value(key).toStdString(); }

QString Folder(const char* name) { return Platform::ProductFolder().filePath(name); }

// An empty folder of the data folder for one row.
QDir FreshFolder(const char* name) {
  QDir folder(Folder(name));
  folder.removeRecursively();
  EXPECT_TRUE(QDir().mkpath(folder.path()));
  return folder;
}

QStringList StagedLeft(const QDir& folder) {
  QStringList staged;
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    if (WholeFile::IsStagedName(name)) staged << name;
  return staged;
}

// The descriptors of this process open on the file at path.
std::vector<int> DescriptorsOn(const QString& path) {
  const QString file = QFileInfo(path).canonicalFilePath();
  const QDir open(QStringLiteral("/proc/self/fd"));
  std::vector<int> fds;
  for (const QString& name : open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (QFile::symLinkTarget(open.filePath(name)) == file) fds.push_back(name.toInt());
  return fds;
}

QString SyncError(int result) { return QString::number(result == 0 ? 0 : errno); }

// In a child: the call the parent named fails from here on (for kCatalogueCall fdatasync on
// the descriptors of driver's catalogue alone), which the child proves by calling both syncs
// itself, on a file of its own and on the catalogue; false when the filter could not be set.
bool FailTheNamedSync(const Quorvant::DataDriver* driver = nullptr) {
  const QByteArray call = qgetenv(kFailedCall);
  const bool catalogue = call == kCatalogueCall && driver;
  const std::vector<int> fds = catalogue ? DescriptorsOn(driver->DatabasePath()) : std::vector<int>();
  const long number = call == "fdatasync" || catalogue ? SYS_fdatasync : call == "fsync" ? SYS_fsync : -1;
  std::string why = "no call named, or no catalogue open";
  if (number < 0 || (catalogue && fds.empty()) || !TestSupport::FailSystemCall(number, EIO, &why, fds)) {
    TestSupport::ReportLine("refused", QString::fromStdString(why));
    return false;
  }
  QTemporaryFile scratch;
  if (!scratch.open()) return false;
  const int fd = static_cast<int>(scratch.handle());
  TestSupport::ReportLine("fdatasync", SyncError(::fdatasync(fd)));
  TestSupport::ReportLine("fsync", SyncError(::fsync(fd)));
  if (catalogue) TestSupport::ReportLine("catalogue", SyncError(::fdatasync(fds.front())));
  return true;
}

// In the parent: the child ran to its end, having shown no box.
void ExpectEnded(const TestSupport::ChildRun& run) {
  ASSERT_TRUE(run.ended) << "the child hung";
  ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
  ASSERT_TRUE(run.Value("refused").isNull()) << run.Value("refused").toStdString();
  EXPECT_EQ(Reported(run, "boxes"), "0");
}

// The same, with the row's call failed by the kernel and the other one working.
void ExpectKernelFailed(const TestSupport::ChildRun& run, const FailedCall& call) {
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(run));
  EXPECT_EQ(Reported(run, "fdatasync"), std::to_string(call.data ? EIO : 0));
  EXPECT_EQ(Reported(run, "fsync"), std::to_string(call.data ? 0 : EIO));
}

TestSupport::ChildRun RunChild(const char* entry, const char* call) {
  QProcessEnvironment env = TestSupport::ChildEnvironment(entry);
  env.insert(kFailedCall, call);
  env.insert("XDG_DATA_HOME", qEnvironmentVariable("XDG_DATA_HOME"));
  return TestSupport::RunBoundedChild(env);
}

// "ok|failed file|reason" of a save, as the child reports it.
QString Told(bool ok, const WholeFile::WriteFailure& failure) {
  return QString::number(ok) + '|' + QFileInfo(failure.path).fileName() + '|' + failure.reason;
}

// ---- A whole-file save, and a pair of them.

struct WholeCase {
  const char* file;
  const char* before;  // null: no file
  const char* saved;
  bool anew;
  // What the name holds after the failed save (null: nothing), by the call failed: with
  // fdatasync the staged bytes never take the name; with fsync they have taken it, and a
  // new file goes again while a replaced one keeps the new bytes.
  const char* afterData;
  const char* afterFolder;
};
constexpr WholeCase kWholeCases[] = {
    {"replaced.dat", "old", "new", false, "old", "new"},
    {"created.dat", nullptr, "new", false, nullptr, nullptr},
    {"anew.dat", "old", "new", true, "old", "new"},
    {"same.dat", "same", "same", true, "same", "same"},
};

struct PairCase {
  const char* file;
  const char* companion;
  const char* before;  // of both; null: neither is there
  const char* fileAfterData;
  const char* fileAfterFolder;
  const char* companionAfterData;
  const char* companionAfterFolder;
};
// The companion goes first: its failure is the one told, and the file is not touched.
constexpr PairCase kPairCases[] = {
    {"new.scn", "new.exchg", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"kept.scn", "kept.exchg", "old", "old", "old", "old", "new"},
};

int WholeFileChild() {
  TestSupport::ScopedScriptedUi ui;
  const QDir folder(Folder("whole"));
  if (!FailTheNamedSync()) return 3;
  for (const WholeCase& c : kWholeCases) {
    WholeFile::WriteFailure failure;
    const QString path = folder.filePath(c.file);
    const bool ok = c.anew ? WholeFile::WriteAnew(path, c.saved, &failure) : WholeFile::Write(path, c.saved, &failure);
    TestSupport::ReportLine(c.file, Told(ok, failure));
  }
  for (const PairCase& c : kPairCases) {
    WholeFile::WriteFailure failure;
    const bool ok = WholeFile::WritePair(folder.filePath(c.file), "new", folder.filePath(c.companion), "new", &failure);
    TestSupport::ReportLine(c.file, Told(ok, failure));
  }
  TestSupport::ReportLine("boxes", QString::number(ui->messages.size()));
  return 0;
}
const TestSupport::ChildEntry kWholeFileChild("KernelFailedSyncWholeFile", &WholeFileChild);

// ---- A run of saves under one guard.

// Saved whole under the guard: a.dat replaced, b.dat created. Written in place and added to
// the guard: c.dat appended to, d.dat created (its name new in the folder).
int GuardedChild() {
  TestSupport::ScopedScriptedUi ui;
  const QDir folder(Folder("guarded"));
  if (!FailTheNamedSync()) return 3;
  WholeFile::SyncsAtEnd syncs;
  for (const char* name : {"a.dat", "b.dat"}) {
    WholeFile::WriteFailure failure;
    const bool ok = WholeFile::Write(folder.filePath(name), "new", &failure);
    TestSupport::ReportLine(name, Told(ok, failure));
  }
  for (const auto& [name, created] : {std::pair{"c.dat", false}, std::pair{"d.dat", true}}) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::Append) || file.write("+more") != 5) return 4;
    file.close();
    syncs.AddFile(file.fileName(), created);
  }
  QStringList failed;
  QStringList reasons;
  for (const WholeFile::WriteFailure& failure : syncs.Finish()) {
    failed << QFileInfo(failure.path).fileName();
    if (!reasons.contains(failure.reason)) reasons << failure.reason;
  }
  failed.sort();
  TestSupport::ReportLine("failed", failed.join(','));
  TestSupport::ReportLine("reasons", reasons.join(','));
  TestSupport::ReportLine("boxes", QString::number(ui->messages.size()));
  return 0;
}
const TestSupport::ChildEntry kGuardedChild("KernelFailedSyncGuarded", &GuardedChild);

// ---- An update batch.

constexpr uint32_t kStoredLast = 20240110;

std::vector<PriceRecord> Stored() { return {{kStoredLast - 1, 1, 2, 0.5, 1, 10}, {kStoredLast, 1, 2, 0.5, 1, 10}}; }

// Security 1 appended to, 2 created, 3 merged (a day among its records).
Json BatchRows() {
  auto row = [](int64_t id, int64_t date) { return Json::array({id, date, 5, 6, 4, 5, 10}); };
  return Json::array({row(1, kStoredLast + 1), row(2, kStoredLast + 1), row(3, kStoredLast - 1)});
}

int BatchChild() {
  TestSupport::ScopedScriptedUi ui;
  Quorvant::DataDriver driver;  // the catalogue opened before the filter: its making syncs
  if (!FailTheNamedSync(&driver)) return 3;
  const Quorvant::WriterResult result = Quorvant::PriceBatchWriter(driver).Write(BatchRows());
  TestSupport::ReportLine("ok", QString::number(result.ok));
  TestSupport::ReportLine("error", result.error);
  TestSupport::ReportLine("boxes", QString::number(ui->messages.size()));
  return 0;
}
const TestSupport::ChildEntry kBatchChild("KernelFailedSyncBatch", &BatchChild);

class KernelFailedSyncTest : public StoreFixture {
 protected:
  // Securities 1 and 3 stored up to kStoredLast, 2 with no file; the catalogue closed, so
  // that the child's is the only one while it runs. The bytes of 3's file.
  std::optional<std::string> LayBatch() {
    driver = std::make_unique<Quorvant::DataDriver>();
    for (int64_t id = 1; id <= 3; ++id) {
      QFile::remove(Driver().PriceFilePath(id));
      if (LastDate(id) < 0) {
        EXPECT_TRUE(Driver().AddSecurity(id, 1, "S", "S", "S.X"));
      }
      EXPECT_TRUE(Driver().SetLastDate(id, id == 2 ? 0 : kStoredLast));
    }
    for (const int64_t id : {1, 3}) WriteRecords(Driver().PriceFilePath(id), Stored());
    std::optional<std::string> merged = Bytes(Driver().PriceFilePath(3));
    driver.reset();
    return merged;
  }
};

// A whole-file save, a new file's or a replacing one's, WriteAnew of the bytes the file holds
// too, and a pair: each is told failed with the kernel's reason, and leaves the old bytes
// under the name, or nothing where there was nothing, unless the bytes had taken the name
// before the folder's sync failed, which keeps only a replaced file's new bytes; no staged
// file stays.
TEST_F(KernelFailedSyncTest, AWholeFileSaveIsToldFailedAndLeavesOnlyWhatItMay) {
  for (const FailedCall& call : kFailedCalls) {
    SCOPED_TRACE(call.name);
    const QDir folder = FreshFolder("whole");
    for (const WholeCase& c : kWholeCases) {
      if (c.before) {
        ASSERT_TRUE(WholeFile::Write(folder.filePath(c.file), c.before));
      }
    }
    for (const PairCase& c : kPairCases) {
      if (!c.before) continue;
      ASSERT_TRUE(WholeFile::Write(folder.filePath(c.file), c.before));
      ASSERT_TRUE(WholeFile::Write(folder.filePath(c.companion), c.before));
    }
    const TestSupport::ChildRun run = RunChild("KernelFailedSyncWholeFile", call.name);
    ASSERT_NO_FATAL_FAILURE(ExpectKernelFailed(run, call));
    auto expectHolds = [&](const char* file, const char* after) {
      EXPECT_EQ(Bytes(folder.filePath(file)), after ? std::optional<std::string>(after) : std::nullopt) << file;
    };
    for (const WholeCase& c : kWholeCases) {
      SCOPED_TRACE(c.file);
      EXPECT_EQ(Reported(run, c.file), QStringLiteral("0|%1|%2").arg(c.file, Eio()).toStdString());
      expectHolds(c.file, call.data ? c.afterData : c.afterFolder);
    }
    for (const PairCase& c : kPairCases) {
      SCOPED_TRACE(c.file);
      EXPECT_EQ(Reported(run, c.file), QStringLiteral("0|%1|%2").arg(c.companion, Eio()).toStdString());
      expectHolds(c.file, call.data ? c.fileAfterData : c.fileAfterFolder);
      expectHolds(c.companion, call.data ? c.companionAfterData : c.companionAfterFolder);
    }
    EXPECT_EQ(StagedLeft(folder), QStringList());
  }
}

// Under one guard a save whose data the kernel does not sync fails at once and leaves the old
// file; one whose folder it does not sync is done at once, and Finish tells it, as it tells
// each file written in place whose data, or whose new name, could not be synced.
TEST_F(KernelFailedSyncTest, ARunOfSavesUnderOneGuardTellsEachFileItCouldNotSync) {
  struct Row {
    const FailedCall& call;
    bool saved;          // Write's report of a.dat and b.dat: done, or failed at once
    const char* failed;  // by Finish
    std::optional<std::string> aAfter, bAfter;
  };
  const Row rows[] = {
      {kFailedCalls[0], false, "c.dat,d.dat", "old", std::nullopt},
      {kFailedCalls[1], true, "a.dat,b.dat,d.dat", "new", "new"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call.name);
    const QDir folder = FreshFolder("guarded");
    ASSERT_TRUE(WholeFile::Write(folder.filePath("a.dat"), "old"));
    ASSERT_TRUE(WholeFile::Write(folder.filePath("c.dat"), "old"));
    const TestSupport::ChildRun run = RunChild("KernelFailedSyncGuarded", row.call.name);
    ASSERT_NO_FATAL_FAILURE(ExpectKernelFailed(run, row.call));
    for (const QString name : {"a.dat", "b.dat"})
      EXPECT_EQ(Reported(run, name), (row.saved ? "1||" : "0|" + name + '|' + Eio()).toStdString());
    EXPECT_EQ(Reported(run, "failed"), row.failed);
    EXPECT_EQ(Reported(run, "reasons"), Eio().toStdString());
    EXPECT_EQ(Bytes(folder.filePath("a.dat")), row.aAfter);
    EXPECT_EQ(Bytes(folder.filePath("b.dat")), row.bAfter);
    // Written in place: the bytes are there whatever became of their syncs.
    EXPECT_EQ(Bytes(folder.filePath("c.dat")), "old+more");
    EXPECT_EQ(Bytes(folder.filePath("d.dat")), "+more");
    EXPECT_EQ(StagedLeft(folder), QStringList());
  }
}

// A batch the kernel does not sync is told failed, naming a price file it could not sync,
// and moves no last date of such a file: with fdatasync failing none of its files, the
// merged one left as it was; with fsync failing the created and merged ones, whose names
// data/ holds, while the appended file's date moves. SQLite commits the catalogue with
// fdatasync too, so with that call failed no date could move whatever the batch did: there
// the batch's report is what tells a sync left out.
TEST_F(KernelFailedSyncTest, ABatchMovesNoLastDateOfAFileTheKernelDidNotSync) {
  struct Row {
    const FailedCall& call;
    std::vector<int64_t> lastDates;  // of securities 1 to 3 afterwards
    std::vector<int64_t> unsynced;   // one of which the error names
    bool mergedKept;  // 3's file: the old one, or the merge renamed into place
  };
  const Row rows[] = {
      {kFailedCalls[0], {kStoredLast, 0, kStoredLast}, {1, 2, 3}, true},
      {kFailedCalls[1], {kStoredLast + 1, 0, kStoredLast}, {2, 3}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call.name);
    const std::optional<std::string> old = LayBatch();
    const TestSupport::ChildRun run = RunChild("KernelFailedSyncBatch", row.call.name);
    ASSERT_NO_FATAL_FAILURE(ExpectKernelFailed(run, row.call));
    EXPECT_EQ(Reported(run, "ok"), "0");
    driver = std::make_unique<Quorvant::DataDriver>();
    const QString error = run.Value("error");
    EXPECT_TRUE(std::any_of(row.unsynced.begin(), row.unsynced.end(), [&](int64_t id) {
      return error == "Cannot write " + Driver().PriceFilePath(id) + ": " + Eio();
    })) << error.toStdString();
    for (int64_t id = 1; id <= 3; ++id) EXPECT_EQ(LastDate(id), row.lastDates[id - 1]) << "security " << id;
    // Appended and created in place: their rows are in the files, past the dates kept.
    EXPECT_EQ(ReadRecords(Driver().PriceFilePath(1)).size(), 3u);
    EXPECT_EQ(ReadRecords(Driver().PriceFilePath(2)).size(), 1u);
    EXPECT_EQ(Bytes(Driver().PriceFilePath(3)) == old, row.mergedKept);
    EXPECT_EQ(StagedLeft(QFileInfo(Driver().PriceFilePath(1)).dir()), QStringList());
  }
}

// A batch whose price files sync but whose last dates the catalogue cannot commit (the
// kernel fails fdatasync of the catalogue's file alone) keeps its rows, and the failure of
// the dates is not told: no date moves, so the next batch fetches the rows again and
// writes the files anew.
TEST_F(KernelFailedSyncTest, ABatchWhoseLastDatesTheCatalogueCannotStoreLeavesThemBehind) {
  const std::optional<std::string> old = LayBatch();
  const TestSupport::ChildRun run = RunChild("KernelFailedSyncBatch", kCatalogueCall);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(run));
  EXPECT_EQ(Reported(run, "catalogue"), std::to_string(EIO));
  EXPECT_EQ(Reported(run, "fdatasync"), "0");
  EXPECT_EQ(Reported(run, "fsync"), "0");
  EXPECT_EQ(Reported(run, "ok"), "1") << Reported(run, "error");
  driver = std::make_unique<Quorvant::DataDriver>();
  for (int64_t id = 1; id <= 3; ++id) EXPECT_EQ(LastDate(id), id == 2 ? 0 : kStoredLast) << "security " << id;
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(1)).size(), 3u);
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(2)).size(), 1u);
  EXPECT_NE(Bytes(Driver().PriceFilePath(3)), old);
}

}  // namespace
}  // namespace UpdateTest

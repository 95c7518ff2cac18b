// The scanners' history files: the pair a run saves, its stamp, the pruning to the ten
// newest runs, the listing newest first and the reading back of a report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "scan/scan_history.h"
#include "store/json_read.h"
#include "store/whole_file.h"
#include "support/base/child_entry.h"
#include "support/base/hostile_json.h"

namespace {

using Platform::Json;
using Quorvant::ScanHistoryFormat;

const ScanHistoryFormat kVoderov{QStringLiteral(".aer"), QStringLiteral(", ")};
const ScanHistoryFormat kSwing{QStringLiteral(".smr"), QStringLiteral(",")};

class ScanHistoryTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  QByteArray Bytes(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList Names() const {
    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    std::sort(names.begin(), names.end());
    return names;
  }
  // n complete runs, one a day from 1 January 2024, report first.
  void WritePairs(int n) const {
    for (int i = 0; i < n; ++i) {
      const QString stamp = QDateTime(QDate(2024, 1, 1).addDays(i), QTime(8, 0)).toString("yyyyMMddHHmmss");
      Write(stamp + ".aer", "[]");
      Write(stamp + ".exchg", "EXA");
    }
  }

  QTemporaryDir folder;
};

TEST_F(ScanHistoryTest, ARunSavesItsReportAndCompanionUnderItsStamp) {
  const Json report = Json::parse(R"([{"symbol":"EXA:ABC","title":"Abc","persday":1.5,"securityid":7}])");
  struct Case {
    const char* name;
    QDateTime runTime;
    QStringList groups;
    ScanHistoryFormat format;
    Json report;
    const char* stamp;
    QByteArray reportBytes;
    QByteArray companionBytes;
  };
  const std::vector<Case> cases = {
      {"two groups", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), {"EXA", "Growth"}, kVoderov, report,
       "20240305090702", R"([{"symbol":"EXA:ABC","title":"Abc","persday":1.5,"securityid":7}])", "EXA, Growth"},
      {"comma alone", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), {"EXA", "Growth"}, kSwing, Json::array(),
       "20240305090702", "[]", "EXA,Growth"},
      {"evening, one group", QDateTime(QDate(2024, 11, 30), QTime(21, 5, 9)), {"Growth Shares"}, kVoderov,
       Json::array(), "20241130210509", "[]", "Growth Shares"},
      {"no group ticked", QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)), {}, kVoderov, Json::array(),
       "20240102000000", "[]", ""},
  };
  // Saved here, and with the text made first and the files written on a thread.
  for (const bool started : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (started ? ", started" : ""));
      const auto saved =
          started ? Quorvant::StartScanReportSave(folder.path(), c.runTime, c.report, c.groups, c.format).saved.get()
                  : Quorvant::SaveScanReport(folder.path(), c.runTime, c.report, c.groups, c.format);
      EXPECT_EQ(saved.stamp, QString::fromLatin1(c.stamp));
      EXPECT_EQ(Bytes(QString::fromLatin1(c.stamp) + c.format.reportExtension), c.reportBytes);
      EXPECT_EQ(Bytes(QString::fromLatin1(c.stamp) + ".exchg"), c.companionBytes);
      EXPECT_EQ(QFileInfo(saved.reportPath).fileName(), QString::fromLatin1(c.stamp) + c.format.reportExtension);
      QDir(folder.path()).removeRecursively();
      QDir().mkpath(folder.path());
    }
  }
}

TEST_F(ScanHistoryTest, RunsStartedInOneSecondTakeTheNextFreeSeconds) {
  const QDateTime start(QDate(2024, 3, 5), QTime(23, 59, 59));
  const auto first = Quorvant::SaveScanReport(folder.path(), start, Json::parse("[1]"), {"EXA"}, kVoderov);
  const auto second = Quorvant::SaveScanReport(folder.path(), start, Json::parse("[2]"), {"EXB"}, kVoderov);
  // A lone companion of the next second counts as taken too.
  Write("20240306000001.exchg", "lone");
  const auto third = Quorvant::SaveScanReport(folder.path(), start, Json::parse("[3]"), {"EXC"}, kVoderov);
  EXPECT_EQ(first.stamp, "20240305235959");
  EXPECT_EQ(second.stamp, "20240306000000");
  EXPECT_EQ(third.stamp, "20240306000002");
  EXPECT_EQ(Bytes("20240305235959.aer"), "[1]");
  EXPECT_EQ(Bytes("20240305235959.exchg"), "EXA");
  EXPECT_EQ(Bytes("20240306000000.aer"), "[2]");
  EXPECT_EQ(Bytes("20240306000001.exchg"), "lone");
  EXPECT_EQ(Bytes("20240306000002.aer"), "[3]");
}

TEST_F(ScanHistoryTest, ASaveKeepsTheTenNewestRunsWhateverElseLiesInTheFolder) {
  const QStringList foreign = {"notes.txt", ".hidden", "00000000000000.txt", "0000000000000.aer", "a2024.aer",
                               "20240101080000.aer.bak", ".20230101000000.aer", "20230101000000.smr"};
  struct Case {
    int pairsBefore;
    bool withForeign;
    int ownAfter;  // own history files after the save
  };
  const std::vector<Case> cases = {{0, false, 2},  {9, false, 20}, {10, false, 20}, {11, false, 20},
                                   {15, false, 20}, {9, true, 20},  {10, true, 20},  {15, true, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pairsBefore << " pairs" << (c.withForeign ? " and foreign files" : ""));
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    WritePairs(c.pairsBefore);
    if (c.withForeign) {
      for (const QString& name : foreign) Write(name, "keep");
    }
    const QStringList before = Names();
    Quorvant::SaveScanReport(folder.path(), QDateTime(QDate(2024, 6, 1), QTime(12, 0)), Json::array(), {"EXA"},
                             kVoderov);
    QStringList own;
    for (const QString& name : Names()) {
      if (Quorvant::IsHistoryFileName(name, ".aer")) own.push_back(name);
    }
    EXPECT_EQ(own.size(), c.ownAfter);
    // The oldest runs go, each whole, until ten remain with the new one.
    const int gone = std::max(0, c.pairsBefore + 1 - Quorvant::kHistoryRunsKept);
    for (int i = 0; i < c.pairsBefore; ++i) {
      const QString stamp = QDateTime(QDate(2024, 1, 1).addDays(i), QTime(8, 0)).toString("yyyyMMddHHmmss");
      EXPECT_EQ(own.contains(stamp + ".aer"), i >= gone) << i;
      EXPECT_EQ(own.contains(stamp + ".exchg"), i >= gone) << i;
    }
    EXPECT_TRUE(own.contains("20240601120000.aer"));
    for (const QString& name : foreign) {
      if (c.withForeign) {
        EXPECT_EQ(Bytes(name), "keep") << name.toStdString();
      }
    }
    for (const QString& name : before) {
      if (!Quorvant::IsHistoryFileName(name, ".aer")) {
        EXPECT_TRUE(Names().contains(name)) << name.toStdString();
      }
    }
  }
}

TEST_F(ScanHistoryTest, AFileThatCannotBeDeletedStaysAndNothingGoesInItsPlace) {
  WritePairs(10);
  Write("20240611120000.aer", "[]");
  Write("20240611120000.exchg", "EXA");
  const QString stuck = Path("20240101080000.aer");
  const QStringList deleted = Quorvant::PruneScanHistory(
      folder.path(), ".aer", [&](const QString& path) { return path != stuck && QFile::remove(path); });
  // The report stays with its companion.
  EXPECT_EQ(deleted, QStringList{});
  EXPECT_TRUE(QFileInfo::exists(stuck));
  EXPECT_TRUE(QFileInfo::exists(Path("20240101080000.exchg")));
  EXPECT_TRUE(QFileInfo::exists(Path("20240102080000.aer")));
  EXPECT_TRUE(QFileInfo::exists(Path("20240102080000.exchg")));
  EXPECT_EQ(Names().size(), 22);
}

TEST_F(ScanHistoryTest, AFailedWriteThrowsAndLeavesNoPairBehind) {
  // The folder is a file: nothing can be created in it.
  const QString notAFolder = Path("aehistory");
  Write("aehistory", "a file");
  EXPECT_THROW(Quorvant::SaveScanReport(notAFolder, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), Json::array(),
                                        {"EXA"}, kVoderov),
               Quorvant::ScanHistoryError);
  EXPECT_THROW(Quorvant::StartScanReportSave(notAFolder, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)), Json::array(),
                                             {"EXA"}, kVoderov)
                   .saved.get(),
               Quorvant::ScanHistoryError);
  EXPECT_EQ(Names(), QStringList{"aehistory"});
  EXPECT_EQ(Bytes("aehistory"), "a file");
}

// What dump() throws for the report, empty when it writes it.
std::string DumpFailure(const Json& report) {
  try {
    (void)report.dump();
  } catch (const Json::type_error& e) {
    return e.what();
  }
  return {};
}

// A started save reads the report only until its text is made: the caller may then empty
// it, and the file still holds the report as it was. A report with a text that is no
// UTF-8 frees the report too, and its save fails as the dump does, leaving no file.
TEST_F(ScanHistoryTest, AStartedSaveFreesTheReportOnceItsTextIsMade) {
  Json report = Json::array();
  for (int i = 0; i < 3001; ++i) report.push_back(Json{{"symbol", "EXA:S" + std::to_string(i)}, {"close", i * 0.25}});
  const std::string expected = report.dump();
  const QDateTime runTime(QDate(2024, 3, 5), QTime(9, 7, 2));
  auto save = Quorvant::StartScanReportSave(folder.path(), runTime, report, {"EXA"}, kVoderov);
  save.textMade.wait();
  report = Json::array();
  EXPECT_EQ(save.saved.get().stamp, "20240305090702");
  EXPECT_EQ(Bytes("20240305090702.aer"), QByteArray::fromStdString(expected));
  EXPECT_EQ(Bytes("20240305090702.exchg"), "EXA");

  Json broken = Json::array({Json{{"title", "ok"}}, Json{{"title", std::string("\xff\xfe")}}});
  const std::string dumpError = DumpFailure(broken);
  ASSERT_FALSE(dumpError.empty());
  auto failing = Quorvant::StartScanReportSave(folder.path(), runTime.addDays(1), broken, {"EXA"}, kVoderov);
  failing.textMade.wait();
  broken = Json();
  try {
    failing.saved.get();
    ADD_FAILURE() << "the save did not fail";
  } catch (const Json::type_error& e) {
    EXPECT_EQ(std::string(e.what()), dumpError);
  }
  EXPECT_EQ(Names(), (QStringList{"20240305090702.aer", "20240305090702.exchg"}));
}

// The texts of a report's rows as a run hands them over: in two blocks, the rows taken
// by turns, every `missing`-th row without one.
Quorvant::ReportRowTexts RowTexts(const Json& report, size_t missing) {
  Quorvant::ReportRowTexts texts;
  texts.blocks.resize(2);
  for (size_t i = 0; i < report.size(); ++i) {
    std::string& block = texts.blocks[i % 2];
    Quorvant::ReportRowTexts::Place place{static_cast<uint32_t>(i % 2), block.size(), 0};
    if (missing == 0 || i % missing != 0) {
      block += report[i].dump();
      place.size = block.size() - place.start;
    }
    texts.rows.push_back(place);
  }
  return texts;
}

// A save given its rows' texts writes the bytes of the report's own text, the rows
// without a text written from the report; a row without one that is no UTF-8 fails the
// save as the dump does, leaving no file.
TEST_F(ScanHistoryTest, AStartedSaveJoinsTheRowsTextsItIsGiven) {
  Json report = Json::array();
  for (int i = 0; i < 1500; ++i)
    report.push_back(Json{{"symbol", "EXA:S" + std::to_string(i)}, {"title", "a \"b\" \u00e9"}, {"close", i / 3.0}});
  const QByteArray expected = QByteArray::fromStdString(report.dump());
  QDateTime runTime(QDate(2024, 3, 5), QTime(9, 7, 2));
  for (const size_t missing : {0, 1, 7}) {
    SCOPED_TRACE(missing);
    const auto saved =
        Quorvant::StartScanReportSave(folder.path(), runTime, report, {"EXA"}, kVoderov, RowTexts(report, missing))
            .saved.get();
    EXPECT_EQ(Bytes(saved.stamp + ".aer"), expected);
    runTime = runTime.addDays(1);
  }
  const QStringList before = Names();
  report[700]["title"] = std::string("x\xc3");
  const std::string dumpError = DumpFailure(report);
  ASSERT_FALSE(dumpError.empty());
  try {
    Quorvant::StartScanReportSave(folder.path(), runTime, report, {"EXA"}, kVoderov, RowTexts(report, 350)).saved.get();
    ADD_FAILURE() << "the save did not fail";
  } catch (const Json::type_error& e) {
    EXPECT_EQ(std::string(e.what()), dumpError);
  }
  EXPECT_EQ(Names(), before);
}

TEST_F(ScanHistoryTest, TheListShowsReportsNewestFirstWithTheirCompanions) {
  Write("20240301090000.aer", "[]");
  Write("20240301090000.exchg", "EXA, Growth");
  Write("20240302090000.aer", "[]");  // no companion
  Write("20240303090000.exchg", "lone companion");
  Write("20240304090000.aer", "[]");
  Write("20240304090000.exchg", "");
  Write(".aer", "[]");
  Write(".exchg", "hidden pair");
  Write("notes.txt", "x");
  Write("20240305090000.smr", "[]");
  // The order is the names', whatever the files' times.
  QFile old(Path("20240304090000.aer"));
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
  old.close();

  const auto entries = Quorvant::ListScanHistory(folder.path(), ".aer");
  std::vector<std::pair<QString, QString>> shown;
  for (const auto& e : entries) shown.emplace_back(QFileInfo(e.reportPath).fileName(), e.exchanges);
  const std::vector<std::pair<QString, QString>> expected = {{"20240304090000.aer", ""},
                                                             {"20240302090000.aer", ""},
                                                             {"20240301090000.aer", "EXA, Growth"},
                                                             {".aer", "hidden pair"}};
  EXPECT_EQ(shown, expected);
  // The companion without its report went with the listing; nothing else did.
  EXPECT_EQ(Names(), (QStringList{".aer", ".exchg", "20240301090000.aer", "20240301090000.exchg",
                                  "20240302090000.aer", "20240304090000.aer", "20240304090000.exchg",
                                  "20240305090000.smr", "notes.txt"}));
  // The creation time of the file, not the stamp of its name.
  const QFileInfo info(entries[2].reportPath);
  EXPECT_EQ(entries[2].created, info.birthTime().isValid() ? info.birthTime() : info.lastModified());
  EXPECT_NE(entries[2].created.date(), QDate(2024, 3, 1));
  EXPECT_TRUE(Quorvant::ListScanHistory(Path("none"), ".aer").empty());
}

TEST_F(ScanHistoryTest, AReportIsReadBackOrItsProblemNamesTheFile) {
  struct Case {
    const char* name;
    QByteArray text;
    bool missing;
    Json expected;  // discarded for a problem
  };
  const Json problem = Json(Json::value_t::discarded);
  const std::vector<Case> cases = {
      {"a report", R"([{"a":1},{"b":2}])", false, Json::parse(R"([{"a":1},{"b":2}])")},
      {"blank space around it", " \n[]\n\t", false, Json::array()},
      {"an empty text", "", false, Json::object()},
      {"only blank space", "  \r\n ", false, Json::object()},
      {"no JSON", "{oops", false, problem},
      {"nested past the limit", TestSupport::HostileJson::Nested(Quorvant::JsonRead::kMaxJsonDepth + 1), false, problem},
      {"missing", "", true, problem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("20240301090000.aer");
    QFile::remove(Path(name));
    if (!c.missing) Write(name, c.text);
    // The items handed on, put back into the array they came from.
    Json items = Json::array();
    const auto read = Quorvant::ReadScanReport(Path(name), {{}, {"a", "b"}}, [&](size_t) {
      return [&](size_t, Json&& item) {
        if (!item.is_discarded()) items.push_back(std::move(item));
      };
    });
    if (c.expected.is_discarded()) {
      EXPECT_TRUE(read.problem.contains(QDir::toNativeSeparators(Path(name)))) << read.problem.toStdString();
    } else {
      EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
      EXPECT_EQ(read.report.is_array() ? items : read.report, c.expected);
    }
  }
}

// ---- A save or a prune stopped between two of its steps ----

// The scanners' formats, by the index a child is given.
const ScanHistoryFormat kFormats[] = {Quorvant::kVoderovIzavarHistory, Quorvant::kSpotlightHistory,
                                      Quorvant::kSwingMovesHistory, Quorvant::kTrendTriggersHistory};
constexpr const char* kStepFolderVariable = "QUORVANT_STEP_FOLDER";
constexpr const char* kStepFormatVariable = "QUORVANT_STEP_FORMAT";
constexpr const char* kStopAtVariable = "QUORVANT_STOP_AT_STEP";
constexpr const char* kNamedStagingVariable = "QUORVANT_NAMED_STAGING";
constexpr int kStoppedCode = 7;
const QDateTime kStepRunTime(QDate(2024, 6, 1), QTime(12, 0));
const QStringList kStepGroups = {"EXA", "Growth"};
constexpr const char* kStepReport = R"([{"symbol":"EXA:ABC","securityid":7}])";

int gStopAt = 0;
int gStepsDone = 0;

void StopAtStep() {
  if (++gStepsDone == gStopAt) _exit(kStoppedCode);
}

// Saves one run into the folder of the variable, ended at once after step k (counted by
// WholeFile::StepDone) of the save and its prune; 0 when it ran to its end. With the
// named-staging variable set, every file is staged under a staged name.
int StoppedSaveChild() {
  gStopAt = qEnvironmentVariableIntValue(kStopAtVariable);
  Quorvant::WholeFile::SetUnnamedStaging(!qEnvironmentVariableIsSet(kNamedStagingVariable));
  Quorvant::WholeFile::SetStepHook(&StopAtStep);
  Quorvant::SaveScanReport(qEnvironmentVariable(kStepFolderVariable), kStepRunTime, Json::parse(kStepReport),
                           kStepGroups, kFormats[qEnvironmentVariableIntValue(kStepFormatVariable)]);
  return 0;
}
const TestSupport::ChildEntry kStoppedSaveChild("StoppedHistorySave", &StoppedSaveChild);

// What the folder held before: eleven runs, the sixth saved without its companion, a
// companion whose report is gone, the staged files of a save stopped before either was in
// place, and two files named as a report and a companion followed by "." and six letters
// (kOthersKept), which are no leftovers of the program's. The companion each run was saved
// with, by stamp.
const QStringList kOthersKept = {"20231202080000.aer.Ab12Cd", "20231202080000.exchg.xY34zW"};

std::map<QString, std::optional<QByteArray>> WriteEarlierHistory(const QString& folder,
                                                                 const ScanHistoryFormat& format) {
  std::map<QString, std::optional<QByteArray>> runs;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  for (int i = 0; i < 11; ++i) {
    const QString stamp = QDateTime(QDate(2024, 1, 1).addDays(i), QTime(8, 0)).toString("yyyyMMddHHmmss");
    write(stamp + format.reportExtension, "[]");
    if (i == 5) {
      runs[stamp] = std::nullopt;
      continue;
    }
    runs[stamp] = QByteArray("G") + QByteArray::number(i);
    write(stamp + ".exchg", *runs[stamp]);
  }
  write("20231201080000.exchg", "lone");
  write(".quorvant-save-0000000000000001", "[]");
  write(".quorvant-save-0000000000000002", "staged");
  for (const QString& name : kOthersKept) write(name, "kept");
  runs[Quorvant::RunStamp(kStepRunTime)] = kStepGroups.join(format.separator).toUtf8();
  return runs;
}

// Stopped after each step of a save and of its prune in turn, for every scanner's format,
// its files staged unnamed or under staged names, a folder repaired at the next start and
// listed holds only reports with the companions they were saved with (or none, where a run
// was saved without), no companion alone, no staged file, at most ten runs, and the files
// of other names as they were.
TEST_F(ScanHistoryTest, AStopBetweenAnyTwoStepsOfASaveLeavesEveryReportWithItsCompanion) {
  for (int run = 0; run < 8; ++run) {
    const int f = run % 4;
    const bool named = run >= 4;
    const ScanHistoryFormat& format = kFormats[f];
    int steps = 0;
    for (int stopAt = 1;; ++stopAt) {
      SCOPED_TRACE(testing::Message() << format.reportExtension.toStdString() << " (" << f << ")"
                                      << (named ? ", staged under names" : "") << ", stopped after step " << stopAt);
      QDir(folder.path()).removeRecursively();
      QDir().mkpath(folder.path());
      const auto runs = WriteEarlierHistory(folder.path(), format);
      QProcess child;
      QProcessEnvironment env = TestSupport::ChildEnvironment("StoppedHistorySave");
      env.insert(kStepFolderVariable, folder.path());
      env.insert(kStepFormatVariable, QString::number(f));
      env.insert(kStopAtVariable, QString::number(stopAt));
      if (named) env.insert(kNamedStagingVariable, "1");
      child.setProcessEnvironment(env);
      child.start(QCoreApplication::applicationFilePath(), {});
      ASSERT_TRUE(child.waitForFinished(60000));
      ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
      const bool stopped = child.exitCode() == kStoppedCode;
      ASSERT_TRUE(stopped || child.exitCode() == 0) << child.readAllStandardError().toStdString();

      Quorvant::TidyScanHistory(folder.path(), format.reportExtension);
      const auto entries = Quorvant::ListScanHistory(folder.path(), format.reportExtension);
      EXPECT_LE(entries.size(), static_cast<size_t>(Quorvant::kHistoryRunsKept));
      for (const auto& entry : entries) {
        const QString stamp = QFileInfo(entry.reportPath).fileName().left(14);
        ASSERT_TRUE(runs.count(stamp)) << stamp.toStdString();
        const std::optional<QByteArray>& companion = runs.at(stamp);
        EXPECT_EQ(Bytes(stamp + ".exchg").toStdString(), companion ? companion->toStdString() : "<missing>")
            << stamp.toStdString();
        EXPECT_EQ(entry.exchanges.toStdString(), companion ? companion->toStdString() : "") << stamp.toStdString();
      }
      const QString newStamp = Quorvant::RunStamp(kStepRunTime);
      if (QFileInfo::exists(Path(newStamp + format.reportExtension))) {
        EXPECT_EQ(Bytes(newStamp + format.reportExtension).toStdString(), kStepReport);
      }
      // Every file left is a listed report or its companion, or one of another name.
      QStringList listed = kOthersKept;
      for (const QString& name : kOthersKept) EXPECT_EQ(Bytes(name), "kept") << name.toStdString();
      for (const auto& entry : entries) {
        const QString name = QFileInfo(entry.reportPath).fileName();
        listed << name;
        if (runs.at(name.left(14))) listed << name.left(14) + ".exchg";
      }
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(Names().join(' ').toStdString(), listed.join(' ').toStdString());
      if (!stopped) {
        steps = stopAt - 1;
        // The whole save kept the ten newest runs, its own among them.
        EXPECT_EQ(entries.size(), static_cast<size_t>(Quorvant::kHistoryRunsKept));
        EXPECT_EQ(QFileInfo(entries.front().reportPath).fileName(), newStamp + format.reportExtension);
        break;
      }
    }
    // Both files staged, both put in place, then two runs deleted, each report before its
    // companion: every step was stopped after.
    EXPECT_EQ(steps, 8);
  }
}

QString gListedFolder;
int gListings = 0;

void ListAtStep() {
  Quorvant::ListScanHistory(gListedFolder, ".aer");
  ++gListings;
}

// The window may list its history while its run's save is under way: between the
// companion's and the report's going in place, the companion is not one left alone.
TEST_F(ScanHistoryTest, AListingDuringASaveLeavesItsCompanion) {
  gListedFolder = folder.path();
  gListings = 0;
  Quorvant::WholeFile::SetStepHook(&ListAtStep);
  const auto saved = Quorvant::SaveScanReport(folder.path(), kStepRunTime, Json::array(), {"EXA"}, kVoderov);
  Quorvant::WholeFile::SetStepHook(nullptr);
  EXPECT_EQ(gListings, 4);
  EXPECT_EQ(Bytes(saved.stamp + ".aer"), "[]");
  EXPECT_EQ(Bytes(saved.stamp + ".exchg"), "EXA");
}

}  // namespace

#include "store/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/folders.h"
#include "support/base/file_size_limit.h"

using namespace Quorvant;

TEST(WholeFile, FilteredStemKeepsOneSafeName) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Grp", "Grp"}, {"a/b\\c", "abc"}, {"..", ""}, {".", ""}, {"../x", "..x"}, {"t\tab\x01", "tab"}, {"", ""},
  };
  for (const auto& [text, stem] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(WholeFile::FilteredStem(text), stem);
  }
}

// A write that stops part-way (a full disk) keeps the old file and says why in the
// system's words; a buffered write could have committed the part that fitted.
// Saves staged under staged names for its life, as on a file system without unnamed files.
struct NamedStaging {
  explicit NamedStaging(bool named) { WholeFile::SetUnnamedStaging(!named); }
  ~NamedStaging() { WholeFile::SetUnnamedStaging(true); }
};

TEST(WholeFile, AShortWriteKeepsTheOldFileAndGivesTheReason) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "staged under a name" : "staged unnamed");
    const NamedStaging staging(named);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.wl");
    ASSERT_TRUE(WholeFile::Write(path, "old"));
    WholeFile::WriteFailure failure;
    bool written = true;
    {
      TestSupport::FileSizeLimit limit(100);
      written = WholeFile::Write(path, QByteArray(300, 'n'), &failure);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), QByteArray("old"));
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(failure.denied);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.wl"});
  }
}

// A save, staged unnamed or under a staged name, leaves in the folder the file saved and
// nothing else: a new file, one replaced, the target of a link (the link kept), a pipe in
// the file's place, and a file of the longest name a folder takes, whose staged name is
// of one length whatever the file is called.
TEST(WholeFile, ASaveLeavesTheFileSavedAndNothingElse) {
  const QString longest = QString(252, u'n') + ".wl";
  const struct {
    const char* name;
    const char* file;
    const char* before;  // "": nothing there; "file", "link" (to a file of the folder), "pipe"
  } cases[] = {
      {"new", "a.wl", ""},
      {"replaced", "a.wl", "file"},
      {"through a link", "a.wl", "link"},
      {"over a pipe", "a.wl", "pipe"},
      {"the longest name, new", "", ""},
      {"the longest name, replaced", "", "file"},
  };
  for (const bool named : {false, true}) {
    const NamedStaging staging(named);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (named ? ", staged under a name" : ", staged unnamed"));
      QTemporaryDir dir;
      const QString name = *c.file ? QString::fromLatin1(c.file) : longest;
      const QString path = dir.filePath(name);
      const std::string before = c.before;
      QStringList expected = {name};
      if (before == "file") {
        ASSERT_TRUE(WholeFile::Write(path, "old"));
      }
      if (before == "link") {
        ASSERT_TRUE(WholeFile::Write(dir.filePath("target.wl"), "old"));
        ASSERT_TRUE(QFile::link("target.wl", path));
        expected << "target.wl";
      }
      if (before == "pipe") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      }
      WholeFile::WriteFailure failure;
      ASSERT_TRUE(WholeFile::Write(path, "new", &failure)) << failure.reason.toStdString();
      EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), QByteArray("new"));
      EXPECT_EQ(QFileInfo(path).isSymLink(), before == "link");
      if (before == "link") {
        EXPECT_EQ(WholeFile::Read(dir.filePath("target.wl"), WholeFile::kOwnFileBound), QByteArray("new"));
      }
      QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      std::sort(names.begin(), names.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    }
  }
}

// The staged name: a leading dot, the program's name and sixteen small letters or digits,
// nothing before or after.
TEST(WholeFile, StagedNames) {
  for (const char* name : {".quorvant-save-0123456789abcdef", ".quorvant-save-zzzzzzzzzzzzzzzz"})
    EXPECT_TRUE(WholeFile::IsStagedName(QString::fromLatin1(name))) << name;
  for (const char* name : {".quorvant-save-0123456789abcde", ".quorvant-save-0123456789abcdef0",
                           ".quorvant-save-0123456789ABCDEF", ".quorvant-save-0123456789abcdef.bad",
                           "quorvant-save-0123456789abcdef", "a.wl.Ab12Cd", "settings.dat.backup", ""})
    EXPECT_FALSE(WholeFile::IsStagedName(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(WholeFile::IsStagedName(QStringLiteral(".quorvant-save-0123456789abcd\u00e9f")));
}

// A pair is staged whole before either file is put in place: a failed file or companion
// leaves both files as they were; the failure names the file that failed, and no
// temporary file is left.
TEST(WholeFile, APairIsStagedWholeBeforeEitherFileIsReplaced) {
  struct Case {
    const char* name;
    bool firstInFolder, secondInFolder;  // false: in a folder that does not exist
    int firstSize, secondSize;           // under a limit of 100 bytes a file
    bool written;
    const char* failed;  // "first", "second" or ""
  } cases[] = {
      {"both written", true, true, 50, 20, true, ""},
      {"the first's folder missing", false, true, 50, 20, false, "first"},
      {"the second's folder missing", true, false, 50, 20, false, "second"},
      {"the first too long", true, true, 300, 20, false, "first"},
      {"the second too long", true, true, 50, 300, false, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString first = c.firstInFolder ? dir.filePath("a.aer") : dir.filePath("none/a.aer");
    const QString second = c.secondInFolder ? dir.filePath("a.exchg") : dir.filePath("none/a.exchg");
    for (const QString& path : {first, second}) {
      if (QFileInfo(path).absoluteDir().exists()) {
        ASSERT_TRUE(WholeFile::Write(path, "old"));
      }
    }
    WholeFile::WriteFailure failure;
    bool written = false;
    {
      TestSupport::FileSizeLimit limit(100);
      written = WholeFile::WritePair(first, QByteArray(c.firstSize, 'f'), second, QByteArray(c.secondSize, 's'),
                                     &failure);
    }
    EXPECT_EQ(written, c.written);
    const std::string failed = c.failed;
    EXPECT_EQ(failure.path, failed == "first" ? first : failed == "second" ? second : QString());
    const auto expect = [](const QString& path, bool replaced, const QByteArray& bytes) {
      if (!QFileInfo(path).absoluteDir().exists()) return;
      EXPECT_EQ(WholeFile::Read(path, WholeFile::kOwnFileBound), replaced ? bytes : QByteArray("old"))
          << path.toStdString();
    };
    expect(first, failed.empty(), QByteArray(c.firstSize, 'f'));
    expect(second, failed.empty(), QByteArray(c.secondSize, 's'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              static_cast<qsizetype>(c.firstInFolder) + static_cast<qsizetype>(c.secondInFolder));
  }
}

// A writer refuses, before it touches anything, a text that the file's reader would
// refuse; at its bound the text is written.
TEST(WholeFile, AWriterRefusesWhatItsReaderWouldRefuse) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("3.ntd");
  const QString companion = QDir(dir.path()).filePath("3.exchg");
  ASSERT_TRUE(WholeFile::Write(file, "old"));
  ASSERT_TRUE(WholeFile::Write(companion, "OLD"));
  struct Case {
    const char* name;
    qint64 size, companionSize;  // companionSize < 0: a single file
    bool written;
    bool companionFails;
  };
  const qint64 bound = 64, companionBound = 16;
  const Case cases[] = {
      {"at the bound", bound, -1, true, false},
      {"a byte past", bound + 1, -1, false, false},
      {"a pair at both bounds", bound, companionBound, true, false},
      {"a pair, the file past", bound + 1, companionBound, false, false},
      {"a pair, the companion past", bound, companionBound + 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WholeFile::Write(file, "old"));
    ASSERT_TRUE(WholeFile::Write(companion, "OLD"));
    const QByteArray bytes(static_cast<qsizetype>(c.size), 'n');
    const QByteArray companionBytes(static_cast<qsizetype>(std::max<qint64>(c.companionSize, 0)), 'c');
    WholeFile::WriteFailure failure;
    const bool written = c.companionSize < 0
                             ? WholeFile::Write(file, bytes, &failure, bound)
                             : WholeFile::WritePair(file, bytes, companion, companionBytes, &failure, bound,
                                                    companionBound);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), c.written ? bytes : QByteArray("old"));
    if (c.companionSize >= 0) {
      EXPECT_EQ(WholeFile::Read(companion, WholeFile::kOwnFileBound), c.written ? companionBytes : QByteArray("OLD"));
    }
    if (c.written) continue;
    EXPECT_TRUE(failure.tooLarge);
    EXPECT_EQ(failure.path, c.companionFails ? companion : file);
    EXPECT_TRUE(failure.reason.startsWith("It would be too large to read back")) << failure.reason.toStdString();
    EXPECT_TRUE(failure.reason.endsWith("The file is left as it was.")) << failure.reason.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing staged";
  }
}

// A save the file system refuses is not told when the file already holds what it would
// have written: nothing is lost.
TEST(WholeFile, ARefusedSaveOfWhatTheFileHoldsCountsAsDone) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("chartlayout.dat");
  const QByteArray held(300, 'h');
  ASSERT_TRUE(WholeFile::Write(file, held));
  bool same = false, other = true;
  WholeFile::WriteFailure failure;
  {
    TestSupport::FileSizeLimit limit(100);  // every staged file past 100 bytes fails
    same = WholeFile::Write(file, held, &failure);
    other = WholeFile::Write(file, QByteArray(300, 'o'), &failure);
  }
  EXPECT_TRUE(same);
  EXPECT_FALSE(other);
  EXPECT_EQ(failure.path, file);
  EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), held);
}

// A file written into the data folder is its owner's alone, whatever the umask, and has no
// bit that the file it replaces lacks; one written elsewhere (a picture the user saves) keeps the mode
// it had, or takes the usual one. A file its owner made read-only is replaced only by the
// superuser, whom modes do not bind, and keeps its mode; for anyone else the save is refused,
// as denied, and the file stays as it was.
TEST(WholeFile, AFileOfTheDataFolderIsWrittenForItsOwnerAlone) {
  const mode_t oldMask = ::umask(022);
  const bool modesBind = ::geteuid() != 0;
  QTemporaryDir elsewhere;
  const QDir product = Platform::ProductFolder();
  struct Case {
    const char* name;
    QString path;
    mode_t before;  // 0: no file there yet
    mode_t after;
    bool pair;
  };
  const Case cases[] = {
      {"new, data folder", product.filePath("settings.dat"), 0, 0600, false},
      {"replaced, data folder", product.filePath("chartlayout.dat"), 0644, 0600, false},
      // No bit the owner took away is added (a save over these is refused but for the superuser).
      {"replaced read-only, data folder", product.filePath("viewann.dat"), 0444, 0400, false},
      {"replaced owner's read only, data folder", product.filePath("start.dat"), 0400, 0400, false},
      {"new, below the data folder", Platform::ProductSubfolder("aehistory").filePath("20240101080000.aer"), 0, 0600,
       true},
      {"new, elsewhere", elsewhere.filePath("chart.png"), 0, 0644, false},
      {"replaced, elsewhere", elsewhere.filePath("old.png"), 0640, 0640, false},
      {"a pair, elsewhere", elsewhere.filePath("20240101080000.aer"), 0, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_TRUE(WholeFile::Write(c.path, "old"));
      ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.before), 0);
    }
    const QString companion = QFileInfo(c.path).dir().filePath("20240101080000.exchg");
    const bool refused = modesBind && c.before && !(c.before & 0200);
    WholeFile::WriteFailure failure;
    const bool written = c.pair ? WholeFile::WritePair(c.path, "new", companion, "EXA", &failure)
                                : WholeFile::Write(c.path, "new", &failure);
    ASSERT_EQ(written, !refused);
    EXPECT_EQ(failure.denied, refused);
    EXPECT_EQ(WholeFile::Read(c.path, WholeFile::kOwnFileBound), QByteArray(refused ? "old" : "new"));
    for (const QString& path : c.pair ? QStringList{c.path, companion} : QStringList{c.path}) {
      struct stat info {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, refused ? c.before : c.after) << path.toStdString();
    }
  }
  ::umask(oldMask);
}

TEST(WholeFile, SetAsideMovesToTheFirstFreeBadName) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  const QString file = d.filePath("a.wl");
  auto write = [](const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WholeFile::Write(path, bytes)); };
  write(file, "first\xff");
  WholeFile::SetAsideResult r = WholeFile::SetAside(file);
  EXPECT_TRUE(r.Moved());
  EXPECT_EQ(r.path, file);
  EXPECT_EQ(r.movedTo, file + ".bad");
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(WholeFile::Read(file + ".bad", WholeFile::kOwnFileBound), QByteArray("first\xff"));

  write(file, "second");
  write(file + ".bad3", "taken");
  d.mkdir("a.wl.bad2");  // any entry takes a name
  r = WholeFile::SetAside(file);
  EXPECT_EQ(r.movedTo, file + ".bad4");
  EXPECT_EQ(WholeFile::Read(file + ".bad4", WholeFile::kOwnFileBound), QByteArray("second"));
  EXPECT_EQ(WholeFile::Read(file + ".bad", WholeFile::kOwnFileBound), QByteArray("first\xff"));
  EXPECT_EQ(WholeFile::Read(file + ".bad3", WholeFile::kOwnFileBound), QByteArray("taken"));
  EXPECT_FALSE(WholeFile::IsHeld(file));
  write(file, "fresh");  // the name is free again
}

TEST(WholeFile, AFileThatCannotBeMovedIsHeldForTheRun) {
  QTemporaryDir dir;
  // The longest name an entry can take: with ".bad" it is too long to move to.
  const QString file = QDir(dir.path()).filePath(QString(255, 'x'));
  ASSERT_TRUE(WholeFile::Write(file, "kept"));
  const WholeFile::SetAsideResult r = WholeFile::SetAside(file);
  EXPECT_FALSE(r.Moved());
  EXPECT_TRUE(r.reason.contains("File name too long")) << r.reason.toStdString();
  EXPECT_TRUE(WholeFile::IsHeld(file));
  WholeFile::WriteFailure failure;
  EXPECT_FALSE(WholeFile::Write(file, "over it", &failure));
  EXPECT_EQ(failure.path, file);
  EXPECT_FALSE(failure.reason.isEmpty());
  EXPECT_EQ(WholeFile::Read(file, WholeFile::kOwnFileBound), QByteArray("kept"));
}

TEST(WholeFile, SetAsideNames) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"a.kvs.bad", true}, {"a.kvs.bad2", true},  {"a.kvs.bad17", true}, {".bad", true},
      {"a.kvs", false},    {"a.badge", false},    {"a.bad.kvs", false},  {"a.bad2x", false},
      {"a.BAD", false},    {"settings.dat", false},
  };
  for (const auto& [name, setAside] : cases) EXPECT_EQ(WholeFile::IsSetAsideName(name), setAside) << name;
}

TEST(WholeFile, SetAsideBoxCountsAndNamesTheFirstFive) {
  EXPECT_FALSE(WholeFile::SetAsideMessage({}, "/p").has_value());
  std::vector<WholeFile::SetAsideResult> results;
  for (int i = 1; i <= 7; ++i) {
    const QString name = QStringLiteral("/p/templates/t%1.kvs").arg(i);
    results.push_back({name, name + ".bad", {}});
  }
  results.push_back({"/p/watchlists/" + QString(300, 'w') + ".wl", {}, "File name too long"});
  const auto box = WholeFile::SetAsideMessage(results, "/p");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, "Unusable File");
  EXPECT_EQ(box->icon, Platform::MessageIcon::Caution);
  const QStringList paragraphs = box->text.split("\n\n");
  ASSERT_EQ(paragraphs.size(), 3);
  EXPECT_EQ(paragraphs[0],
            "8 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.");
  EXPECT_EQ(paragraphs[1],
            "The contents were moved, unchanged, to:\ntemplates/t1.kvs.bad\ntemplates/t2.kvs.bad\n"
            "templates/t3.kvs.bad\ntemplates/t4.kvs.bad\ntemplates/t5.kvs.bad\n\u2026 and 2 more.");
  const QStringList kept = paragraphs[2].split('\n');
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0], "This file could not be moved and is left as it is; Quorvant does not write over it until it "
                     "starts again:");
  EXPECT_TRUE(kept[1].startsWith("File name too long: watchlists/www"));
  EXPECT_EQ(kept[1].size(), 101) << "cut to 100 characters and an ellipsis";
}

// The read of a file of the data folder: a regular file, or a link to one, within a bound;
// a pipe, a device, a socket or a folder is refused without blocking and without reading.
// What a write and a set-aside do to such an entry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <tuple>
#include <unistd.h>

#include "store/price_file.h"
#include "store/whole_file.h"
#include "support/base/special_entries.h"

using namespace Quorvant;
using State = WholeFile::RegularFile::State;
using TestSupport::IsFifo;
using TestSupport::MakeFifo;
using TestSupport::MakeSocket;

namespace {

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The value of work, run on a thread of its own. A read of a pipe that blocks fails the
// test; the pipes of folder are then opened for writing and closed, which ends the wait.
template <class Result>
Result Unblocked(const QDir& folder, const std::function<Result()>& work) {
  std::future<Result> done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the read blocked on a pipe";
    for (const QString& name : folder.entryList(QDir::System | QDir::Hidden)) {
      const QString path = folder.filePath(name);
      if (!IsFifo(path)) continue;
      const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  return done.get();
}

}  // namespace

TEST(WholeFileRead, OnlyRegularFilesWithinTheBoundAreRead) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  Put(d.filePath("ten"), "0123456789");
  ASSERT_TRUE(MakeFifo(d.filePath("pipe")));
  ASSERT_TRUE(MakeSocket(d.filePath("socket")));
  ASSERT_TRUE(d.mkdir("folder"));
  ASSERT_TRUE(QFile::link(d.filePath("ten"), d.filePath("to-ten")));
  ASSERT_TRUE(QFile::link(d.filePath("pipe"), d.filePath("to-pipe")));
  const QString null = TestSupport::DeviceToLinkTo(d.path());
  ASSERT_FALSE(null.isEmpty()) << "no device to link to";
  ASSERT_TRUE(QFile::link(null, d.filePath("to-null")));
  ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("dangling")));
  const struct {
    const char* name;
    QString path;
    qint64 bound;
    bool followLink;
    State state;
    std::optional<QByteArray> bytes;
  } cases[] = {
      {"a file under its bound", d.filePath("ten"), 11, true, State::Open, "0123456789"},
      {"a file at its bound", d.filePath("ten"), 10, true, State::Open, "0123456789"},
      {"a file one byte past its bound", d.filePath("ten"), 9, true, State::TooLarge, std::nullopt},
      {"a link to a file", d.filePath("to-ten"), 10, true, State::Open, "0123456789"},
      {"a link not followed", d.filePath("to-ten"), 10, false, State::NotRegular, std::nullopt},
      {"a pipe", d.filePath("pipe"), 10, true, State::NotRegular, std::nullopt},
      {"a link to a pipe", d.filePath("to-pipe"), 10, true, State::NotRegular, std::nullopt},
      {"a link to a device", d.filePath("to-null"), 10, true, State::NotRegular, std::nullopt},
      {"a socket", d.filePath("socket"), 10, true, State::NotRegular, std::nullopt},
      {"a folder", d.filePath("folder"), 10, true, State::NotRegular, std::nullopt},
      {"nothing", d.filePath("missing"), 10, true, State::Missing, std::nullopt},
      {"a link to nothing", d.filePath("dangling"), 10, true, State::Missing, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [state, bytes, reason] = Unblocked<std::tuple<State, std::optional<QByteArray>, QString>>(d, [&] {
      WholeFile::RegularFile file(c.path, c.bound, c.followLink);
      const State opened = file.Status();
      std::optional<QByteArray> read = file.ReadAll();
      return std::make_tuple(opened, read, file.Reason());
    });
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(bytes, c.bytes);
    if (c.state == State::NotRegular) {
      EXPECT_EQ(reason, WholeFile::NotRegularReason());
    }
    if (c.state == State::TooLarge) {
      EXPECT_TRUE(reason.startsWith("Larger than 9 bytes")) << reason.toStdString();
    }
    if (c.followLink) {
      EXPECT_EQ(Unblocked<std::optional<QByteArray>>(d, [&] { return WholeFile::Read(c.path, c.bound); }), c.bytes)
          << "Read agrees";
    }
  }
}

// A file of the system reads as of size 0 and holds more: its read stops at the bound.
TEST(WholeFileRead, AFileThatGrowsPastTheBoundWhileReadIsRefused) {
  const QString path = "/proc/self/maps";
  const std::optional<QByteArray> whole = WholeFile::Read(path, WholeFile::kMiB);
  ASSERT_TRUE(whole.has_value());
  ASSERT_GT(whole->size(), 100);
  WholeFile::RegularFile file(path, 100);
  EXPECT_TRUE(file.IsOpen()) << "its size at the open is within the bound";
  EXPECT_FALSE(file.ReadAll().has_value());
  EXPECT_EQ(file.Status(), State::TooLarge);
}

// A file far larger than its bound (sparse: it takes no room) is refused at the open,
// before a byte is read.
TEST(WholeFileRead, AFileLargerThanItsBoundIsNotRead) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("huge");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(WholeFile::kReportBound + 1));
  }
  WholeFile::RegularFile file(path, WholeFile::kReportBound);
  EXPECT_EQ(file.Status(), State::TooLarge);
  EXPECT_FALSE(file.ReadAll().has_value());
  EXPECT_TRUE(file.Reason().startsWith("Larger than 64 MB")) << file.Reason().toStdString();
}

// A price file that is a pipe or a device is one that cannot be read, told at once.
TEST(WholeFileRead, APriceFileThatIsNoRegularFileCannotBeRead) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  ASSERT_TRUE(MakeFifo(d.filePath("7.dat")));
  const QString null = TestSupport::DeviceToLinkTo(d.path());
  ASSERT_FALSE(null.isEmpty()) << "no device to link to";
  ASSERT_TRUE(QFile::link(null, d.filePath("8.dat")));
  for (const char* name : {"7.dat", "8.dat"}) {
    SCOPED_TRACE(name);
    const auto [exists, reason] = Unblocked<std::pair<bool, QString>>(d, [&] {
      bool present = false;
      try {
        ReadPriceBytes(d.filePath(name), 0, &present);
      } catch (const PriceFileError& error) {
        return std::make_pair(present, error.Reason);
      }
      return std::make_pair(present, QString());
    });
    EXPECT_TRUE(exists);
    EXPECT_EQ(reason, WholeFile::NotRegularReason());
  }
}

// A pipe in a file's place holds nothing to keep: it is named, left where it is, and the
// next save replaces the entry itself. A link to a pipe or a device, or to nothing, is
// neither written through (a save would write the link's target, maybe in a system folder)
// nor replaced: the save fails and says why. A link to a regular file is written through.
TEST(WholeFileRead, SavesReplaceAPipeAndNeverWriteThroughALinkToOne) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  ASSERT_TRUE(MakeFifo(d.filePath("settings.dat")));
  ASSERT_TRUE(MakeFifo(d.filePath("target")));
  ASSERT_TRUE(QFile::link(d.filePath("target"), d.filePath("a1.wl")));
  ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("b1.wl")));
  Put(d.filePath("real"), "old");
  ASSERT_TRUE(QFile::link(d.filePath("real"), d.filePath("c1.wl")));

  const WholeFile::SetAsideResult pipe = WholeFile::SetAside(d.filePath("settings.dat"));
  EXPECT_FALSE(pipe.Moved());
  EXPECT_TRUE(pipe.notRegular);
  EXPECT_EQ(pipe.reason, WholeFile::NotRegularReason());
  EXPECT_TRUE(IsFifo(d.filePath("settings.dat")));
  EXPECT_FALSE(QFileInfo::exists(d.filePath("settings.dat.bad")));
  EXPECT_TRUE(WholeFile::IsHeld(d.filePath("settings.dat"))) << "not read again in this run";
  EXPECT_FALSE(pipe.link);
  EXPECT_TRUE(pipe.savedOver);
  const WholeFile::SetAsideResult link = WholeFile::SetAside(d.filePath("a1.wl"));
  EXPECT_FALSE(link.Moved());
  EXPECT_TRUE(link.notRegular);
  EXPECT_TRUE(link.link);
  EXPECT_TRUE(QFileInfo(d.filePath("a1.wl")).isSymLink());
  ASSERT_TRUE(MakeFifo(d.filePath("p1.wl")));
  EXPECT_FALSE(WholeFile::SetAside(d.filePath("p1.wl"), WholeFile::SavesThere::None).savedOver);
  ASSERT_TRUE(QFile::remove(d.filePath("p1.wl")));

  WholeFile::WriteFailure failure;
  EXPECT_TRUE(Unblocked<bool>(d, [&] { return WholeFile::Write(d.filePath("settings.dat"), "{}", &failure); }));
  EXPECT_EQ(WholeFile::Read(d.filePath("settings.dat"), 10), QByteArray("{}"));
  EXPECT_FALSE(WholeFile::IsHeld(d.filePath("settings.dat"))) << "read again once written";

  for (const char* name : {"a1.wl", "b1.wl"}) {
    SCOPED_TRACE(name);
    failure = {};
    EXPECT_FALSE(Unblocked<bool>(d, [&] { return WholeFile::Write(d.filePath(name), "[]", &failure); }));
    EXPECT_EQ(failure.path, d.filePath(name));
    EXPECT_TRUE(failure.reason.contains("link to something that is not a regular file"))
        << failure.reason.toStdString();
    EXPECT_TRUE(QFileInfo(d.filePath(name)).isSymLink());
  }
  EXPECT_TRUE(IsFifo(d.filePath("target")));
  EXPECT_FALSE(QFileInfo::exists(d.filePath("nowhere")));
  EXPECT_TRUE(WholeFile::Write(d.filePath("c1.wl"), "new"));
  EXPECT_TRUE(QFileInfo(d.filePath("c1.wl")).isSymLink());
  EXPECT_EQ(WholeFile::Read(d.filePath("real"), 10), QByteArray("new"));
  EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"a1.wl", "b1.wl", "c1.wl", "real", "settings.dat", "target"}))
      << "no temporary file is left";
}

// Each kind of entry that is no regular file is told as what becomes of it: a pipe, socket
// or device of a file the program saves is replaced by the next save; one in a folder where
// no save goes stays; a link to one is refused by every save while it stays.
TEST(WholeFileRead, TheBoxNamesWhatIsNoRegularFileAsLeftAlone) {
  const QString notRegular = WholeFile::NotRegularReason();
  const WholeFile::SetAsideResult moved{"/p/settings.dat", "/p/settings.dat.bad", {}};
  const WholeFile::SetAsideResult pipe{"/p/chartlayout.dat", {}, notRegular, true, false, true};
  const WholeFile::SetAsideResult drawing{"/p/tlines/7.tld", {}, notRegular, true, false, true};
  const WholeFile::SetAsideResult folderPipe{"/p/templates/pipe.kvs", {}, notRegular, true, false, false};
  const WholeFile::SetAsideResult folderSocket{"/p/watchlists/s1.wl", {}, notRegular, true, false, false};
  const WholeFile::SetAsideResult link{"/p/templates/zero.kvs", {}, notRegular, true, true, false};
  const WholeFile::SetAsideResult ownLink{"/p/settings.dat", {}, notRegular, true, true, true};
  struct Case {
    const char* name;
    std::vector<WholeFile::SetAsideResult> results;
    QString text;
  };
  const Case cases[] = {
      {"a pipe the next save replaces, beside a moved file",
       {moved, pipe},
       "2 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.\n\n"
       "The contents were moved, unchanged, to:\nsettings.dat.bad\n\n"
       "This is not a regular file (a pipe, a socket or a device), so it is not read; the next save puts a "
       "regular file in its place:\nchartlayout.dat"},
      {"two the next save replaces",
       {pipe, drawing},
       "2 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.\n\n"
       "These are not regular files (pipes, sockets or devices), so they are not read; the next save of each "
       "puts a regular file in its place:\nchartlayout.dat\ntlines/7.tld"},
      {"one where no save goes",
       {folderPipe},
       "A file of the data folder could not be used, so Quorvant goes on with its default in its place.\n\n"
       "This is not a regular file (a pipe, a socket or a device), so it is left where it is and not read:\n"
       "templates/pipe.kvs"},
      {"two where no save goes, and a link",
       {folderPipe, link, folderSocket},
       "3 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.\n\n"
       "These are not regular files (pipes, sockets or devices), so they are left where they are and not read:\n"
       "templates/pipe.kvs\nwatchlists/s1.wl\n\n"
       "This is a link to something that is not a regular file, so it is not read, and saves there are refused "
       "while it stays:\ntemplates/zero.kvs"},
      {"two links",
       {ownLink, link},
       "2 files of the data folder could not be used, so Quorvant goes on with the defaults in their place.\n\n"
       "These are links to things that are not regular files, so they are not read, and saves there are "
       "refused while they stay:\nsettings.dat\ntemplates/zero.kvs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto box = WholeFile::SetAsideMessage(c.results, "/p");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, c.text);
  }
}

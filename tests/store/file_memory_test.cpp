// The memory a drawing file or a watchlist of the smallest items takes to read, per byte of
// the file: each read runs in a child process, whose peak is set against that of a child
// reading an empty file of the kind. A bound admits a file of bound bytes, so the peak per
// byte must stay under 1 GB / bound for that file to be read within 1 GB.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/database.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/file_memory.h"

using namespace Quorvant;

namespace {

constexpr int64_t kSecurityId = 57;

enum class Kind { Notes, Trendlines, GainRulers, Watchlist };

Security Charted() {
  Security security;
  security.ID = kSecurityId;
  security.Close = {1.0};
  return security;
}

Database Store(const QDir& home) {
  return Database(home.filePath("data"), home.filePath("tlines"), home.filePath("grulers"), home.filePath("notes"));
}

DrawingKind DrawingKindOf(Kind kind) {
  switch (kind) {
    case Kind::Notes: return DrawingKind::Notes;
    case Kind::Trendlines: return DrawingKind::Trendlines;
    default: break;
  }
  return DrawingKind::GainRulers;
}

// Where the file of the kind lies in home: the day file of the security, or a watchlist.
QString FilePath(const QDir& home, Kind kind) {
  if (kind == Kind::Watchlist) return home.filePath("list.wl");
  return Store(home).DrawingFilePath(Charted(), DrawingKindOf(kind), DrawingPeriod::Day);
}

// The file of elements, as many copies of element as come to about bytes; count, when
// given, receives how many.
QByteArray FileText(Kind kind, const QByteArray& element, qint64 bytes, qint64* count = nullptr) {
  QByteArray elements;
  elements.reserve(bytes + element.size() + 1);
  for (qint64 n = 0; elements.size() < bytes; ++n) {
    if (!elements.isEmpty()) elements += ',';
    elements += element;
    if (count) *count = n + 1;
  }
  if (kind == Kind::Watchlist) return R"({"name":"a","securities":[)" + elements + "]}";
  return "[" + elements + "]";
}

// Reads the file of home/kind as the program does, then reports its peak and the count read.
int ReadChild() {
  TestSupport::LimitAddressSpace();
  const QDir home(qEnvironmentVariable("XDG_DATA_HOME"));
  const Kind kind = static_cast<Kind>(*WholeFile::Read(home.filePath("kind"), 16)->constData() - '0');
  size_t count = 0;
  if (kind == Kind::Watchlist) {
    Watchlist list;
    list.Open(FilePath(home, kind));
    count = list.Securities.size();
  } else {
    const Database store = Store(home);
    const Security security = Charted();
    std::vector<WholeFile::SetAsideResult> setAside;
    if (kind == Kind::Notes) {
      NoteList day, week, month;
      store.LoadNotes(&security, day, week, month, &setAside);
      count = day.size();
    } else if (kind == Kind::Trendlines) {
      TrendlineList day, week, month;
      store.LoadTrendlines(&security, day, week, month, &setAside);
      count = day.size();
    } else {
      GainRulerList day, week, month;
      store.LoadGainRulers(&security, day, week, month, &setAside);
      count = day.size();
    }
    if (!setAside.empty()) return 3;
  }
  TestSupport::ReportLine("count", QString::number(count));
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kReadChild("FileMemoryRead", &ReadChild);

struct Read {
  qint64 peakKiB = -1;
  qint64 count = -1;
};

Read ReadInChild(Kind kind, const QByteArray& text) {
  QTemporaryDir home;
  const QDir dir(home.path());
  const QString path = FilePath(dir, kind);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  file.close();
  QFile kindFile(dir.filePath("kind"));
  if (!kindFile.open(QIODevice::WriteOnly)) return {};
  kindFile.write(QByteArray::number(static_cast<int>(kind)));
  kindFile.close();
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("FileMemoryRead", home.path());
  if (!run.ended || run.exitCode != 0) return {};
  return {run.Value("peak").toLongLong(), run.Value("count").toLongLong()};
}

}  // namespace

// The readers make each item as it is read and keep only its text: a file of the smallest
// items of each kind, at its bound, is read within 1 GB.
TEST(FileMemory, TheSmallestItemsOfABoundReadWithin1GB) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  constexpr qint64 kBytes = 2 << 20;
  const struct {
    const char* name;
    Kind kind;
    QByteArray element;
    qint64 bound;
  } cases[] = {
      {"notes", Kind::Notes, R"({"pos":{"x":0,"y":0}})", WholeFile::kDrawingBound},
      {"notes with a member of their own", Kind::Notes, R"({"pos":{"x":0,"y":0},"":{}})", WholeFile::kDrawingBound},
      {"trendlines", Kind::Trendlines, R"({"start":{"x":0,"y":0},"end":{"x":0,"y":0}})", WholeFile::kDrawingBound},
      {"gain rulers", Kind::GainRulers, R"({"start":{"x":0,"y":0},"end":{"x":0,"y":0}})", WholeFile::kDrawingBound},
      {"elements that are no drawing", Kind::Notes, R"("")", WholeFile::kDrawingBound},
      {"empty watchlist entries", Kind::Watchlist, "{}", WholeFile::kWatchlistBound},
      {"entries of one member", Kind::Watchlist, R"({"":{}})", WholeFile::kWatchlistBound},
      {"entries as the list writes them", Kind::Watchlist, R"({"securityid":1000000,"shares":0})",
       WholeFile::kWatchlistBound},
  };
  const Read emptyDrawing = ReadInChild(Kind::Notes, "[]");
  const Read emptyWatchlist = ReadInChild(Kind::Watchlist, FileText(Kind::Watchlist, "", 0));
  ASSERT_GT(emptyDrawing.peakKiB, 0);
  ASSERT_GT(emptyWatchlist.peakKiB, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 elements = 0;
    const QByteArray text = FileText(c.kind, c.element, kBytes, &elements);
    const Read read = ReadInChild(c.kind, text);
    ASSERT_GT(read.peakKiB, 0);
    const bool items = c.element != R"("")";
    EXPECT_EQ(read.count, items ? elements : 0);
    const qint64 empty = (c.kind == Kind::Watchlist ? emptyWatchlist : emptyDrawing).peakKiB;
    const double perByte = static_cast<double>(read.peakKiB - empty) * 1024 / static_cast<double>(text.size());
    std::printf("%s: %.1f times the file's bytes\n", c.name, perByte);
    EXPECT_LE(perByte, TestSupport::PerByteWithin1GiB(c.bound));
  }
}

// A file one byte past its bound, 16 MiB for a drawing file and 32 MiB for a watchlist, is
// not read: a drawing file is set aside by its load, a watchlist's open refuses it; one at
// its bound is read.
TEST(FileMemory, AFilePastItsBoundIsNotRead) {
  constexpr qint64 kDrawingBound = 16 * WholeFile::kMiB;
  constexpr qint64 kWatchlistBound = 32 * WholeFile::kMiB;
  for (const bool past : {false, true}) {
    SCOPED_TRACE(past ? "past the bound" : "at the bound");
    QTemporaryDir home;
    const QDir dir(home.path());
    const Database store = Store(dir);
    const Security security = Charted();
    const QString drawing = FilePath(dir, Kind::Trendlines);
    QDir().mkpath(QFileInfo(drawing).path());
    const QByteArray line = R"({"start":{"x":0,"y":0},"end":{"x":0,"y":0}})";
    const qint64 size = kDrawingBound + (past ? 1 : 0);
    {
      QFile file(drawing);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[" + line + QByteArray(size - line.size() - 2, ' ') + "]");
    }
    TrendlineList day, week, month;
    std::vector<WholeFile::SetAsideResult> setAside;
    store.LoadTrendlines(&security, day, week, month, &setAside);
    EXPECT_EQ(day.size(), past ? 0u : 1u);
    ASSERT_EQ(setAside.size(), past ? 1u : 0u);
    if (past) {
      EXPECT_TRUE(setAside[0].Moved());
    }

    const QString watchlist = FilePath(dir, Kind::Watchlist);
    const QByteArray head = R"({"name":"long","securities":[{}]})";
    {
      QFile file(watchlist);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(head + QByteArray(kWatchlistBound + (past ? 1 : 0) - head.size(), ' '));
    }
    Watchlist list;
    if (past) {
      EXPECT_THROW(list.Open(watchlist), WatchlistFileError);
    } else {
      list.Open(watchlist);
      EXPECT_EQ(list.Name, "long");
      EXPECT_EQ(list.Securities.size(), 1u);
    }
  }
}

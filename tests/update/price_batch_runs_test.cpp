// A price batch whose rows of a security come in many runs (rows ordered by day, each row
// another security's), written with the Update window's own hooks: each file gets all its
// rows and is synced once, the bar steps once per run and is repainted at once only at the
// end, each security moves one last date, the greatest; a cancel or a file that cannot be
// opened cuts the reply where its order puts the cut.
#include <QEvent>
#include <QProgressBar>
#include <algorithm>
#include <map>

#include "support/base/save_trace.h"
#include "update/price_batch_writer.h"
#include "update/update_fixture.h"
#include "update/window_update.h"

namespace UpdateTest {
namespace {

using Quorvant::PriceBatchWriter;
using Quorvant::PriceRecord;

constexpr int kSecurities = 4;
constexpr int64_t kStoredDays = 10;  // of securities 1 and 2, their last dates set

// A driver that notes every last date handed to UpdateLastDates.
class NotingDriver : public Quorvant::DataDriver {
 public:
  bool UpdateLastDates(const std::vector<std::pair<int64_t, int64_t>>& dates) override {
    moved.insert(moved.end(), dates.begin(), dates.end());
    return DataDriver::UpdateLastDates(dates);
  }
  std::vector<std::pair<int64_t, int64_t>> moved;
};

// Counts the paints of a widget, and where they came from.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++(inRun ? inRuns : inEnd ? atEnd : elsewhere);
    return false;
  }
  bool inRun = false, inEnd = false;
  int inRuns = 0, atEnd = 0, elsewhere = 0;
};

struct Row {
  int64_t id;
  PriceRecord record;
};

class PriceBatchRunsTest : public StoreFixture {
 protected:
  PriceBatchRunsTest() {
    driver.reset();
    auto noting = std::make_unique<NotingDriver>();
    noting_ = noting.get();
    driver = std::move(noting);
    for (int64_t id = 1; id <= kSecurities; ++id) {
      EXPECT_TRUE(Driver().AddSecurity(id, 1, "S", "S" + QString::number(id), "S.X"));
    }
    for (int64_t id = 1; id <= 2; ++id) {
      std::vector<PriceRecord> stored;
      for (int64_t day = 0; day < kStoredDays; ++day) stored.push_back(Record(day, 1));
      WriteRecords(Path(id), stored);
      EXPECT_TRUE(Driver().SetLastDate(id, Day(kStoredDays - 1)));
    }
    progress.setRange(0, 100000);  // a step changes no pixel of it: only the hooks paint
    progress.setValue(0);
    progress.show();
    QCoreApplication::processEvents();
  }

  QString Path(int64_t id) { return Driver().PriceFilePath(id); }
  static PriceRecord Record(int64_t day, double close) { return {Day(day), close, close + 1, close - 1, close, 10}; }

  // Days from kStoredDays on, every security's row of a day after the other, security 4
  // from the third day on; then security 1's second new day again, a run of its own.
  static std::vector<Row> ByDay(int days) {
    std::vector<Row> rows;
    for (int64_t day = kStoredDays; day < kStoredDays + days; ++day) {
      for (int64_t id = 1; id <= kSecurities; ++id) {
        if (id == 4 && day < kStoredDays + 2) continue;
        rows.push_back({id, Record(day, double(id * 1000 + day))});
      }
    }
    rows.push_back({1, Record(kStoredDays + 1, 77)});
    return rows;
  }
  static Json Reply(const std::vector<Row>& rows) {
    Json reply = Json::array();
    for (const Row& r : rows) {
      const PriceRecord& p = r.record;
      reply.push_back(Json::array({r.id, p.date, p.open, p.high, p.low, p.close, p.volume}));
    }
    return reply;
  }
  // The window's hooks, their calls followed by the paint counter.
  PriceBatchWriter::Hooks Hooks(std::function<bool()> cancelled, std::function<void()> events = {}) {
    PriceBatchWriter::Hooks hooks = Quorvant::WindowUpdate::PriceBatchHooks(&progress, std::move(cancelled), {});
    hooks.securityWritten = [this, run = hooks.securityWritten] {
      paints.inRun = true;
      run();
      paints.inRun = false;
    };
    hooks.written = [this, end = hooks.written] {
      paints.inEnd = true;
      end();
      paints.inEnd = false;
    };
    if (events) hooks.processEvents = [run = hooks.processEvents, events] {
      events();
      run();
    };
    return hooks;
  }
  // What the files should hold after the rows before `cut` (in the reply's order) went in.
  void ExpectWritten(const std::vector<Row>& rows, size_t cut) {
    std::map<int64_t, std::map<uint32_t, PriceRecord>> expected;
    for (int64_t id = 1; id <= 2; ++id)
      for (int64_t day = 0; day < kStoredDays; ++day) expected[id][Day(day)] = Record(day, 1);
    std::map<int64_t, int64_t> greatest;
    for (size_t i = 0; i < cut; ++i) {
      expected[rows[i].id][rows[i].record.date] = rows[i].record;
      greatest[rows[i].id] = std::max<int64_t>(greatest[rows[i].id], rows[i].record.date);
    }
    for (int64_t id = 1; id <= kSecurities; ++id) {
      SCOPED_TRACE("security " + std::to_string(id));
      const std::vector<PriceRecord> records = ReadRecords(Path(id));
      ASSERT_EQ(records.size(), expected[id].size());
      size_t i = 0;
      for (const auto& [date, record] : expected[id]) EXPECT_TRUE(SameRecord(records[i++], record)) << date;
      const int64_t stored = id <= 2 ? Day(kStoredDays - 1) : 0;
      EXPECT_EQ(LastDate(id), std::max(stored, greatest.count(id) ? greatest.at(id) : 0));
    }
    // One date moved for each security written, its greatest.
    std::vector<std::pair<int64_t, int64_t>> moved = noting_->moved;
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::pair<int64_t, int64_t>>(greatest.begin(), greatest.end())));
  }
  // Runs of rows of one security among the first `cut` rows.
  static int Runs(const std::vector<Row>& rows, size_t cut) {
    int runs = 0;
    for (size_t i = 0; i < cut; ++i) runs += i == 0 || rows[i].id != rows[i - 1].id;
    return runs;
  }

  NotingDriver* noting_ = nullptr;
  QProgressBar progress;
  PaintCounter paints{&progress};
};

TEST_F(PriceBatchRunsTest, RowsByDayWriteEachFileOnceAndPaintTheBarOnceAtTheEnd) {
  const std::vector<Row> rows = ByDay(30);
  TestSupport::SaveTrace trace(Driver().DataFolder().path());
  const Quorvant::WriterResult result = PriceBatchWriter(Driver(), Hooks(nullptr)).Write(Reply(rows));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  ExpectWritten(rows, rows.size());
  EXPECT_EQ(progress.value(), Runs(rows, rows.size()));
  EXPECT_EQ(paints.inRuns, 0) << "a run's step only marks the bar for repainting";
  EXPECT_EQ(paints.atEnd, 1);
  const QStringList steps = trace.Steps();
  for (int64_t id = 1; id <= kSecurities; ++id) {
    EXPECT_EQ(steps.count("data synced " + QString::number(id) + ".dat"), 1) << steps.join(", ").toStdString();
  }
  EXPECT_EQ(steps.count("folder synced ."), 1) << "the names of the files made, once";
}

// A cancel noticed before row 101 (events run after row 100) leaves the rows from there on
// unwritten, whichever security they belong to; the runs before it have stepped the bar.
TEST_F(PriceBatchRunsTest, ACancelCutsTheRowsInTheReplysOrder) {
  const std::vector<Row> rows = ByDay(40);
  ASSERT_GT(rows.size(), 150u);
  int events = 0;
  bool cancel = false;
  const Quorvant::WriterResult result =
      PriceBatchWriter(Driver(), Hooks([&] { return cancel; }, [&] { cancel = ++events == 2; })).Write(Reply(rows));
  EXPECT_TRUE(result.cancelled);
  ExpectWritten(rows, 101);
  EXPECT_EQ(progress.value(), Runs(rows, 101));
  EXPECT_EQ(paints.inRuns, 0);
}

// Security 4's file cannot be opened (a folder stands in its place): the rows before its
// first row are written, those of its own day before it too, nothing from there on.
TEST_F(PriceBatchRunsTest, AFileThatCannotBeOpenedCutsTheRowsInTheReplysOrder) {
  const std::vector<Row> rows = ByDay(5);
  ASSERT_TRUE(QDir().mkpath(Path(4)));
  const Quorvant::WriterResult result = PriceBatchWriter(Driver(), Hooks(nullptr)).Write(Reply(rows));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.startsWith("Cannot write " + Path(4))) << result.error.toStdString();
  const size_t cut = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.id == 4; }) - rows.begin();
  ASSERT_EQ(cut, 9u);
  // The folder stands for security 4's file: no records are read from it.
  QDir(Path(4)).removeRecursively();
  ExpectWritten(rows, cut);
  EXPECT_EQ(progress.value(), Runs(rows, cut));
}

}  // namespace
}  // namespace UpdateTest

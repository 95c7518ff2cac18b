// Each scanner's fill makes the same rows of a saved report, read from its file keeping
// only what the rows read (in parts on several threads when it is long), as of the same
// report parsed whole and held in memory (in parts too when it is long): every cell's
// text and tag, every row's tag, and the items left out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan/windows/report_cells.h"
#include "scan/windows/spotlight_alerts.h"
#include "scan/windows/swing_moves_list.h"
#include "scan/windows/trend_triggers_list.h"
#include "scan/windows/voderov_izavar_table.h"
#include "store/json_read.h"
#include "support/base/core_count.h"

namespace {

using Platform::Json;
using Quorvant::ReportFill;

// The rows of both fills, list by list, alike.
void ExpectSameRows(ReportFill& read, ReportFill& held) {
  EXPECT_EQ(read.LeftOut(), held.LeftOut());
  ASSERT_EQ(read.Lists(), held.Lists());
  for (size_t list = 0; list < read.Lists(); ++list) {
    SCOPED_TRACE(testing::Message() << "list " << list);
    const Quorvant::ReportRows a = read.TakeList(list);
    const Quorvant::ReportRows b = held.TakeList(list);
    EXPECT_EQ(a.leftOut, b.leftOut);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t row = 0; row < a.rows.size(); ++row) {
      ASSERT_EQ(a.rows[row].tag, b.rows[row].tag) << "row " << row;
      for (int column = 0; column < a.rows.Columns(); ++column) {
        ASSERT_EQ(a.rows.Text(row, column), b.rows.Text(row, column)) << "row " << row << ", column " << column;
        ASSERT_EQ(a.rows.Tag(row, column), b.rows.Tag(row, column)) << "row " << row << ", column " << column;
      }
    }
  }
}

// Items of every scanner's kinds, with members the rows do not read, values of every
// kind where rows read them (arrays and objects among them), and items that make no row.
Json Item(int i) {
  Json item = {{"symbol", "XSE:S" + std::to_string(i)},
               {"title", "Security " + std::to_string(i) + " \"Holdings\" \\ Ltd"},
               {"securityid", i + 1},
               {"close", 10 + i % 500},
               {"volumeclose", 4000000.5 + i},
               {"persday", (i % 97) / 7.0 - 6},
               {"persweek", i % 11 - 5},
               {"trendfactor", 100.0 - i * 0.01},
               {"ema8", i % 3 - 1},
               {"dtrends", i % 5 - 2},
               {"hlstatus", i % 4 == 0 ? "H" : i % 4 == 1 ? "L" : "-"},
               {"rqc1", (i * 7) % 101},
               {"rqc1signal", i % 3 == 0 ? "u" : "-"},
               {"rqc2", (i * 13) % 101},
               {"rqc2signal", i % 3 == 1 ? "d" : "-"},
               {"frdivergence", i % 6 == 0 ? "Buy" : i % 6 == 1 ? "sell" : ""},
               {"frmabreak", i % 3 - 1},
               {"macdbreak", -(i % 3 - 1)},
               {"bullup", i / 3.0},
               {"bulldown", -i / 7.0},
               {"bearup", i % 13},
               {"beardown", -(i % 17)},
               {"date", 20240101 + i % 28},
               {"period", i % 2 ? "Daily" : "Weekly"},
               {"break", i % 2 ? "Up" : "Down"},
               {"postriggers", "RQC1 FR GAP"},
               {"negtriggers", "EB"},
               {"pospower", i % 2 == 0},
               {"negpower", i % 3 == 0},
               {"pospower2", i % 5 == 0},
               {"negpower2", false},
               {"notes", Json::array({i, "x"})}};
  switch (i % 23) {
    case 3: item["title"] = Json::array({"T"}); break;
    case 5: item.erase("close"); break;
    case 7: item["hlstatus"] = Json::object({{"a", 1}}); break;
    case 11: item["date"] = "soon"; break;
    case 13: item["symbol"] = "NOCOLON"; break;
    case 17: item = Json::array({1, 2}); break;
    case 19: item = "no item"; break;
    default: break;
  }
  return item;
}

QByteArray ReportText(int items, bool lists) {
  Json array = Json::array();
  for (int i = 0; i < items; ++i) array.push_back(Item(i));
  if (!lists) return QByteArray::fromStdString(array.dump());
  Json report = {{"posalerts", array}, {"other", Json::array({1})}, {"negalerts", array}};
  return QByteArray::fromStdString(report.dump());
}

// A fill whose rows show each item whole, counting the fills made (itself and those of the
// parts of a long list).
class PartCountingFill : public ReportFill {
 public:
  explicit PartCountingFill(std::shared_ptr<std::atomic<size_t>> fills)
      : ReportFill({}, {}, 1), mFills(std::move(fills)) {
    ++*mFills;
  }

 protected:
  std::unique_ptr<ReportFill> Another() const override { return std::make_unique<PartCountingFill>(mFills); }
  bool AddRow(size_t, const Json& item, Quorvant::ScanResultRows& rows) override {
    rows.AddRow();
    Quorvant::SetReportCellText(rows, 0, item);
    return true;
  }

 private:
  std::shared_ptr<std::atomic<size_t>> mFills;
};

}  // namespace

// A list long enough for more parts than there are cores to use is filled in one part a
// core, as every other work in parts is (Platform::CoreParts): one a core up to 8, on a
// machine of any number of cores, its rows in its order. The list holds ten parts of the
// least size a part has.
TEST(ReportFill, ALongListIsFilledInOnePartACore) {
  Json items = Json::array();
  for (size_t i = 0; i < 10 * 2000; ++i) items.push_back(i);
  const struct {
    size_t cores;
    size_t fills;
  } cases[] = {{1, 1}, {3, 3}, {20, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cores);
    const TestSupport::ScopedCoreCount cores(c.cores);
    const auto fills = std::make_shared<std::atomic<size_t>>(0);
    PartCountingFill fill(fills);
    const Quorvant::ReportRows rows = fill.RowsOf(items);
    EXPECT_EQ(fills->load(), c.fills);
    ASSERT_EQ(rows.rows.size(), items.size());
    for (size_t row = 0; row < items.size(); row += 997) ASSERT_EQ(rows.rows.Text(row, 0), QString::number(row));
  }
}

TEST(ReportFill, ASavedReportReadLeanGivesTheRowsOfTheWholeReport) {
  const struct {
    const char* name;
    std::unique_ptr<ReportFill> (*make)();
    bool lists;
  } scanners[] = {{"Voderov Izavar", &Quorvant::NewExpertTableFill, false},
                  {"Swing Moves", &Quorvant::NewSwingListFill, false},
                  {"Trend Triggers", &Quorvant::NewTriggerListFill, false},
                  {"Spotlight", &Quorvant::NewAlertListsFill, true}};
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("20240102030405.aer");
  // A short report read whole, a long one (some 10 MB) read in parts.
  for (const int items : {100, 12000}) {
    for (const auto& scanner : scanners) {
      SCOPED_TRACE(testing::Message() << scanner.name << ", " << items << " items");
      const QByteArray text = ReportText(items, scanner.lists);
      {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
      }
      const std::unique_ptr<ReportFill> read = scanner.make();
      ASSERT_EQ(read->ReadSaved(path), QString());
      const std::unique_ptr<ReportFill> held = scanner.make();
      held->Fill(Quorvant::JsonRead::ParseJson(text));
      EXPECT_GT(held->LeftOut(), 0);
      ExpectSameRows(*read, *held);
    }
  }
}

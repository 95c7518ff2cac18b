// The market loop's handover from its workers: entries that finish out of order, slow
// ones among fast ones, lists shorter and longer than the entries the run's thread lets
// finish before it is woken, every one taken once and in list order; and the rows' texts
// that the workers make for a report that is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scan/market_loop.h"
#include "scan_fixture.h"

namespace {

using ScanTest::Json;

class MarketLoopTest : public ScanTest::ScanFixture {};

TEST_F(MarketLoopTest, EntriesFinishingOutOfOrderAreTakenInListOrder) {
  for (const int workers : {1, 3, 8}) {
    for (const int64_t size : {1, 31, 32, 33, 65, 200}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << size << " entries");
      Json list = Json::array();
      for (int64_t id = 1; id <= size; ++id) list.push_back(Json{{"securityid", id}});
      Quorvant::HeadlessScanHost host;
      Quorvant::ScanResult result;
      // The first entry the slowest, then a spread: later entries finish before earlier.
      Quorvant::RunMarketLoop(Sources(workers), list, host, result, {&result.report},
                              [](const Quorvant::ScanSources&) {
                                return [](const Quorvant::ListedSecurity& listed, Quorvant::EntryRows& out) {
                                  const int64_t wait = listed.securityId == 1 ? 3000 : listed.securityId * 7919 % 5 * 150;
                                  std::this_thread::sleep_for(std::chrono::microseconds(wait));
                                  out.Add(Json(listed.securityId));
                                };
                              });
      ASSERT_EQ(result.report.size(), static_cast<size_t>(size));
      for (int64_t id = 1; id <= size; ++id) EXPECT_EQ(result.report[static_cast<size_t>(id - 1)], id);
      EXPECT_EQ(host.Progress(), size);
      EXPECT_EQ(host.EventPasses(), size + 1);
      EXPECT_FALSE(result.stopped);
    }
  }
}

// A headless host that asks for the rows' texts.
class TextsHost : public Quorvant::HeadlessScanHost {
 public:
  bool KeepsRowTexts() const override { return true; }
};

// Entry n gives n % 3 rows (none, one or two), keyed so the sort moves them across the
// workers' blocks; every 17th entry's rows hold a text that is no UTF-8.
Quorvant::MakeEntryAnalysis RowsByEntry() {
  return [](const Quorvant::ScanSources&) {
    return [](const Quorvant::ListedSecurity& listed, Quorvant::EntryRows& out) {
      const int64_t id = listed.securityId;
      for (int64_t k = 0; k < id % 3; ++k) {
        out.Add(Json{{"id", id}, {"k", (id * 7919 + k) % 23 / 4.0},
                     {"t", id % 17 == 0 ? std::string("x\xc3y") : "r\u00e9 \"" + std::to_string(k)}});
      }
    };
  };
}

// The texts a run keeps are its rows' dumps, by place, in list order and after the sort;
// none for a row that is no UTF-8, and none asked by a plain host or for a run of two lists.
TEST_F(MarketLoopTest, RowTextsAreTheRowsDumpsThroughTheSort) {
  for (const int workers : {1, 3, 8}) {
    for (const int64_t size : {1, 2, 40, 200}) {
      for (const int64_t stopAfter : {int64_t(-1), size / 2}) {
        SCOPED_TRACE(testing::Message() << workers << " workers, " << size << " entries, stop after " << stopAfter);
        Json list = Json::array();
        for (int64_t id = 1; id <= size; ++id) list.push_back(Json{{"securityid", id}});
        TextsHost host;
        host.StopAfter(stopAfter);
        Quorvant::ScanResult result;
        Platform::AppState::Get().Analyzing = true;
        Quorvant::RunMarketLoop(Sources(workers), list, host, result, {&result.report}, RowsByEntry());
        for (const bool sorted : {false, true}) {
          SCOPED_TRACE(sorted ? "sorted" : "in list order");
          if (sorted) Quorvant::SortRowsDescending(result, "k");
          const std::vector<std::string_view> texts = result.reportRowTexts.Views();
          ASSERT_EQ(texts.size(), result.report.size());
          for (size_t i = 0; i < texts.size(); ++i) {
            const Json& row = result.report[i];
            if (row["id"].get<int64_t>() % 17 == 0) {
              EXPECT_TRUE(texts[i].empty()) << i;
            } else {
              EXPECT_EQ(texts[i], row.dump()) << i;
            }
          }
        }
        Quorvant::HeadlessScanHost plain;
        plain.StopAfter(stopAfter);
        Quorvant::ScanResult without;
        Platform::AppState::Get().Analyzing = true;
        Quorvant::RunMarketLoop(Sources(workers), list, plain, without, {&without.report}, RowsByEntry());
        EXPECT_EQ(without.report.size(), result.report.size());
        EXPECT_TRUE(without.reportRowTexts.rows.empty());
        EXPECT_TRUE(without.reportRowTexts.blocks.empty());
        Quorvant::ScanResult two;
        Json other = Json::array();
        TextsHost twoHost;
        Platform::AppState::Get().Analyzing = true;
        Quorvant::RunMarketLoop(Sources(workers), list, twoHost, two, {&two.report, &other}, RowsByEntry());
        EXPECT_TRUE(two.reportRowTexts.rows.empty());
      }
    }
  }
}

// A sort drops texts that are not one per row, and the sort without texts is as before.
TEST(SortRowsDescendingTest, TextsNotOnePerRowAreDropped) {
  Quorvant::ScanResult result;
  result.report = Json::parse(R"([{"k":1},{"k":3},{"k":2}])");
  result.reportRowTexts.blocks = {"{\"k\":1}"};
  result.reportRowTexts.rows = {{0, 0, 7}};
  Quorvant::SortRowsDescending(result, "k");
  EXPECT_EQ(result.report.dump(), R"([{"k":3},{"k":2},{"k":1}])");
  EXPECT_TRUE(result.reportRowTexts.rows.empty());
  EXPECT_TRUE(result.reportRowTexts.blocks.empty());
}

}  // namespace

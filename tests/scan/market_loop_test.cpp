// The market loop's handover from its workers: entries that finish out of order, slow
// ones among fast ones, lists shorter and longer than the entries the run's thread lets
// finish before it is woken, every one taken once and in list order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

}  // namespace

/*
 * Checks how the list of securities awaiting prices is built and cut into batches. Build joins the
 * securities of the chosen exchanges into one JSON array, and TakeBatch then removes batches from
 * its front until it is empty. The first test uses made-up items and no store; the second fills a
 * store through the fixture.
 */
#include "update/price_work_list.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

namespace WorkList = Quorvant::PriceWorkList;

// `groups` of (count, lastdate) in work-list order.
Json Items(const std::vector<std::pair<int, int64_t>>& groups) {
  Json items = Json::array();
  int64_t id = 1;
  // Ids run on across the groups, so a lost, repeated or reordered item shows up when the arrays
  // are compared.
  for (const auto& [count, lastDate] : groups)
    for (int i = 0; i < count; ++i) items.push_back({{"securityid", id++}, {"lastdate", lastDate}});
  return items;
}

TEST(PriceWorkListTest, BatchesFollowTheWeights) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int64_t>> items;
    std::vector<size_t> batches;
  };
  // The sizes fit a weight of 1 for an item with a last date and 11 for one with 0, a batch
  // closing once it reaches 64. Five new and nine others make 55 + 9 = 64, so 14 items; six new
  // make 66, as the last item may overshoot.
  const std::vector<Case> cases = {
      {"150 with prices", {{150, 20240101}}, {64, 64, 22}},
      {"10 without prices", {{10, 0}}, {6, 4}},
      {"5 new then 100 with prices", {{5, 0}, {100, 20240101}}, {14, 64, 27}},
      {"59 with prices then 5 new", {{59, 20240101}, {5, 0}}, {60, 4}},
      {"65 with prices", {{65, 20240101}}, {64, 1}},
      {"53 with prices then new", {{53, 20240101}, {3, 0}}, {54, 2}},
      {"63 with prices then one new", {{63, 20240101}, {1, 0}}, {64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json work = Items(c.items);
    // Copied first because TakeBatch shortens the array it is given.
    const Json all = work;
    std::vector<size_t> sizes;
    Json sent = Json::array();
    while (!work.empty()) {
      Json batch = WorkList::TakeBatch(work);
      sizes.push_back(batch.size());
      for (auto& item : batch) sent.push_back(item);
    }
    EXPECT_EQ(sizes, c.batches);
    EXPECT_EQ(sent, all);  // work-list order, items unchanged
  }
}

class PriceWorkListStoreTest : public StoreFixture {};

TEST_F(PriceWorkListStoreTest, BuildJoinsTheExchangesInTheGivenOrder) {
  ASSERT_TRUE(Driver().AddSecurity(1, 10, "A", "B", "B.X"));
  ASSERT_TRUE(Driver().AddSecurity(2, 20, "C", "A", "A.X"));
  ASSERT_TRUE(Driver().AddSecurity(3, 10, "D", "A", "A.Y"));
  ASSERT_TRUE(Driver().AddSecurity(4, 30, "E", "E", "E.X"));
  ASSERT_TRUE(Driver().UpdateLastDate(3, 20240101));
  const Json list = WorkList::Build(Driver(), {20, 10});
  std::vector<int64_t> ids;
  for (const Json& item : list) ids.push_back(item["securityid"].get<int64_t>());
  // Exchange 20 is named first, so security 2 leads; exchange 30 is not named, so security 4 is
  // absent.
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 1, 3}));
}

}  // namespace
}  // namespace UpdateTest

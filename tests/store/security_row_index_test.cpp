#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "store/security_row_index.h"
#include "store/security_rows.h"

namespace {

using Quorvant::SecurityRowIndex;
using Quorvant::SecurityRows;

// Each id of a listing gives its row, every other id none, for ids close together (the
// direct table) and far apart (the hashed one): also ids differing only in high bits, the
// ends of the range, and tables filled to their limits.
TEST(SecurityRowIndex, EachIdFindsItsRowAndNoOtherIdFindsOne) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  std::vector<int64_t> many;
  for (int64_t i = 0; i < 5000; ++i) many.push_back(i * 3 + 1);
  std::vector<int64_t> meeting;  // ids differing only in high bits
  for (int64_t i = 0; i < 64; ++i) meeting.push_back(i << 40);
  struct Case {
    const char* name;
    std::vector<int64_t> ids;
    std::vector<int64_t> absent;
  };
  const std::vector<Case> cases = {
      {"no rows", {}, {0, 1, -1}},
      {"one row", {7}, {0, 6, 8}},
      {"zero and negative ids", {0, -1, -9, 3}, {1, -2, 9}},
      {"the ends of the range", {kMin, kMax, 0}, {kMin + 1, kMax - 1, 1}},
      {"two rows, table full to half", {2, 1}, {0, 3}},
      {"ids a large power of two apart", meeting, {1, (int64_t{1} << 40) + 1, int64_t{64} << 40}},
      {"many rows, three ids apart", many, {0, 2, 3, 15001, -1}},
      {"two ids seven apart, the widest direct span", {1, 8}, {0, 2, 7, 9}},
      {"two ids eight apart, hashed", {1, 9}, {0, 2, 8, 10}},
      {"close ids next to the ends of the range", {kMax, kMax - 2}, {kMax - 1, kMin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SecurityRows rows;
    for (const int64_t id : c.ids) rows.Add(id, "name", "SYM", "X:SYM", 0, 1, "X");
    const SecurityRowIndex index(rows);
    for (size_t row = 0; row < c.ids.size(); ++row) EXPECT_EQ(index.Find(c.ids[row]), row) << c.ids[row];
    for (const int64_t id : c.absent) EXPECT_FALSE(index.Find(id)) << id;
  }
  EXPECT_FALSE(SecurityRowIndex().Find(0));
}

}  // namespace

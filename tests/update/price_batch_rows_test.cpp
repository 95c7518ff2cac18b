// The packed rows of a price batch reply give back each row kept as it was read, and each
// record from its place alone.
#include "update/price_batch_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace UpdateTest {
namespace {

using Json = Halvorsk::Json;
using Quorvant::PriceRecord;

// The rows kept come back as read, whatever their numbers: whole and fractional prices of
// any size and sign, the largest volume, ids and days of any length.
TEST(PriceBatchRowsTest, RowsKeptComeBackAsRead) {
  const std::vector<double> prices = {0, -0.0, 1, -1, 1.5, -7, 4503599627370495.0, 4503599627370496.0,
                                      -4503599627370497.0, 1e300, -1e-300, 123456789.125, 0.1};
  Json rows = Json::array();
  std::vector<PriceRecord> expected;
  for (size_t i = 0; i < prices.size(); ++i) {
    const double p = prices[i];
    const double q = prices[(i + 1) % prices.size()];
    const uint64_t volume = i % 2 ? ~uint64_t(0) : i;
    const uint32_t date = i % 2 ? 10101 + uint32_t(i) : 20240102;
    const int64_t id = i % 3 ? int64_t(1) << 62 : int64_t(i + 1);
    rows.push_back(Json::array({id, date, p, q, -p, q, volume}));
    expected.push_back({date, p, q, -p, q, volume});
  }
  rows.push_back(Json::array({7, 1}));
  const auto read = Quorvant::PriceBatchRows::FromJson(rows, 20260315);
  ASSERT_EQ(read.Rows().size(), rows.size());
  size_t i = 0;
  for (const auto& row : read.Rows()) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row.index, int64_t(i));
    EXPECT_EQ(row.id, rows[i][0].get<int64_t>());
    if (i == expected.size()) {
      EXPECT_EQ(row.kind, Quorvant::PriceBatchRows::Row::Kind::NoRecord);
    } else {
      EXPECT_EQ(row.kind, Quorvant::PriceBatchRows::Row::Kind::Record);
      EXPECT_EQ(std::memcmp(&row.record.open, &expected[i].open, 4 * sizeof(double)), 0);
      EXPECT_EQ(row.record.date, expected[i].date);
      EXPECT_EQ(row.record.volume, expected[i].volume);
    }
    ++i;
  }
  EXPECT_EQ(i, rows.size());
}

// A row kept is named by its place, and its record read back from there alone, in any
// order: rows after rows not kept, rows of a new id, rows past the first blocks.
TEST(PriceBatchRowsTest, ARecordIsReadBackFromItsPlace) {
  Json rows = Json::array();
  for (int i = 0; i < 6000; ++i) {
    if (i % 7 == 0) rows.push_back(Json::array({i % 3 + 1}));  // left out, not kept past a run's start
    rows.push_back(Json::array({i / 500 + 1, 19000101 + i % 28, 0.1 * i, -1e300, i, 1.0 / (i + 1), uint64_t(i) << 40}));
  }
  const auto read = Quorvant::PriceBatchRows::FromJson(rows, 20260315);
  std::vector<std::pair<uint32_t, PriceRecord>> places;
  for (auto it = read.Rows().begin(); it != read.Rows().end(); ++it)
    if (it->kind == Quorvant::PriceBatchRows::Row::Kind::Record) places.emplace_back(it.Place(), it->record);
  ASSERT_EQ(places.size(), 6000u);
  EXPECT_GT(places.back().first >> 16, 2u);  // past the first blocks
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    const PriceRecord record = read.RecordAt(place->first);
    EXPECT_EQ(std::memcmp(&record.open, &place->second.open, 4 * sizeof(double)), 0);
    EXPECT_EQ(record.date, place->second.date);
    EXPECT_EQ(record.volume, place->second.volume);
  }
}

}  // namespace
}  // namespace UpdateTest

#pragma once
// One pane of a chart's pane list: its type key and its share of the height. The pane
// list is shared, not copied, between the application's chart layout and the chart that
// shows it; whoever needs an independent list takes a deep copy.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace Quorvant {

struct ChartItem {
  std::string Chart;   // pane type key, e.g. "candlesticks"
  double Height = 0;   // share of the height the panes divide among them
};

using ChartItemPtr = std::shared_ptr<ChartItem>;
using ChartItemList = std::vector<ChartItemPtr>;
using ChartItemListPtr = std::shared_ptr<ChartItemList>;

// {"chart":...,"height":...} in that key order.
Platform::Json ChartItemToJson(const ChartItem& item);
Platform::Json ChartItemsToJson(const ChartItemList& items);
// Reads an array of pane records. Elements that are not objects with a text "chart" are
// skipped; a "height" that does not convert reads 0. Anything but an array gives nullptr.
ChartItemListPtr ChartItemsFromJson(const Platform::Json& value);
// A new list with new items holding the same values.
ChartItemListPtr CopyChartItems(const ChartItemList& items);

// Whether a pane's type names the kind of key, a lower-case key such as "candlesticks".
// The one rule of every reader of pane types (calculation, painting, ranges, bands,
// read-out): letter case does not count, so "Candlesticks" is a candlestick pane.
bool IsPaneType(std::string_view type, std::string_view key);

}  // namespace Quorvant

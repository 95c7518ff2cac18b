/*
 * Converts pane lists to and from JSON, copies them and compares pane types. Reading drops
 * unusable elements instead of failing, so the result can be shorter than the array. Writing and
 * copying dereference each element, so those lists must hold no null item.
 */
#include "chart_core/chart_item.h"

namespace Quorvant {

Platform::Json ChartItemToJson(const ChartItem& item) {
  Platform::Json j = Platform::Json::object();
  j["chart"] = item.Chart;
  j["height"] = item.Height;
  return j;
}

Platform::Json ChartItemsToJson(const ChartItemList& items) {
  Platform::Json j = Platform::Json::array();
  for (const auto& item : items) j.push_back(ChartItemToJson(*item));
  return j;
}

ChartItemListPtr ChartItemsFromJson(const Platform::Json& value) {
  if (!value.is_array()) return nullptr;
  auto items = std::make_shared<ChartItemList>();
  for (const auto& element : value) {
    if (!element.is_object()) continue;
    auto chart = element.find("chart");
    if (chart == element.end() || !chart->is_string()) continue;
    auto item = std::make_shared<ChartItem>();
    item->Chart = chart->get<std::string>();
    if (auto height = element.find("height"); height != element.end()) {
      // A failed conversion is reset to 0 whatever the call left in Height; a missing height keeps
      // the default.
      if (!Platform::ToDouble(*height, item->Height)) item->Height = 0;
    }
    items->push_back(std::move(item));
  }
  return items;
}

ChartItemListPtr CopyChartItems(const ChartItemList& items) {
  auto copy = std::make_shared<ChartItemList>();
  copy->reserve(items.size());
  for (const auto& item : items) copy->push_back(std::make_shared<ChartItem>(*item));
  return copy;
}

bool IsPaneType(std::string_view type, std::string_view key) {
  if (type.size() != key.size()) return false;
  for (size_t i = 0; i < type.size(); ++i) {
    const char c = type[i];
    // Only A to Z in type are folded: "HeikinAshi" matches "heikinashi", but an upper-case letter
    // in key can never match. The length test above keeps key[i] in range.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != key[i]) return false;
  }
  return true;
}

}  // namespace Quorvant

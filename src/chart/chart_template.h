#pragma once
// A saved pane layout with its overlays: one JSON object per file of the templates
// folder. Keys "name", "filename", "system", "layout", "indicators"; other keys are kept
// in their order and written back after these.

#include <QString>
#include <memory>
#include <vector>

#include "chart/chart_item.h"
#include "platform/settings.h"

namespace Quorvant {

struct ChartTemplate {
  QString Name;
  QString FileName;     // name of the file within the templates folder
  bool System = false;  // refused by the template removal
  ChartItemListPtr Layout = std::make_shared<ChartItemList>();
  Platform::Json Indicators;  // array of overlay records; null when the file has none
  Platform::Json Extra = Platform::Json::object();
};

using ChartTemplatePtr = std::shared_ptr<ChartTemplate>;
using ChartTemplateList = std::vector<ChartTemplatePtr>;

// nullptr for anything but an object. A missing or malformed "layout" reads as no panes.
ChartTemplatePtr ChartTemplateFromJson(const Platform::Json& value);
Platform::Json ChartTemplateToJson(const ChartTemplate& t);
// An independent copy (its own pane list and overlays).
ChartTemplatePtr CopyChartTemplate(const ChartTemplate& t);

}  // namespace Quorvant

#pragma once
// A saved pane layout with its overlays: one JSON object per file of the templates
// folder. Keys "name", "filename", "system", "layout", "indicators"; other keys are kept
// in their order and written back after these. Names are matched with letter case
// ignored everywhere.

#include <QString>
#include <memory>
#include <vector>

#include "chart_core/chart_item.h"
#include "platform/settings.h"
#include "store/whole_file.h"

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

// nullptr for anything but an object, and for one whose "layout" holds more than
// kMaxPanes panes. A missing or malformed "layout" reads as no panes.
ChartTemplatePtr ChartTemplateFromJson(const Platform::Json& value);
// The five keys in their order ("indicators" null when the template has no overlay
// list), then the other keys.
Platform::Json ChartTemplateToJson(const ChartTemplate& t);
// An independent copy (its own pane list and overlays).
ChartTemplatePtr CopyChartTemplate(const ChartTemplate& t);

// The names of the shipped templates, which no saved template may take.
bool IsReservedTemplateName(const QString& name);
// The first template of the list named name, letter case ignored; nullptr when none.
ChartTemplatePtr FindTemplateByName(const ChartTemplateList& templates, const QString& name);

// The file name of a new template: the name lower-cased without its spaces and "/",
// cut to five characters and filtered to a plain file name (WholeFile::FilteredStem),
// then the smallest number from 1 up for which folder holds no item of that name (a
// broken link counts as an item), then ".kvs". "My Template" gives "mytem1.kvs".
QString NewTemplateFileName(const QString& folder, const QString& name);
// The path of a template's file: fileName taken as a plain name inside folder. Empty
// when fileName names nothing there ("", ".", "..") or folder is not set.
QString TemplateFilePath(const QString& folder, const QString& fileName);
// Writes the template whole into its file of folder as one compact JSON object without
// a line end. False, with failure filled when given, when the file could not be
// written or its text is past WholeFile::kTemplateBound, the bound of its reader
// (failure.tooLarge); the old file is then untouched.
bool WriteChartTemplate(const QString& folder, const ChartTemplate& t, WholeFile::WriteFailure* failure = nullptr);

}  // namespace Quorvant

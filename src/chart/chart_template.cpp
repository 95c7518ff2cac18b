/*
 * Converts a chart template to and from JSON and makes separate copies of it. Reading sorts
 * members by key, and those it does not know travel through Extra back into the written object.
 */
#include "chart/chart_template.h"

#include "store/whole_file.h"

namespace Quorvant {

ChartTemplatePtr ChartTemplateFromJson(const Platform::Json& value) {
  if (!value.is_object()) return nullptr;
  auto t = std::make_shared<ChartTemplate>();
  for (const auto& [key, member] : value.items()) {
    if (key == "name") {
      Platform::ToText(member, t->Name);
    } else if (key == "filename") {
      Platform::ToText(member, t->FileName);
    } else if (key == "system") {
      Platform::ToBool(member, t->System);
    } else if (key == "layout") {
      // An unreadable layout leaves the empty list the struct starts with, so Layout is not null
      // when the other two functions dereference it.
      if (auto layout = ChartItemsFromJson(member)) t->Layout = layout;
    } else if (key == "indicators") {
      t->Indicators = member;
    } else {
      WholeFile::AppendNewMember(t->Extra, key, member);
    }
  }
  return t;
}

Platform::Json ChartTemplateToJson(const ChartTemplate& t) {
  Platform::Json j = Platform::Json::object();
  j["name"] = t.Name.toStdString();
  j["filename"] = t.FileName.toStdString();
  j["system"] = t.System;
  j["layout"] = ChartItemsToJson(*t.Layout);
  if (!t.Indicators.is_null()) j["indicators"] = t.Indicators;
  WholeFile::AppendMembers(j, t.Extra);
  return j;
}

ChartTemplatePtr CopyChartTemplate(const ChartTemplate& t) {
  auto copy = std::make_shared<ChartTemplate>(t);
  // The struct copy shares the pane list by pointer; this gives the copy its own.
  copy->Layout = CopyChartItems(*t.Layout);
  return copy;
}

}  // namespace Quorvant

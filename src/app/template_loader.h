#pragma once
// Reading the chart templates: the system templates shipped with the program, then every
// entry of the templates folder that reads as a JSON object with a name, in folder order.

#include <QString>

#include "chart_core/chart_template.h"
#include "store/whole_file.h"

namespace Quorvant {

// The four system templates compiled in from resources/templates.
ChartTemplateList SystemTemplates();
// The system templates followed by the folder's templates; "filename" becomes the entry's
// name. Names that a set-aside file takes (".bad", ".badN"), folders, dangling links and
// blank files (nothing or white space) are passed over. An entry that cannot be read
// (WholeFile::Read; a pipe, device or socket among them), is not JSON, not an object or
// has no name is left out; with setAside given it is also moved aside (WholeFile::SetAside,
// which leaves a pipe or the like where it is) and its result appended there. A folder
// copy of a system template (same name, marked system) is left out, since the shipped one
// stands for it.
ChartTemplateList LoadTemplateFolder(const QString& folder,
                                     std::vector<WholeFile::SetAsideResult>* setAside = nullptr);

}  // namespace Quorvant

#pragma once
// A report's items and the texts of their values in the cells of a scanner's result list.

#include <QString>

#include "platform/settings.h"

namespace Quorvant {

// The items of a report that a result list is filled from: the report's own array, or
// nullptr when it is no array. A report that is neither an array nor empty (null or {})
// counts as one item left out.
Platform::Json::array_t* ReportItems(Platform::Json& report, int& leftOut);

// A value as its cell shows it: a text as it stands, an integer in decimal, anything else
// as its JSON text (a number in its shortest form).
QString ReportCellText(const Platform::Json& value);

// A number written by a digit pattern ("-######0.0", Platform::FormatNumber), the same in
// every locale; the value read as Platform::ToDouble reads it, 0 when it does not convert.
QString ReportCellNumber(const Platform::Json& value, const QString& pattern);

}  // namespace Quorvant

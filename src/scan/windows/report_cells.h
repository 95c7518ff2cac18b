#pragma once
// The texts of a report's values in the cells of a scanner's result list.

#include <QString>

#include "platform/settings.h"

namespace Quorvant {

// A value as its cell shows it: a text as it stands, an integer in decimal, anything else
// as its JSON text (a number in its shortest form).
QString ReportCellText(const Platform::Json& value);

// A number written by a digit pattern ("-######0.0", Platform::FormatNumber), the same in
// every locale; the value read as Platform::ToDouble reads it, 0 when it does not convert.
QString ReportCellNumber(const Platform::Json& value, const QString& pattern);

}  // namespace Quorvant

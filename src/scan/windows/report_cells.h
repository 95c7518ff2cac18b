#pragma once
// The texts of a report's values in the cells of a scanner's result list, and the rows
// a report's items make.

#include <QString>

#include <vector>

#include "platform/settings.h"
#include "scan/windows/scan_result_model.h"

namespace Quorvant {

// A value as its cell shows it: a text as it stands, an integer in decimal, anything else
// as its JSON text (a number in its shortest form).
QString ReportCellText(const Platform::Json& value);

// A value's cell text (ReportCellText) or tag written into the last row of the rows,
// without a string of its own for a text or an integer.
void SetReportCellText(ScanResultRows& rows, int column, const Platform::Json& value);
void SetReportCellTag(ScanResultRows& rows, int column, const Platform::Json& value);

// A number written by a digit pattern ("-######0.0", Platform::FormatNumber), the same in
// every locale; the value read as Platform::ToDouble reads it, 0 when it does not convert.
QString ReportCellNumber(const Platform::Json& value, const QString& pattern);
// The same number kept in the last row of the rows and written out when read.
void SetReportCellNumber(ScanResultRows& rows, int column, const Platform::Json& value, const QString& pattern);

// The rows of a report's items, and how many items made none (no objects, or lacking a
// value that the list shows).
struct ReportRows {
  ScanResultRows rows;
  int leftOut = 0;
};

// The items of a report that is an array; nullptr for any other report, which counts as
// one item left out unless it is empty (an empty or blank report file reads as an empty
// object).
Platform::Json::array_t* ReportItems(Platform::Json& report, int& leftOut);

}  // namespace Quorvant

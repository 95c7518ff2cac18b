#pragma once
// The Swing Moves result list: its six columns and the rows a report's items make.
//   0 Security     title        1 Symbol       symbol, whole ("XSE:ABC")
//   2 Bull Up %    bullup       3 Bull Down %  bulldown
//   4 Bear Up %    bearup       5 Bear Down %  beardown
// Columns 2 to 5 show one decimal ("-#######0.0", the same in every locale), are
// right-aligned and sort by the numbers they show; 0 and 1 sort by text.

#include <QStringList>

#include <memory>
#include <vector>

#include "platform/settings.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {

QStringList SwingListHeaders();
// The columns' shares of the list's width, in percent.
std::vector<int> SwingListShares();
// The number columns: right-aligned, sorted by number.
std::vector<int> SwingNumberColumns();

// The rows of a report's items, in the report's order, each tagged with its item's
// "securityid". An item that is no object or lacks one of the six keys that the list reads
// (or holds an array or object there) makes no row and is counted in leftOut; a report
// that is no array holds no rows, and one that is neither an array nor empty counts as one
// item left out.
ReportRows SwingListRows(const Platform::Json& report);
// The same rows made item by item, from a report in memory or from a saved one.
std::unique_ptr<ReportFill> NewSwingListFill();

}  // namespace Quorvant

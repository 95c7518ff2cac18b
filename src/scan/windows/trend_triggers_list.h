#pragma once
// The Trend Triggers result list: its five columns and the rows a report's items make,
//   0 Security  "title"   1 Symbol  "symbol"   2 Date  "date" as yyyy-mm-dd
//   3 Period    "period"  4 TBreak  "break"
// each row tagged with its item; the TBreak cell filled green for an upward break and red
// for any other (TriggerCellPaint, the rule of the list's ResultCellDelegate); and the
// chart period a Period cell names.

#include <QColor>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/settings.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/result_cell_delegate.h"

namespace Quorvant {

inline constexpr int kTriggerBreakColumn = 4;

QStringList TriggerListHeaders();
// The columns' shares of the list's width, in percent.
std::vector<int> TriggerListShares();

// The rows of a report's items, in the report's order, texts as ReportCellText writes
// them, each tagged with its item's "securityid". An item that is no object, lacks one of
// the five keys (or holds an array or object there) or holds a "date" that is no whole
// number makes no row and is counted in leftOut; a report that is no array holds no rows,
// and one that is neither an array nor empty counts as one item left out.
using TriggerList = ReportRows;
TriggerList TriggerListRows(const Platform::Json& report);
// The same rows made item by item, from a report in memory or from a saved one.
std::unique_ptr<ReportFill> NewTriggerListFill();

// The fill of a TBreak cell: green (0, 200, 0) for "Up", letter case ignored, red
// (200, 0, 0) for any other text, the empty one included.
QColor TriggerBreakColor(const QString& breakText);

// The chart's period row that a Period cell names: "Daily" 0, "Weekly" 1, "Monthly" 2,
// letter case ignored; -1 for any other text.
int TriggerPeriodRow(const QString& periodText);

// What a cell of the list shows beneath its text: the TBreak cell its break colour, every
// other cell the list's own background.
CellPaint TriggerCellPaint(const ScanResultModel& model, int row, int column);

}  // namespace Quorvant

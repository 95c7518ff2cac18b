#pragma once
// The Voderov Izavar result table: its 17 columns and the rows a report's items make.
// Every column is addressed by its index (the two "Signal" columns share a header):
//   0 Security  title             1 Symbol   the part of "symbol" after its ":"
//   2 Close     close             3 HL       hlstatus         4 Volume * Close  volumeclose
//   5 Day %     persday           6 Week %   persweek         7 Trend           trendfactor
//   8 RQC1      rqc1              9 Signal   tag rqc1signal  10 RQC2            rqc2
//  11 Signal    tag rqc2signal   12 EMA8     " ", tag from ema8
//  13 DTrends   dtrends          14 FR       tag from frmabreak
//  15 MACD      tag from macdbreak 16 Div    "FR" and the tag "Buy"/"Sell" for frdivergence
// Columns 5 to 8 and 10 show one decimal ("-######0.0"); the direction tags are "u" for a
// value above 0, "d" below 0 and empty for 0 or a missing key.
//
// The cells beneath their texts (ExpertCellPaint), letter case ignored throughout:
//   3 HL        "H" dark green, "L" dark red, any other text yellow
//   5, 6 Day %, Week %   n >= 2 dark green, 1 green, 0 yellow, -4..-1 red, <= -5 dark red
//   7 Trend     n >= 40 dark green, 20..39 green, 0..19 yellow, -10..-1 red, <= -11 dark red
//   8, 10 RQC1, RQC2     n >= 85 dark red, 70..84 red, 30..69 yellow, 15..29 green, <= 14 dark green
//   13 DTrends  n > 0 dark green, 0 yellow, n < 0 dark red
//   16 Div      tag "Buy" green, "Sell" red
//   9 Signal    tag "u" the buy arrow, "d" the sell arrow
//   11 Signal   tag "u" the second buy arrow, "d" the second sell arrow
//   12 EMA8     ema8 above 0 the up arrow, below 0 the down arrow
//   14, 15 FR, MACD      tag "u" the up arrow, "d" the down arrow
// where n is the report item's value truncated toward zero. The other cells, and a cell
// whose row's item is no object or lacks the key, show the list's own background.
//
// Sorting (ExpertTableSortKeys): Security, Symbol and HL by their texts; the signal
// columns and Div by their tags; every other column by the numbers its texts show.

#include <QStringList>

#include <memory>
#include <vector>

#include "platform/settings.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/scan_result_model.h"

namespace Quorvant {

QStringList ExpertTableHeaders();
// The columns' shares of the table's width, in percent.
std::vector<int> ExpertTableShares();
// The columns whose texts are right-aligned.
std::vector<int> ExpertRightAlignedColumns();
// How each column sorts, in column order.
std::vector<ScanResultModel::SortKey> ExpertTableSortKeys();
// What a cell shows beneath its text; reads the row's item and the cell's tag only.
CellPaint ExpertCellPaint(const ScanResultModel& model, int row, int column);

// The rows of a report's items, in the report's order. An item that is no object or lacks
// a key that the table reads (every key but "ema8", "frmabreak" and "macdbreak"), or holds
// an array or object there, makes no row and is counted in leftOut; a report that is no
// array holds no rows, and one that is neither an array nor empty counts as one item left
// out. A row's tag holds the item's members that the paint and the selection read:
// "hlstatus", "persday", "persweek", "trendfactor", "rqc1", "rqc2", "dtrends", "ema8" and
// "securityid", as far as the item holds them.
using ExpertTable = ReportRows;
ExpertTable ExpertTableRows(const Platform::Json& report);
// The same rows made item by item, from a report in memory or from a saved one.
std::unique_ptr<ReportFill> NewExpertTableFill();

}  // namespace Quorvant

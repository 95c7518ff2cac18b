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

#include <QStringList>

#include <vector>

#include "platform/settings.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {

QStringList ExpertTableHeaders();
// The columns' shares of the table's width, in percent.
std::vector<int> ExpertTableShares();
// The columns whose texts are right-aligned.
std::vector<int> ExpertRightAlignedColumns();

// The rows of a report's items, in the report's order, each tagged with its item. An item
// that is no object or lacks a key that the table reads (every key but "ema8",
// "frmabreak" and "macdbreak") makes no row and is counted in leftOut; a report that is
// no array holds no rows, and one that is neither an array nor empty counts as one item
// left out.
using ExpertTable = ReportRows;
ExpertTable ExpertTableRows(Platform::Json report);

}  // namespace Quorvant

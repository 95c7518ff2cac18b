#pragma once
// Spotlight's two alert lists, positive and negative: their five columns, the rows a
// report's alerts make, and their colours.
//   0 Symbol    the part of "symbol" after its first ":"
//   1 Security  "title"
//   2 TF        "trendfactor" with one decimal ("-######0.0"), sorted by its number
//   3 Cyclic    the trigger tokens other than GAP and EB
//   4 Candles   the trigger tokens GAP and EB (letter case ignored)
// The TF cell is filled in its trend-factor band; the
// other cells orange for a P2 alert and yellow for a P1 alert; the texts of a list are
// dark green (positive) or dark red (negative) but for TF, and black on the selected row
// of a power alert. The two lists differ only in their AlertSide.

#include <QColor>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/settings.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/scan_result_model.h"

class QTreeView;

namespace Quorvant {

inline constexpr int kAlertTFColumn = 2;

// What tells the two lists apart.
struct AlertSide {
  const char* reportKey;    // the report's array: "posalerts"
  const char* triggersKey;  // the alert's trigger text: "postriggers"
  const char* p2Key;        // the power-signal flag: "pospower2"
  const char* p1Key;        // the power flag of the Rudiruzirir trigger: "pospower"
  QColor text;              // the alerts' text colour
};
const AlertSide& PositiveAlerts();
const AlertSide& NegativeAlerts();

QStringList AlertListHeaders();
// The columns' shares of the list's width, in percent.
std::vector<int> AlertListShares();

// The Cyclic and Candles cells of a trigger text: its tokens (split at every single space
// once the text is trimmed) in their order, GAP and EB to Candles, every other to Cyclic,
// each cell trimmed.
struct TriggerCells {
  QString cyclic;
  QString candles;
};
TriggerCells SplitTriggers(const QString& triggers);

// The rows of the side's alerts in a report, in the report's order, each tagged with its
// alert's "trendfactor", its two power flags and its "securityid". An alert that is no
// object, lacks "symbol", "title" or "trendfactor" (or holds null, an array or an object
// there), holds a "symbol" without ":" or a "trendfactor" that is no number makes no row
// and is counted in leftOut; a missing or non-text trigger text gives empty Cyclic and
// Candles cells. A report without the side's array (an empty report among them) holds no
// rows; an array member that is no array counts as one alert left out.
ReportRows AlertListRows(const Platform::Json& report, const AlertSide& side);
// Both lists' rows made item by item, from a report in memory or from a saved one: list 0
// the positive alerts, list 1 the negative. A report that is no object (nor null) counts as
// one alert left out besides.
std::unique_ptr<ReportFill> NewAlertListsFill();

// The fill of a TF cell: the band of the trend factor truncated to a whole number.
QColor TrendFactorBand(double trendFactor);
// The fill of an alert's cell, or none where the list paints its own background: the TF
// cell by its band, the others orange (P2) or yellow (P1, without P2). An alert that is
// no object or has no number for "trendfactor" is not filled.
std::optional<QColor> AlertCellFill(const Platform::Json& alert, int column, const AlertSide& side);
// The text colour of an alert's cell, or none where the list's own colour stays: the
// side's colour on a row that is not selected (TF excepted), black on the selected row of
// an alert with either power flag.
std::optional<QColor> AlertCellTextColour(const Platform::Json& alert, int column, bool selected,
                                          const AlertSide& side);

// The one painter of both lists (a ResultCellDelegate, which the list then owns): the
// fills and text colours above, for the list's side.
ResultCellDelegate* NewAlertListDelegate(const AlertSide& side, QTreeView* list);

}  // namespace Quorvant

/*
 * Turns a report's alerts into the rows of two lists, one for each AlertSide, and decides the
 * colours of their cells. A fill passes each alert to FillRow, which writes five cells and a tag
 * holding the few members needed later. The colour rules see nothing but that tag when a cell is
 * painted, so the keys read by the fill, kept in the tag and asked for by the rules have to agree.
 * The two AlertSide objects are shared by the fill, the rules and the callers, and are told apart
 * by address.
 */
#include "scan/windows/spotlight_alerts.h"

#include <QTreeView>

#include "platform/number_format.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

const QString kOneDecimal = QStringLiteral("-######0.0");

constexpr int kColumns = 5;

// A flag of an alert; a missing key, or one that is no flag, counts as false.
bool Flag(const Json& alert, const char* key) {
  bool on = false;
  const Json& value = Member(alert, key);
  return !value.is_null() && Platform::ToBool(value, on) && on;
}

// Serves both the row's text and its band colour, so the two rest on the same reading. The value
// counts only when the answer is true.
bool TrendFactor(const Json& alert, double& value) {
  const Json* member = alert.is_object() ? ReportValue(alert, "trendfactor") : nullptr;
  return member && !member->is_null() && Platform::ToDouble(*member, value);
}

// Writes the row of an alert, or gives false when the alert cannot make one. A value read
// that is an array or object counts as missing, and so does a null symbol or title.
bool FillRow(const Json& alert, const AlertSide& side, ScanResultRows& rows) {
  if (!alert.is_object()) return false;
  const Json* symbolValue = ReportValue(alert, "symbol");
  const Json* title = ReportValue(alert, "title");
  double trendFactor = 0;
  if (!symbolValue || symbolValue->is_null() || !title || title->is_null() || !TrendFactor(alert, trendFactor))
    return false;
  const QString symbol = ReportCellText(*symbolValue);
  const qsizetype colon = symbol.indexOf(u':');
  // A symbol without a colon makes no row.
  if (colon < 0) return false;
  const qsizetype next = symbol.indexOf(u':', colon + 1);
  const Json* triggers = ReportValue(alert, side.triggersKey);
  // Triggers that are missing or not a string leave both cells empty, but the row is still made.
  const TriggerCells cells =
      triggers && triggers->is_string() ? SplitTriggers(ReportCellText(*triggers)) : TriggerCells{};
  // Added only after the last check that can refuse the alert, so a refused one leaves no partial
  // row. A colour rule that reads another member needs its key here and in the constructor of
  // AlertListsFill.
  rows.AddRow(ReportTag(alert, {"trendfactor", side.p1Key, side.p2Key, "securityid"}));
  // Takes the part between the first and second colon: "X:ABC:D" has colons at 1 and 5, so three
  // characters from 2 give "ABC". With one colon the length is -1, which means up to the end.
  rows.SetText(0, QStringView(symbol).mid(colon + 1, next < 0 ? -1 : next - colon - 1));
  SetReportCellText(rows, 1, *title);
  rows.SetTextNumber(2, trendFactor, kOneDecimal);
  rows.SetText(3, cells.cyclic);
  rows.SetText(4, cells.candles);
  return true;
}

// The two lists, the report an object holding each side's alerts.
class AlertListsFill : public ReportFill {
 public:
  // The order of the report keys numbers the lists, 0 positive and 1 negative; AddRow and
  // AlertListRows count on it. The member keys cover both sides, since one fill reads both lists.
  AlertListsFill()
      : ReportFill({PositiveAlerts().reportKey, NegativeAlerts().reportKey},
                   {"symbol", "title", "trendfactor", "securityid", PositiveAlerts().triggersKey,
                    PositiveAlerts().p1Key, PositiveAlerts().p2Key, NegativeAlerts().triggersKey,
                    NegativeAlerts().p1Key, NegativeAlerts().p2Key},
                   kColumns) {}

 protected:
  std::unique_ptr<ReportFill> Another() const override { return std::make_unique<AlertListsFill>(); }
  bool AddRow(size_t list, const Json& alert, ScanResultRows& rows) override {
    return FillRow(alert, list == 0 ? PositiveAlerts() : NegativeAlerts(), rows);
  }
};

}  // namespace

// A function static, so the reference stays valid for the delegate's rules and its address can
// identify the side.
const AlertSide& PositiveAlerts() {
  static const AlertSide side{"posalerts", "postriggers", "pospower2", "pospower", QColor(0, 85, 0)};
  return side;
}

const AlertSide& NegativeAlerts() {
  static const AlertSide side{"negalerts", "negtriggers", "negpower2", "negpower", QColor(85, 0, 0)};
  return side;
}

QStringList AlertListHeaders() {
  return {QStringLiteral("Symbol"), QStringLiteral("Security"), QStringLiteral("TF"), QStringLiteral("Cyclic"),
          QStringLiteral("Candles")};
}

// Percentages in the order of AlertListHeaders, adding up to 100.
std::vector<int> AlertListShares() { return {16, 34, 14, 20, 16}; }

TriggerCells SplitTriggers(const QString& triggers) {
  QString cyclic;
  QString candles;
  for (const QString& token : triggers.trimmed().split(u' ')) {
    // "ab GAP cd eb" gives the candles "GAP eb" and the cyclic text "ab cd": case is ignored in
    // the test but kept in the cell. An empty input yields one empty token, which the final trim
    // removes.
    const bool candle = token.compare(QStringLiteral("gap"), Qt::CaseInsensitive) == 0 ||
                        token.compare(QStringLiteral("eb"), Qt::CaseInsensitive) == 0;
    QString& cell = candle ? candles : cyclic;
    cell += u' ';
    cell += token;
  }
  return {cyclic.trimmed(), candles.trimmed()};
}

std::unique_ptr<ReportFill> NewAlertListsFill() { return std::make_unique<AlertListsFill>(); }

ReportRows AlertListRows(const Json& report, const AlertSide& side) {
  AlertListsFill fill;
  fill.Fill(report);
  // The side is matched by address, so it must be the object returned by PositiveAlerts or
  // NegativeAlerts, not a copy.
  return fill.TakeList(&side == &PositiveAlerts() ? 0 : 1);
}

QColor TrendFactorBand(double trendFactor) {
  const int64_t t = TruncatedSigned(trendFactor);
  // Tested from the highest band down, so the first match wins: 25 fails the first test and takes
  // the second colour, while -11 falls through to the last.
  if (t >= 40) return QColor(0, 150, 0);
  if (t >= 20) return QColor(0, 200, 0);
  if (t >= 0) return QColor(200, 200, 0);
  if (t >= -10) return QColor(200, 0, 0);
  return QColor(150, 0, 0);
}

std::optional<QColor> AlertCellFill(const Json& alert, int column, const AlertSide& side) {
  if (!alert.is_object()) return std::nullopt;
  // Decided before the flags, so this column shows its band even in a flagged row.
  if (column == kAlertTFColumn) {
    double trendFactor = 0;
    if (!TrendFactor(alert, trendFactor)) return std::nullopt;
    return TrendFactorBand(trendFactor);
  }
  // Tested before p1Key, so an alert with both flags gets this colour.
  if (Flag(alert, side.p2Key)) return QColor(0xEE, 0x72, 0x00);
  if (Flag(alert, side.p1Key)) return QColor(0xEE, 0xEE, 0x00);
  return std::nullopt;
}

std::optional<QColor> AlertCellTextColour(const Json& alert, int column, bool selected, const AlertSide& side) {
  if (!selected) {
    if (column == kAlertTFColumn) return std::nullopt;
    return side.text;
  }
  // Applies to a selected row in whichever column, unlike the side's colour above.
  if (Flag(alert, side.p2Key) || Flag(alert, side.p1Key)) return QColor(0, 0, 0);
  return std::nullopt;
}

ResultCellDelegate* NewAlertListDelegate(const AlertSide& side, QTreeView* list) {
  auto* cells = new ResultCellDelegate(
      [&side](const ScanResultModel& model, int row, int column) {
        const auto fill = AlertCellFill(model.RowTag(row), column, side);
        return fill ? CellPaint::Filled(*fill) : CellPaint{};
      },
      list);
  cells->SetTextRule([&side](const ScanResultModel& model, int row, int column, bool selected) {
    return AlertCellTextColour(model.RowTag(row), column, selected, side);
  });
  return cells;
}

}  // namespace Quorvant

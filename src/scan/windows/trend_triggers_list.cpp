#include "scan/windows/trend_triggers_list.h"

#include "core/security.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 5;
// The keys the list reads, in column order, then the one its rows' tags keep.
constexpr const char* kKeys[kColumns + 1] = {"title", "symbol", "date", "period", "break", "securityid"};
constexpr int kDateColumn = 2;

// The values of an item's five keys, or false when the item cannot make a row: an item
// that is no object, lacks a key (or holds an array or object there) or has a date that is
// no whole number.
bool Gather(const Json& item, const Json* (&values)[kColumns], int64_t& date) {
  return ReportValues(item, kKeys, kColumns, values) && Platform::ToInt64(*values[kDateColumn], date);
}

class TriggerListFill : public ReportFill {
 public:
  TriggerListFill() : ReportFill({}, {std::begin(kKeys), std::end(kKeys)}, kColumns) {}

 protected:
  std::unique_ptr<ReportFill> Another() const override { return std::make_unique<TriggerListFill>(); }
  bool AddRow(size_t, const Json& item, ScanResultRows& rows) override {
    const Json* values[kColumns];
    int64_t date = 0;
    if (!Gather(item, values, date)) return false;
    rows.AddRow(ReportTag(item, {kKeys[kColumns]}));
    for (int column = 0; column < kColumns; ++column) {
      if (column == kDateColumn) {
        rows.SetText(column, FormatDate(date));
      } else {
        SetReportCellText(rows, column, *values[column]);
      }
    }
    return true;
  }
};

}  // namespace

QStringList TriggerListHeaders() {
  return {QStringLiteral("Security"), QStringLiteral("Symbol"), QStringLiteral("Date"), QStringLiteral("Period"),
          QStringLiteral("TBreak")};
}

std::vector<int> TriggerListShares() { return {24, 16, 20, 20, 20}; }

std::unique_ptr<ReportFill> NewTriggerListFill() { return std::make_unique<TriggerListFill>(); }

TriggerList TriggerListRows(const Json& report) { return TriggerListFill().RowsOf(report); }

QColor TriggerBreakColor(const QString& breakText) {
  return breakText.compare(QStringLiteral("Up"), Qt::CaseInsensitive) == 0 ? QColor(0, 200, 0) : QColor(200, 0, 0);
}

int TriggerPeriodRow(const QString& periodText) {
  const QString names[] = {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};
  for (int row = 0; row < 3; ++row) {
    if (periodText.compare(names[row], Qt::CaseInsensitive) == 0) return row;
  }
  return -1;
}

CellPaint TriggerCellPaint(const ScanResultModel& model, int row, int column) {
  if (column != kTriggerBreakColumn) return {};
  return CellPaint::Filled(TriggerBreakColor(model.CellText(row, column)));
}

}  // namespace Quorvant

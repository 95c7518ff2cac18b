#include "scan/windows/trend_triggers_list.h"

#include <string_view>

#include "core/security.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 5;
// The keys the list reads, in column order.
constexpr std::string_view kKeys[kColumns] = {"title", "symbol", "date", "period", "break"};
constexpr int kDateColumn = 2;

// The values of an item's five keys, or false when the item cannot make a row: an item
// that is no object, lacks a key or has a date that is no whole number.
bool Gather(const Json& item, const Json* (&values)[kColumns], int64_t& date) {
  if (!item.is_object()) return false;
  for (int column = 0; column < kColumns; ++column) {
    const auto it = item.find(kKeys[column]);
    if (it == item.end()) return false;
    values[column] = &*it;
  }
  return Platform::ToInt64(*values[kDateColumn], date);
}

}  // namespace

QStringList TriggerListHeaders() {
  return {QStringLiteral("Security"), QStringLiteral("Symbol"), QStringLiteral("Date"), QStringLiteral("Period"),
          QStringLiteral("TBreak")};
}

std::vector<int> TriggerListShares() { return {24, 16, 20, 20, 20}; }

TriggerList TriggerListRows(Json report) {
  TriggerList list;
  Json::array_t* items = ReportItems(report, list.leftOut);
  if (!items) return list;
  list.rows = ScanResultRows(kColumns);
  list.rows.Reserve(items->size());
  const Json* values[kColumns];
  for (Json& item : *items) {
    int64_t date = 0;
    if (!Gather(item, values, date)) {
      ++list.leftOut;
      continue;
    }
    // The values stay where they are: moving an item moves only its handle.
    list.rows.AddRow(std::move(item));
    for (int column = 0; column < kColumns; ++column) {
      if (column == kDateColumn) {
        list.rows.SetText(column, FormatDate(date));
      } else {
        SetReportCellText(list.rows, column, *values[column]);
      }
    }
  }
  return list;
}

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

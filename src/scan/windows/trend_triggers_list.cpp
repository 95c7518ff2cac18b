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

// The row of an item, or false when the item cannot make one.
bool FillRow(const Json& item, ScanResultModel::Row& row) {
  if (!item.is_object()) return false;
  row.texts.resize(kColumns);
  row.tags.resize(kColumns);
  for (int column = 0; column < kColumns; ++column) {
    const auto it = item.find(kKeys[column]);
    if (it == item.end()) return false;
    if (column == kDateColumn) {
      int64_t date = 0;
      if (!Platform::ToInt64(*it, date)) return false;
      row.texts[column] = FormatDate(date);
    } else {
      row.texts[column] = ReportCellText(*it);
    }
  }
  return true;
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
  list.rows.reserve(items->size());
  for (Json& item : *items) {
    ScanResultModel::Row row;
    if (!FillRow(item, row)) {
      ++list.leftOut;
      continue;
    }
    row.tag = std::move(item);
    list.rows.push_back(std::move(row));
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

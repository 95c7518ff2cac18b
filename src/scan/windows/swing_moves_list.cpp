#include "scan/windows/swing_moves_list.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 6;
// The keys the list reads, in column order.
constexpr const char* kKeys[kColumns] = {"title", "symbol", "bullup", "bulldown", "bearup", "beardown"};
const QString kOneDecimal = QStringLiteral("-#######0.0");

}  // namespace

QStringList SwingListHeaders() {
  return {QStringLiteral("Security"),    QStringLiteral("Symbol"),    QStringLiteral("Bull Up %"),
          QStringLiteral("Bull Down %"), QStringLiteral("Bear Up %"), QStringLiteral("Bear Down %")};
}

std::vector<int> SwingListShares() { return {18, 10, 18, 18, 18, 18}; }

std::vector<int> SwingNumberColumns() { return {2, 3, 4, 5}; }

ReportRows SwingListRows(Json report) {
  ReportRows list;
  Json::array_t* items = ReportItems(report, list.leftOut);
  if (!items) return list;
  list.rows = ScanResultRows(kColumns);
  list.rows.Reserve(items->size());
  const Json* values[kColumns];
  for (Json& item : *items) {
    bool whole = item.is_object();
    for (int column = 0; whole && column < kColumns; ++column) {
      const auto it = item.find(kKeys[column]);
      whole = it != item.end();
      if (whole) values[column] = &*it;
    }
    if (!whole) {
      ++list.leftOut;
      continue;
    }
    // The values stay where they are: moving an item moves only its handle.
    list.rows.AddRow(std::move(item));
    SetReportCellText(list.rows, 0, *values[0]);
    SetReportCellText(list.rows, 1, *values[1]);
    for (int column = 2; column < kColumns; ++column)
      SetReportCellNumber(list.rows, column, *values[column], kOneDecimal);
  }
  return list;
}

}  // namespace Quorvant

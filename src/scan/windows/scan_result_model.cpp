#include "scan/windows/scan_result_model.h"

#include <algorithm>

namespace Quorvant {

Platform::Json::array_t* ReportItems(Platform::Json& report, int& leftOut) {
  if (report.is_array()) return &report.get_ref<Platform::Json::array_t&>();
  if (!(report.is_object() && report.empty()) && !report.is_null()) ++leftOut;
  return nullptr;
}

ScanResultModel::ScanResultModel(QStringList headers, QObject* parent)
    : ReorderableListModel(parent),
      mHeaders(std::move(headers)),
      mAlignments(static_cast<size_t>(mHeaders.size()), Qt::AlignLeft) {}

ScanResultModel::Row ScanResultModel::NewRow() const {
  Row row;
  row.texts.resize(static_cast<size_t>(ColumnCount()));
  row.tags.resize(static_cast<size_t>(ColumnCount()));
  return row;
}

void ScanResultModel::RemoveAllRows() {
  if (mRows.empty()) return;
  // Removing, not resetting: a reset would give the header its default widths again.
  beginRemoveRows(QModelIndex(), 0, Count() - 1);
  mRows.clear();
  endRemoveRows();
}

void ScanResultModel::AppendRows(std::vector<Row> rows) {
  if (rows.empty()) return;
  for (Row& row : rows) {
    row.texts.resize(static_cast<size_t>(ColumnCount()));
    row.tags.resize(static_cast<size_t>(ColumnCount()));
  }
  beginInsertRows(QModelIndex(), Count(), Count() + static_cast<int>(rows.size()) - 1);
  if (mRows.empty()) {
    mRows = std::move(rows);
  } else {
    mRows.insert(mRows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  endInsertRows();
}

void ScanResultModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= ColumnCount()) return;
  mAlignments[static_cast<size_t>(column)] = alignment;
  if (!mRows.empty()) emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment ScanResultModel::ColumnAlignment(int column) const {
  return column >= 0 && column < ColumnCount() ? mAlignments[static_cast<size_t>(column)] : Qt::AlignLeft;
}

const QString& ScanResultModel::CellText(int row, int column) const {
  return RowAt(row).texts[static_cast<size_t>(column)];
}

const QString& ScanResultModel::CellTag(int row, int column) const {
  return RowAt(row).tags[static_cast<size_t>(column)];
}

int ScanResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int ScanResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant ScanResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() >= ColumnCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return CellText(index.row(), index.column());
    case CellTagRole: return CellTag(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ColumnAlignment(index.column()) | Qt::AlignVCenter);
    default: return QVariant();
  }
}

QVariant ScanResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount())
    return QVariant();
  return mHeaders[section];
}

void ScanResultModel::RotateRows(int first, int middle, int last) {
  std::rotate(mRows.begin() + first, mRows.begin() + middle, mRows.begin() + last);
}

}  // namespace Quorvant

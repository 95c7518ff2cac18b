/*
 * Holds the rows of two flat tables in vectors and answers a view's questions about them from
 * there. New contents replace the old ones whole, inside a model reset, while a tick alters a
 * single row and announces just that cell. A click in the view arrives through setData and a tick
 * set by code through SetTicked; the first calls the second, so both are checked and announced
 * alike.
 */
#include "scan/windows/scanner_lists.h"

#include "platform/display_text.h"

namespace Quorvant {

void DataGroupModel::SetGroups(std::vector<DataGroup> groups) {
  beginResetModel();
  mGroups = std::move(groups);
  endResetModel();
}

void DataGroupModel::SetTicked(int row, bool ticked) {
  // Must precede the cast below, which would turn a row of -1 into a huge index.
  if (row < 0 || row >= Count()) return;
  mGroups[static_cast<size_t>(row)].ticked = ticked;
  // Without this signal a tick set by code would stay unseen until the view repainted for another
  // reason.
  emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

// A valid parent is a row of the table, and rows have no children.
int DataGroupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int DataGroupModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DataGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return QVariant();
  const DataGroup& group = mGroups[static_cast<size_t>(index.row())];
  if (index.column() == 0 && role == Qt::CheckStateRole) return group.ticked ? Qt::Checked : Qt::Unchecked;
  if (index.column() == 1 && role == Qt::DisplayRole) return Platform::CutForDisplay(group.Name());
  return QVariant();
}

bool DataGroupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= Count()) return false;
  // Any state other than Checked, a partial one included, unticks the group.
  SetTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

QVariant DataGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section == 0) return QStringLiteral("Analyze");
  if (section == 1) return QStringLiteral("Data Group");
  return QVariant();
}

Qt::ItemFlags DataGroupModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The view's default delegate toggles the box, and so calls setData, only on an item with this
  // flag.
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

void HistoryModel::SetEntries(std::vector<ScanHistoryEntry> entries, const QLocale& locale) {
  beginResetModel();
  mRows.clear();
  mRows.reserve(entries.size());
  for (ScanHistoryEntry& entry : entries) {
    Row row;
    row.date = locale.toString(entry.created.date(), QLocale::LongFormat);
    row.time = locale.toString(entry.created.time(), QLocale::LongFormat);
    // Moved last, because the two texts above are made from entry.created.
    row.entry = std::move(entry);
    mRows.push_back(std::move(row));
  }
  endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int HistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole) return QVariant();
  // RowAt checks no bounds, so the guard above has to come first.
  const Row& row = RowAt(index.row());
  switch (index.column()) {
    case 0: return row.date;
    case 1: return row.time;
    case 2: return Platform::CutForDisplay(row.entry.exchanges);
    default: return QVariant();
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* headers[] = {"Date", "Time", "Exchanges"};
  // The range check protects the headers array; a further column needs changes here, in
  // columnCount and in data together.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return QVariant();
  return QString::fromLatin1(headers[section]);
}

}  // namespace Quorvant

#include "scan/windows/scan_result_model.h"

#include <algorithm>
#include <numeric>

#include "platform/number_format.h"

namespace Quorvant {
namespace {

// A tag's sort number: its first letter's code, negated so that the ascending order puts
// the later letter first; an empty tag after every other.
double TagSortNumber(const QString& tag) {
  return tag.isEmpty() ? 1 : -static_cast<double>(tag.front().toLower().unicode());
}

}  // namespace

ScanResultModel::ScanResultModel(QStringList headers, QObject* parent)
    : ReorderableListModel(parent),
      mHeaders(std::move(headers)),
      mAlignments(static_cast<size_t>(mHeaders.size()), Qt::AlignLeft),
      mSortKeys(static_cast<size_t>(mHeaders.size()), SortKey::Text),
      mSortNumbersMade(static_cast<size_t>(mHeaders.size()), false) {}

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
  std::fill(mSortNumbersMade.begin(), mSortNumbersMade.end(), false);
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

void ScanResultModel::SetColumnSortKey(int column, SortKey key) {
  if (column < 0 || column >= ColumnCount()) return;
  mSortKeys[static_cast<size_t>(column)] = key;
  mSortNumbersMade[static_cast<size_t>(column)] = false;
}

ScanResultModel::SortKey ScanResultModel::ColumnSortKey(int column) const {
  return column >= 0 && column < ColumnCount() ? mSortKeys[static_cast<size_t>(column)] : SortKey::Text;
}

void ScanResultModel::MakeSortNumbers(int column) {
  const auto c = static_cast<size_t>(column);
  if (mSortNumbersMade[c]) return;
  for (Row& row : mRows) {
    row.numbers.resize(static_cast<size_t>(ColumnCount()));
    row.numbers[c] = mSortKeys[c] == SortKey::Number ? Platform::ParseNumber(row.texts[c])
                     : mSortKeys[c] == SortKey::Tag  ? TagSortNumber(row.tags[c])
                                                     : 0;
  }
  mSortNumbersMade[c] = true;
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
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return QVariant();
  // A column's first click sorts it ascending, whatever the style's arrow.
  if (role == Qt::InitialSortOrderRole) return static_cast<int>(Qt::AscendingOrder);
  return role == Qt::DisplayRole ? QVariant(mHeaders[section]) : QVariant();
}

void ScanResultModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= ColumnCount() || Count() < 2) return;
  const auto c = static_cast<size_t>(column);
  if (mSortKeys[c] != SortKey::Text) MakeSortNumbers(column);
  // The sort numbers are finite: ParseNumber reads no NaN and an overflow as 0.
  const auto numberLess = [c, this](int a, int b) {
    return mRows[static_cast<size_t>(a)].numbers[c] < mRows[static_cast<size_t>(b)].numbers[c];
  };
  const auto textLess = [c, this](int a, int b) {
    return QString::compare(mRows[static_cast<size_t>(a)].texts[c], mRows[static_cast<size_t>(b)].texts[c],
                            Qt::CaseInsensitive) < 0;
  };
  std::vector<int> sorted(static_cast<size_t>(Count()));
  std::iota(sorted.begin(), sorted.end(), 0);
  const bool ascending = order == Qt::AscendingOrder;
  if (mSortKeys[c] != SortKey::Text) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return ascending ? numberLess(a, b) : numberLess(b, a); });
  } else {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return ascending ? textLess(a, b) : textLess(b, a); });
  }

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRow(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) newRow[static_cast<size_t>(sorted[i])] = static_cast<int>(i);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.push_back(this->index(newRow[static_cast<size_t>(index.row())], index.column()));
  changePersistentIndexList(before, after);
  std::vector<Row> rows;
  rows.reserve(mRows.size());
  for (int from : sorted) rows.push_back(std::move(mRows[static_cast<size_t>(from)]));
  mRows = std::move(rows);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ScanResultModel::RotateRows(int first, int middle, int last) {
  std::rotate(mRows.begin() + first, mRows.begin() + middle, mRows.begin() + last);
}

}  // namespace Quorvant

#include "kit/reorderable_list_model.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <algorithm>
#include <set>
#include <vector>

namespace Quorvant {
namespace {

constexpr const char* RowsMime = "application/x-quorvant-list-rows";

}  // namespace

Qt::ItemFlags ReorderableListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  if (mReorderable) f |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
  return f;
}

Qt::DropActions ReorderableListModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList ReorderableListModel::mimeTypes() const { return {QString::fromLatin1(RowsMime)}; }

QMimeData* ReorderableListModel::mimeData(const QModelIndexList& indexes) const {
  std::set<int> rows;
  for (const QModelIndex& index : indexes) rows.insert(index.row());
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The rows are numbers of this model only: a drop onto another list moves nothing.
  out << quint64(reinterpret_cast<quintptr>(this));
  for (int row : rows) out << row;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(RowsMime), bytes);
  return data;
}

bool ReorderableListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                        const QModelIndex& parent) {
  if (!mReorderable || action != Qt::MoveAction || !data->hasFormat(QString::fromLatin1(RowsMime))) return false;
  // Dropped onto a row: in front of it; onto empty space: at the end.
  int at = row >= 0 ? row : parent.isValid() ? parent.row() : Count();
  at = std::clamp(at, 0, Count());
  QByteArray bytes = data->data(QString::fromLatin1(RowsMime));
  QDataStream in(&bytes, QIODevice::ReadOnly);
  quint64 owner = 0;
  in >> owner;
  if (owner != quint64(reinterpret_cast<quintptr>(this))) return false;
  std::vector<QPersistentModelIndex> sources;
  while (!in.atEnd()) {
    int source = -1;
    in >> source;
    if (source >= 0 && source < Count()) sources.emplace_back(index(source, 0));
  }
  // The rows move here, in their order, so the selection and the current row go with
  // their items. The view is then told that nothing was dropped: it removes no source
  // row and selects nothing of its own.
  for (const QPersistentModelIndex& source : sources) {
    const int from = source.row();
    if (from != at && from + 1 != at) moveRows(QModelIndex(), from, 1, QModelIndex(), at);
    at = source.row() + 1;
  }
  return false;
}

bool ReorderableListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                    const QModelIndex& destinationParent, int destinationChild) {
  if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
      sourceRow + count > Count() || destinationChild < 0 || destinationChild > Count())
    return false;
  if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild))
    return false;  // onto itself
  if (destinationChild > sourceRow) {
    RotateRows(sourceRow, sourceRow + count, destinationChild);
  } else {
    RotateRows(destinationChild, sourceRow, sourceRow + count);
  }
  endMoveRows();
  return true;
}

}  // namespace Quorvant

#include "main/security_list_model.h"

#include <QDataStream>
#include <QPersistentModelIndex>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>
#include <set>

namespace Quorvant {
namespace {

constexpr const char* RowsMime = "application/x-quorvant-security-rows";
constexpr const char* Keys[] = {"exchangesymbol", "securitysymbol", "securityname"};

QString Text(const Platform::Json& item, const char* key) {
  const auto it = item.find(key);
  if (it == item.end()) return QString();
  QString text;
  Platform::ToText(*it, text);
  return text;
}

}  // namespace

void SecurityListModel::SetItems(Platform::Json listing) {
  beginResetModel();
  mShared.reset();
  mItems.clear();
  if (listing.is_array()) mItems = std::move(listing.get_ref<Platform::Json::array_t&>());
  endResetModel();
}

void SecurityListModel::SetItems(std::shared_ptr<const Platform::Json> listing) {
  beginResetModel();
  mItems.clear();
  mShared = listing && listing->is_array() ? std::move(listing) : nullptr;
  endResetModel();
}

std::vector<Platform::Json>& SecurityListModel::OwnItems() {
  if (mShared) {
    mItems = mShared->get_ref<const Platform::Json::array_t&>();
    mShared.reset();
  }
  return mItems;
}

int64_t SecurityListModel::SecurityID(int row) const {
  if (row < 0 || row >= Count()) return 0;
  const Platform::Json& item = Item(row);
  int64_t id = 0;
  if (auto it = item.find("securityid"); it != item.end()) Platform::ToInt64(*it, id);
  return id;
}

int SecurityListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

int SecurityListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant SecurityListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return QVariant();
  return Text(Item(index.row()), Keys[index.column()]);
}

QVariant SecurityListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* headings[] = {"Exchange", "Symbol", "Security"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return QVariant();
  return QString::fromLatin1(headings[section]);
}

Qt::ItemFlags SecurityListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  if (mReorderable) f |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
  return f;
}

Qt::DropActions SecurityListModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList SecurityListModel::mimeTypes() const { return {QString::fromLatin1(RowsMime)}; }

QMimeData* SecurityListModel::mimeData(const QModelIndexList& indexes) const {
  std::set<int> rows;
  for (const QModelIndex& index : indexes) rows.insert(index.row());
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  for (int row : rows) out << row;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(RowsMime), bytes);
  return data;
}

bool SecurityListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent) {
  if (!mReorderable || action != Qt::MoveAction || !data->hasFormat(QString::fromLatin1(RowsMime))) return false;
  // Dropped onto a row: in front of it; onto empty space: at the end.
  int at = row >= 0 ? row : parent.isValid() ? parent.row() : Count();
  at = std::clamp(at, 0, Count());
  QByteArray bytes = data->data(QString::fromLatin1(RowsMime));
  QDataStream in(&bytes, QIODevice::ReadOnly);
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

bool SecurityListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                 const QModelIndex& destinationParent, int destinationChild) {
  if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
      sourceRow + count > Count() || destinationChild < 0 || destinationChild > Count())
    return false;
  if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild))
    return false;  // onto itself
  std::vector<Platform::Json>& items = OwnItems();
  const auto first = items.begin() + sourceRow;
  const auto last = first + count;
  if (destinationChild > sourceRow) {
    std::rotate(first, last, items.begin() + destinationChild);
  } else {
    std::rotate(items.begin() + destinationChild, first, last);
  }
  endMoveRows();
  return true;
}

bool SecurityListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > Count()) return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  std::vector<Platform::Json>& items = OwnItems();
  items.erase(items.begin() + row, items.begin() + row + count);
  endRemoveRows();
  return true;
}

}  // namespace Quorvant

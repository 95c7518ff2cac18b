#include "main/security_list_model.h"

#include <algorithm>

#include "platform/display_text.h"

namespace Quorvant {
namespace {

constexpr const char* Keys[] = {"exchangesymbol", "securitysymbol", "securityname"};

// A column's text as the list shows it: cut for display, without converting more of a
// long name than is shown.
QString DisplayText(const Platform::Json& item, const char* key) {
  const auto it = item.find(key);
  if (it == item.end()) return QString();
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    // No character takes more than four bytes: the prefix holds more than is shown.
    const size_t bytes = std::min(text.size(), static_cast<size_t>(4 * (Platform::kDisplayTextLength + 1)));
    return Platform::CutForDisplay(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)));
  }
  QString text;
  Platform::ToText(*it, text);
  return Platform::CutForDisplay(text);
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
  return DisplayText(Item(index.row()), Keys[index.column()]);
}

QVariant SecurityListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* headings[] = {"Exchange", "Symbol", "Security"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return QVariant();
  return QString::fromLatin1(headings[section]);
}

void SecurityListModel::RotateRows(int first, int middle, int last) {
  std::vector<Platform::Json>& items = OwnItems();
  std::rotate(items.begin() + first, items.begin() + middle, items.begin() + last);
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

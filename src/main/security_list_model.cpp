#include "main/security_list_model.h"

#include <algorithm>
#include <string_view>

#include "platform/display_text.h"

namespace Quorvant {
namespace {

constexpr const char* Keys[] = {"exchangesymbol", "securitysymbol", "securityname"};

// A column's text as the list shows it: cut for display, without converting more of a
// long name than is shown.
QString DisplayText(std::string_view utf8) {
  // No character takes more than four bytes: the prefix holds more than is shown.
  const size_t bytes = std::min(utf8.size(), static_cast<size_t>(4 * (Platform::kDisplayTextLength + 1)));
  return Platform::CutForDisplay(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes)));
}

QString DisplayText(const Platform::Json& item, const char* key) {
  const auto it = item.find(key);
  if (it == item.end()) return QString();
  if (it->is_string()) return DisplayText(std::string_view(it->get_ref<const std::string&>()));
  QString text;
  Platform::ToText(*it, text);
  return Platform::CutForDisplay(text);
}

}  // namespace

void SecurityListModel::SetItems(Platform::Json listing) {
  beginResetModel();
  mRows.reset();
  mPicked.clear();
  mItems.clear();
  if (listing.is_array()) mItems = std::move(listing.get_ref<Platform::Json::array_t&>());
  endResetModel();
}

void SecurityListModel::SetRows(std::shared_ptr<const SecurityRows> rows) {
  SetRows(SecurityPicks::Whole(std::move(rows)));
}

void SecurityListModel::SetRows(SecurityPicks picks) {
  beginResetModel();
  mItems.clear();
  mRows = picks.rows ? std::move(picks.rows) : std::make_shared<const SecurityRows>();
  mPicked = std::move(picks.picked);
  endResetModel();
}

Platform::Json SecurityListModel::Item(int row) const {
  if (row < 0 || row >= Count()) return Platform::Json();
  return mRows ? mRows->Item(mPicked[static_cast<size_t>(row)]) : mItems[static_cast<size_t>(row)];
}

int64_t SecurityListModel::SecurityID(int row) const {
  if (row < 0 || row >= Count()) return 0;
  if (mRows) return mRows->Id(mPicked[static_cast<size_t>(row)]);
  const Platform::Json& item = mItems[static_cast<size_t>(row)];
  int64_t id = 0;
  if (auto it = item.find("securityid"); it != item.end()) Platform::ToInt64(*it, id);
  return id;
}

QString SecurityListModel::CellText(int row, int column) const {
  if (row < 0 || row >= Count() || column < 0 || column > 2) return QString();
  if (!mRows) return DisplayText(mItems[static_cast<size_t>(row)], Keys[column]);
  const size_t at = mPicked[static_cast<size_t>(row)];
  return DisplayText(column == 0 ? mRows->ExchangeSymbol(at) : column == 1 ? mRows->Symbol(at) : mRows->Name(at));
}

int SecurityListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

int SecurityListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant SecurityListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return QVariant();
  return CellText(index.row(), index.column());
}

QVariant SecurityListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* headings[] = {"Exchange", "Symbol", "Security"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return QVariant();
  return QString::fromLatin1(headings[section]);
}

void SecurityListModel::RotateRows(int first, int middle, int last) {
  if (mRows) {
    std::rotate(mPicked.begin() + first, mPicked.begin() + middle, mPicked.begin() + last);
  } else {
    std::rotate(mItems.begin() + first, mItems.begin() + middle, mItems.begin() + last);
  }
}

bool SecurityListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > Count()) return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  if (mRows) {
    mPicked.erase(mPicked.begin() + row, mPicked.begin() + row + count);
  } else {
    mItems.erase(mItems.begin() + row, mItems.begin() + row + count);
  }
  endRemoveRows();
  return true;
}

}  // namespace Quorvant

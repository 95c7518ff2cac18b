#include "main/security_list_model.h"

#include <algorithm>
#include <string_view>

#include "app/app.h"
#include "platform/display_text.h"
#include "platform/in_parts.h"
#include "store/data_driver.h"

namespace Quorvant {
namespace {

// A column's text as the list shows it: cut for display, without converting more of a
// long name than is shown.
QString DisplayText(std::string_view utf8) {
  // No character takes more than four bytes: the prefix holds more than is shown.
  const size_t bytes = std::min(utf8.size(), static_cast<size_t>(4 * (Platform::kDisplayTextLength + 1)));
  return Platform::CutForDisplay(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes)));
}

}  // namespace

void SecurityListModel::SetRows(std::shared_ptr<const SecurityRows> rows) {
  SetRows(SecurityPicks::Whole(std::move(rows)));
}

void SecurityListModel::ResetRows(std::shared_ptr<const SecurityRows> rows, std::vector<uint32_t> picked,
                                  size_t count, std::optional<std::vector<Platform::Json>> shares) {
  beginResetModel();
  mHead.reset();
  mResetDue = false;
  mRows = rows ? std::move(rows) : std::make_shared<const SecurityRows>();
  mPicked = std::move(picked);
  mCount = count;
  mShares = std::move(shares);
  endResetModel();
}

void SecurityListModel::SetRows(SecurityPicks picks) {
  const size_t count = picks.picked.size();
  ResetRows(std::move(picks.rows), std::move(picks.picked), count);
}

void SecurityListModel::SetRows(WatchlistPicks listed) {
  const size_t count = listed.picks.picked.size();
  Q_ASSERT(listed.shares.size() == count);
  ResetRows(std::move(listed.picks.rows), std::move(listed.picks.picked), count, std::move(listed.shares));
}

void SecurityListModel::SetHead(std::shared_ptr<SecurityListingHead> head) {
  if (!head || head->whole || !head->first) {
    SetRows(head && head->whole ? *head->whole : SecurityPicks());
    return;
  }
  const size_t count = head->size;
  ResetRows(head->first, SecurityPicks::Whole(head->first).picked, count);
  mHead = std::move(head);
}

void SecurityListModel::ReadWholeListing() { TakeWhole(true); }

namespace {

// True when the whole listing holds as many rows as the head says and begins with the
// head's rows, field for field.
bool Continues(const SecurityPicks& whole, const SecurityRows& first, size_t size) {
  if (!whole.rows || whole.picked.size() != size || first.Size() > size) return false;
  const SecurityRows& rows = *whole.rows;
  for (size_t i = 0; i < first.Size(); ++i) {
    const size_t at = whole.picked[i];
    if (rows.Id(at) != first.Id(i) || rows.LastDate(at) != first.LastDate(i) ||
        rows.ExchangeId(at) != first.ExchangeId(i) || rows.Name(at) != first.Name(i) ||
        rows.Symbol(at) != first.Symbol(i) || rows.FullSymbol(at) != first.FullSymbol(i) ||
        rows.ExchangeSymbol(at) != first.ExchangeSymbol(i))
      return false;
  }
  return true;
}

}  // namespace

void SecurityListModel::TakeWhole(bool mayReset) const {
  if (!mHead) return;
  const std::shared_ptr<SecurityListingHead> head = std::move(mHead);
  mHead.reset();
  const SecurityPicks& whole = App::Get().DataDriver()->WholeListing(*head);
  const bool continues = Continues(whole, *head->first, head->size);
  mRows = whole.rows ? whole.rows : std::make_shared<const SecurityRows>();
  mPicked = whole.picked;
  if (continues) return;
  mResetDue = true;
  auto* self = const_cast<SecurityListModel*>(this);
  if (mayReset) {
    self->ResetToPicked();
  } else {
    QMetaObject::invokeMethod(self, &SecurityListModel::ResetToPicked, Qt::QueuedConnection);
  }
}

void SecurityListModel::ResetToPicked() {
  if (!mResetDue) return;
  const size_t count = mPicked.size();
  ResetRows(mRows, std::move(mPicked), count);
}

Platform::Json SecurityListModel::Item(int row) const {
  if (row < 0 || row >= Count()) return Platform::Json();
  const auto at = PickedRow(row);
  if (!at) return Platform::Json();
  return mShares ? mRows->Item(*at, (*mShares)[static_cast<size_t>(row)]) : mRows->Item(*at);
}

std::vector<Platform::Json> SecurityListModel::Items() const {
  TakeWhole();
  std::vector<Platform::Json> items(std::min(mCount, mPicked.size()));
  // Below this many rows a part costs more to start than it saves.
  constexpr size_t kMinPartRows = 1024;
  Platform::InParts(items.size(), kMinPartRows, [this, &items](size_t from, size_t to) {
    for (size_t row = from; row < to; ++row)
      items[row] = mShares ? mRows->Item(mPicked[row], (*mShares)[row]) : mRows->Item(mPicked[row]);
    return true;
  });
  return items;
}

int64_t SecurityListModel::SecurityID(int row) const {
  if (row < 0 || row >= Count()) return 0;
  const auto at = PickedRow(row);
  return at ? mRows->Id(*at) : 0;
}

QString SecurityListModel::CellText(int row, int column) const {
  if (row < 0 || row >= Count() || column < 0 || column > 2) return QString();
  const auto at = PickedRow(row);
  if (!at) return QString();
  return DisplayText(column == 0 ? mRows->ExchangeSymbol(*at) : column == 1 ? mRows->Symbol(*at) : mRows->Name(*at));
}

std::optional<size_t> SecurityListModel::PickedRow(int row) const {
  const auto at = static_cast<size_t>(row);
  if (at >= mPicked.size()) TakeWhole();
  if (at >= mPicked.size()) return std::nullopt;
  return mPicked[at];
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
  TakeWhole();
  if (static_cast<size_t>(last) > mPicked.size()) return;
  std::rotate(mPicked.begin() + first, mPicked.begin() + middle, mPicked.begin() + last);
  if (mShares) std::rotate(mShares->begin() + first, mShares->begin() + middle, mShares->begin() + last);
}

bool SecurityListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > Count()) return false;
  TakeWhole();
  if (static_cast<size_t>(row + count) > mPicked.size()) return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  mPicked.erase(mPicked.begin() + row, mPicked.begin() + row + count);
  if (mShares) mShares->erase(mShares->begin() + row, mShares->begin() + row + count);
  mCount -= static_cast<size_t>(count);
  endRemoveRows();
  return true;
}

}  // namespace Quorvant

#pragma once
// The rows of the main window's securities list, in the listing's order, shown in the
// columns Exchange, Symbol and Security. A listing is kept as the store's compact rows
// (shared, with the model's own order of row numbers into them), a watchlist's with each
// row's "shares" beside them. A row's texts are read when the view asks for them. A
// listing given by its head (its first rows and its size) reads its other rows when one
// of them is first asked for, or when told to. While reordering is on, a row dragged to a
// new place is moved with its item, and the selection follows it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kit/reorderable_list_model.h"
#include "platform/settings.h"
#include "store/security_rows.h"

namespace Quorvant {

class SecurityListModel : public ReorderableListModel {
  Q_OBJECT

 public:
  using ReorderableListModel::ReorderableListModel;

  // Replaces every row by the rows of a watchlist's listing, in its order.
  void SetRows(WatchlistPicks listed);
  // Replaces every row by the rows of a catalogue listing, in its order.
  void SetRows(std::shared_ptr<const SecurityRows> rows);
  // Replaces every row by the picked rows of a catalogue listing, in their order.
  void SetRows(SecurityPicks picks);
  // Replaces every row by the rows of a listing of every security given by its head.
  void SetHead(std::shared_ptr<SecurityListingHead> head);
  // Reads the rows that a head given to SetHead does not hold; nothing when none wait.
  void ReadWholeListing();
  // True while rows of a head given to SetHead wait to be read.
  bool RowsWaiting() const { return mHead != nullptr; }
  // The catalogue rows the shown rows are picked from.
  const std::shared_ptr<const SecurityRows>& Rows() const {
    TakeWhole();
    return mRows;
  }
  // The security list item of a row.
  Platform::Json Item(int row) const;
  // The items of every row that Item gives one, in order, made in parts on several threads.
  std::vector<Platform::Json> Items() const;
  // "securityid" of a row's item, 0 when missing.
  int64_t SecurityID(int row) const;
  // The text of a row in a column (0 Exchange, 1 Symbol, 2 Security) as the list shows it.
  QString CellText(int row, int column) const;
  int Count() const override { return static_cast<int>(mCount); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 protected:
  void RotateRows(int first, int middle, int last) override;

 private:
  // Takes the whole listing of a waiting head in place of it. Where the catalogue changed
  // from elsewhere since the head was read, the rows are reset to the listing as it now
  // stands, at once when `mayReset`, else at the next pass of the event loop (the count
  // stays the head's until then; rows past the listing read empty).
  void TakeWhole(bool mayReset = false) const;
  // The row number in mRows of a row, its head's other rows read first when needed.
  std::optional<size_t> PickedRow(int row) const;
  void ResetToPicked();
  void ResetRows(std::shared_ptr<const SecurityRows> rows, std::vector<uint32_t> picked, size_t count,
                 std::optional<std::vector<Platform::Json>> shares = std::nullopt);

  mutable std::shared_ptr<SecurityListingHead> mHead;  // while the head's other rows wait
  mutable std::shared_ptr<const SecurityRows> mRows = std::make_shared<const SecurityRows>();
  mutable std::vector<uint32_t> mPicked;  // the rows read, as row numbers in mRows
  size_t mCount = 0;                      // the rows shown
  mutable bool mResetDue = false;         // a reset waits for the event loop
  // A watchlist's listing: the "shares" of each row of mPicked.
  std::optional<std::vector<Platform::Json>> mShares;
};

}  // namespace Quorvant

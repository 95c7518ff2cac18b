#pragma once
// The rows of the main window's securities list, in the listing's order, shown in the
// columns Exchange, Symbol and Security. A listing of the catalogue is kept as the
// store's compact rows (shared, with the model's own order of row numbers into them); a
// watchlist's listing as its security list items, each with its "shares". A row's texts
// are read when the view asks for them. While reordering is on, a row dragged to a new
// place is moved with its item, and the selection follows it.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/reorderable_list_model.h"
#include "platform/settings.h"
#include "store/security_rows.h"

namespace Quorvant {

class SecurityListModel : public ReorderableListModel {
  Q_OBJECT

 public:
  using ReorderableListModel::ReorderableListModel;

  // Replaces every row by the items of a listing (a JSON array), in its order.
  void SetItems(Platform::Json listing);
  // Replaces every row by the rows of a catalogue listing, in its order.
  void SetRows(std::shared_ptr<const SecurityRows> rows);
  // Replaces every row by the picked rows of a catalogue listing, in their order.
  void SetRows(SecurityPicks picks);
  // The catalogue rows shown, when the rows come from one.
  const std::shared_ptr<const SecurityRows>& Rows() const { return mRows; }
  // The security list item of a row.
  Platform::Json Item(int row) const;
  // "securityid" of a row's item, 0 when missing.
  int64_t SecurityID(int row) const;
  // The text of a row in a column (0 Exchange, 1 Symbol, 2 Security) as the list shows it.
  QString CellText(int row, int column) const;
  int Count() const override {
    return static_cast<int>(mRows ? mPicked.size() : mItems.size());
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 protected:
  void RotateRows(int first, int middle, int last) override;

 private:
  std::shared_ptr<const SecurityRows> mRows;  // when set, the rows come from it
  std::vector<uint32_t> mPicked;              // the model's rows, as row numbers in mRows
  std::vector<Platform::Json> mItems;         // else the rows' items
};

}  // namespace Quorvant

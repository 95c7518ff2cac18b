#pragma once
// The rows of the main window's securities list: one security list item per row, in the
// listing's order, shown in the columns Exchange, Symbol and Security. The item itself is
// the row's tag. While reordering is on, a row dragged to a new place is moved with its
// item, and the selection follows it.

#include <memory>
#include <vector>

#include "kit/reorderable_list_model.h"
#include "platform/settings.h"

namespace Quorvant {

class SecurityListModel : public ReorderableListModel {
  Q_OBJECT

 public:
  using ReorderableListModel::ReorderableListModel;

  // Replaces every row by the items of a listing (a JSON array), in its order.
  void SetItems(Platform::Json listing);
  void SetItems(std::shared_ptr<const Platform::Json> listing);
  const Platform::Json& Item(int row) const {
    return mShared ? (*mShared)[static_cast<size_t>(row)] : mItems[static_cast<size_t>(row)];
  }
  // "securityid" of a row's item, 0 when missing.
  int64_t SecurityID(int row) const;
  int Count() const override { return static_cast<int>(mShared ? mShared->size() : mItems.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 protected:
  void RotateRows(int first, int middle, int last) override;

 private:
  // The rows as items of the model's own, copied from a shared listing first.
  std::vector<Platform::Json>& OwnItems();

  std::shared_ptr<const Platform::Json> mShared;  // an array, when set
  std::vector<Platform::Json> mItems;
};

}  // namespace Quorvant

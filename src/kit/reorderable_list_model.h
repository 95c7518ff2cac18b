#pragma once
// A flat list model whose rows the user may move by dragging them inside their list
// (the view's InternalMove). A model keeps its rows in a vector and derives from this:
// while reordering is on, a dragged row is moved with everything it carries, and the
// selection and the current row follow it; the view removes no row of its own.
//
//   class MyModel : public ReorderableListModel {
//     int Count() const override { return int(mRows.size()); }
//     void RotateRows(int first, int middle, int last) override {
//       std::rotate(mRows.begin() + first, mRows.begin() + middle, mRows.begin() + last);
//     }
//   };

#include <QAbstractTableModel>

namespace Quorvant {

class ReorderableListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  virtual int Count() const = 0;

  bool Reorderable() const { return mReorderable; }
  void SetReorderable(bool on) { mReorderable = on; }

  // Rows enabled and selectable, and draggable while reordering is on.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // Moves the dragged rows in front of the row dropped onto (to the end onto empty space)
  // and answers false, so the view removes no source row.
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                int destinationChild) override;

 protected:
  // Puts the rows [middle, last) in front of the rows [first, middle), as std::rotate.
  virtual void RotateRows(int first, int middle, int last) = 0;

 private:
  bool mReorderable = false;
};

}  // namespace Quorvant

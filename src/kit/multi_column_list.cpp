/*
 * Builds a QTreeView configured as a flat table and ties the model's lifetime to it.
 */
#include "kit/multi_column_list.h"

namespace Quorvant {

QTreeView* NewMultiColumnList(QWidget* parent, const QString& name, QAbstractItemModel* model) {
  auto* list = new QTreeView(parent);
  list->setObjectName(name);
  // setModel() takes no ownership; this parent is what deletes the model with the list.
  model->setParent(list);
  list->setModel(model);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  // Relies on all rows being equally high.
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

}  // namespace Quorvant

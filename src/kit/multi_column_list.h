#pragma once
// The program's multi-column list: a flat view over a model, one row selectable at a
// time (none required), whole rows selected, no sorting, a vertical scroll bar only.

#include <QTreeView>

namespace Quorvant {

// A new list named name on parent, showing model (which the list then owns).
QTreeView* NewMultiColumnList(QWidget* parent, const QString& name, QAbstractItemModel* model);

}  // namespace Quorvant

#include "kit/column_shares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace Quorvant {

ColumnShares::ColumnShares(QTreeView* list, std::vector<int> shares, bool userResizable)
    : QObject(list), mList(list), mShares(std::move(shares)) {
  QHeaderView* header = list->header();
  header->setMinimumSectionSize(1);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(userResizable ? QHeaderView::Interactive : QHeaderView::Fixed);
  if (userResizable) {
    connect(header, &QHeaderView::sectionResized, this, [this] {
      if (!mApplying) mUserResized = true;
    });
  }
  list->viewport()->installEventFilter(this);
  // A reset of the rows gives the header its default widths again.
  if (QAbstractItemModel* model = list->model()) connect(model, &QAbstractItemModel::modelReset, this, &ColumnShares::Apply);
  Apply();
}

void ColumnShares::Apply() {
  QHeaderView* header = mList->header();
  const int columns = std::min(header->count(), static_cast<int>(mShares.size()));
  const int total = std::accumulate(mShares.begin(), mShares.begin() + columns, 0);
  if (mUserResized || columns == 0 || total <= 0) return;
  mApplying = true;
  // Whole pixels each; the last column also takes what the division leaves.
  const int width = mList->viewport()->width();
  int used = 0;
  for (int column = 0; column < columns - 1; ++column) {
    const int each = std::max(1, width * mShares[static_cast<size_t>(column)] / total);
    header->resizeSection(column, each);
    used += each;
  }
  header->resizeSection(columns - 1, std::max(1, width - used));
  mApplying = false;
}

bool ColumnShares::eventFilter(QObject* watched, QEvent* event) {
  // The type first: events reach the filter while the list is being destroyed too, when
  // the list can no longer be asked for its viewport.
  if (event->type() == QEvent::Resize && watched == mList->viewport()) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace Quorvant

#pragma once
// Column widths of a multi-column list given as shares of the list's width (the forms'
// "20%,80%"). The columns take their shares of the width beside the vertical scroll bar,
// again whenever that width changes (the window is resized, the scroll bar comes or
// goes); the last column also takes what the division leaves. Where the user may drag a
// column border, the columns keep their widths once the user has dragged one.

#include <QObject>
#include <vector>

class QTreeView;

namespace Quorvant {

class ColumnShares : public QObject {
  Q_OBJECT

 public:
  // shares: one weight per column (percentages, or 1 each for equal parts).
  ColumnShares(QTreeView* list, std::vector<int> shares, bool userResizable);

  // Gives the columns their shares of the present width (unless the user resized one).
  void Apply();
  bool UserResized() const { return mUserResized; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeView* mList;
  std::vector<int> mShares;
  bool mApplying = false;
  bool mUserResized = false;
};

}  // namespace Quorvant

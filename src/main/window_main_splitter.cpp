// The divider between the securities list and the chart: the strip of bare window
// between the list's right edge and the chart's left edge.
#include <QLineEdit>
#include <QTreeView>

#include "kit/anchors.h"
#include "chart/quorvant_chart.h"
#include "main/window_main.h"

namespace Quorvant {

bool WindowMain::InSplitterBand(int64_t x) const {
  const QRect list = mLstSecurities->geometry();
  return x > list.x() + list.width() && x < mChartMain->x();
}

bool WindowMain::Event_MouseDown(int64_t x, int64_t) {
  if (InSplitterBand(x)) {
    ResizeSymbolList = true;
    PrevMouseX = x;
    return true;
  }
  ResizeSymbolList = false;
  return false;
}

void WindowMain::Event_MouseDrag(int64_t x, int64_t) {
  if (!ResizeSymbolList) return;
  const int d = static_cast<int>(x - PrevMouseX);
  if (mLstSecurities->width() + d <= 100 || mChartMain->width() - d <= 100) return;
  // Through the anchors, so that a later resize of the window keeps the new widths.
  mAnchors->Shift(mTxtFilter, 0, d);
  mAnchors->Shift(mLstSecurities, 0, d);
  mAnchors->Shift(mChartMain, d, -d);
  PrevMouseX = x;
}

void WindowMain::Event_MouseMove(int64_t x, int64_t) {
  if (InSplitterBand(x)) {
    mContent->setCursor(Qt::SizeHorCursor);
  } else {
    mContent->unsetCursor();
  }
}

}  // namespace Quorvant

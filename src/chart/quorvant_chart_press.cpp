// The press on the canvas: the steps every press runs, the right-click, which selects the
// drawings under the pointer for the chart's menu, and the press with no tool armed, which
// picks up a pane divider, a trendline end point, a trendline, a gain ruler (with its end
// point) or a note, or else starts scrolling by drag. The armed tools have a file each.
// The press's result says whether the drag and the release of this press follow.
#include <cmath>
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "platform/settings.h"

bool QuorvantChart::canChart_MouseDown(ChartCanvas* canvas, int64_t x, int64_t y) {
  // Nothing charted, or no bar slot in the last paint: the canvas takes no press.
  if (!mView.TakesPointer()) return false;
  mSelectedTLineIndex = -1;
  mSelectedGRulerIndex = -1;
  mMoveChart = false;
  mGesture = Gesture::None;
  if (canvas && canvas->IsContextualClick()) return PressContextual(x, y);
  const int64_t bar = mView.BarAt(x);
  // The first armed tool takes the press: the line tools, the gain ruler, then the note.
  if (mAddingTrendline || mAddingHTrendline) return PressTrendlineTool(bar, y);
  if (mAddingGainRuler) return PressGainRulerTool(bar, y);
  if (mAddingNote) return PressNoteTool(bar, y);
  return PressSelect(x, y, bar);
}

bool QuorvantChart::PressContextual(int64_t x, int64_t y) {
  // Only the sloped-trendline tool is given up; the others wait for the next left press.
  // The host hears of it as of a finished line, so its tool bar shows the tool unarmed.
  if (std::exchange(mAddingTrendline, false)) emit AddedTrendline();
  // The menu's drawing commands act on what lies under the pointer now, notes included.
  mSelectedTLine = SelectTrendlineAt(x, y, mSelectedTLineIndex);
  mSelectedGRuler = SelectGainRulerAt(x, y, mSelectedGRulerIndex);
  mSelectedNote = SelectNoteAt(x, y, mSelectedNoteIndex);
  return false;
}

bool QuorvantChart::PressSelect(int64_t x, int64_t y, int64_t bar) {
  // Each step writes the reference it tests and those tested before it, so the drag and
  // the release (which test them in this order) act on what this press picked up.
  const auto picked = [this](Gesture gesture) {
    mGesture = gesture;
    if (!mLegendStr.isEmpty()) {
      mLegendStr.clear();
      Repaint(SpoiledPointer);
    }
    return true;
  };

  if (mDividerIndex >= 0) {
    // The drag moves the divider, not a drawing that an earlier press selected.
    mSelectedPoint.reset();
    mSelectedTLine.reset();
    mSelectedGRPoint.reset();
    mSelectedGRuler.reset();
    mSelectedNote.reset();
    mPrevY = static_cast<double>(y);
    return true;
  }

  // An end point is set where the pointer is, not shifted: the reference stays as it was.
  int64_t lineIndex = -1;
  mSelectedPoint = FindTrendlinePoint(x, y, lineIndex);
  if (mSelectedPoint) {
    // The point's line is the one a double-click there edits.
    mSelectedTLine = (*ShownTrendlines())[static_cast<size_t>(lineIndex)];
    mSelectedTLineIndex = lineIndex;
    mSelectedGRPoint.reset();
    mSelectedGRuler.reset();
    mSelectedNote.reset();
    return picked(Gesture::Trendline);
  }

  mPrevIndex = static_cast<uint64_t>(bar);
  mPrevY = static_cast<double>(y);
  mSelectedTLine = SelectTrendlineAt(x, y, mSelectedTLineIndex);
  if (mSelectedTLine) return picked(Gesture::Trendline);
  // An end point's bar lies on its ruler, so the ruler test normally finds the ruler too.
  mSelectedGRPoint = SelectGainRulerPointAt(x, y);
  mSelectedGRuler = SelectGainRulerAt(x, y, mSelectedGRulerIndex);
  if (mSelectedGRuler) return picked(Gesture::GainRuler);
  mSelectedNote = SelectNoteAt(x, y, mSelectedNoteIndex);
  // The drag serves the gain-ruler end point first, even when its ruler was missed (both
  // points on one bar), so the release saves the gain rulers then.
  const Gesture kept = mSelectedGRPoint ? Gesture::GainRuler : Gesture::Note;
  if (mSelectedNote) return picked(kept);
  if (mSelectedGRPoint) mGesture = kept;
  mMoveChart = true;
  return true;
}

bool QuorvantChart::ToolPress(int64_t bar, int64_t y, double& price) {
  // Outside every price pane the pane of the last tool press or hit stays.
  if (const std::optional<PriceKind> kind = mView.PriceKindAt(y)) SelectPriceKind(*kind);
  price = mView.PriceAt(SelectedPriceKind(), y);
  // A band of zero height (a pane the layout lacks) gives no price to place a drawing at.
  if (!std::isfinite(price)) return false;
  mPrevIndex = static_cast<uint64_t>(bar);
  mPrevY = static_cast<double>(y);
  return true;
}

void QuorvantChart::TakeLastStyle(const char* key, Quorvant::LineItem& item) {
  const Platform::Json style = Platform::Settings::Get().Lookup(key, Platform::Json());
  if (!style.is_object()) return;
  if (auto it = style.find("color"); it != style.end()) Platform::ToText(*it, item.Color);
  if (auto it = style.find("linewidth"); it != style.end()) Platform::ToInt64(*it, item.LineWidth);
}

// The release that ends an accepted press: it finishes a sloped trendline or gain ruler
// being drawn, or saves the kind of drawing the press picked up (moved or not), then
// disarms the tools and gives the arrow back. The only place where a drag's changes reach
// the drawing files; one kind's three files at most per release.
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart_core/drawing_tools.h"

void QuorvantChart::canChart_MouseUp(ChartCanvas*, int64_t, int64_t) {
  // Where the release happens is not read: a new drawing ends where the last drag left it.
  switch (std::exchange(mGesture, Gesture::None)) {
    case Gesture::None:
      // A divider, empty space or nothing: no drawing changed.
      mCanChart->setCursor(Qt::ArrowCursor);
      return;
    case Gesture::NewTrendline:
      FinishTrendline();
      break;
    case Gesture::NewGainRuler:
      FinishGainRuler();
      break;
    case Gesture::Trendline:
      SaveTrendlines();
      break;
    case Gesture::GainRuler:
      SaveGainRulers();
      break;
    case Gesture::Note:
      SaveNotes();
      break;
    case Gesture::UnsavedNote:
      break;
  }
  mSelection.point.reset();
  // The horizontal-trendline tool finishes in its press and is left as it is.
  mAddingTrendline = false;
  mAddingNote = false;
  mAddingGainRuler = false;
  mCanChart->setCursor(Qt::ArrowCursor);
}

void QuorvantChart::FinishTrendline() {
  // The press appended the new line last to the list of the period shown.
  if (Quorvant::TrendlineTool::Release(ShownTrendlines())) SaveTrendlines();
  Repaint();
  // Raised while the tool is still armed.
  emit AddedTrendline();
}

void QuorvantChart::FinishGainRuler() {
  if (Quorvant::GainRulerTool::Release(ShownGainRulers())) SaveGainRulers();
  Repaint();
  emit AddedGainRuler();
}

// The release that ends an accepted press: it finishes a sloped trendline or gain ruler
// being drawn, or saves the kind of drawing the press picked up (moved or not), then
// disarms the tools and gives the arrow back. The only place where a drag's changes reach
// the drawing files; one kind's three files at most per release.
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"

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
  }
  mSelectedPoint.reset();
  // The horizontal-trendline tool finishes in its press and is left as it is.
  mAddingTrendline = false;
  mAddingNote = false;
  mAddingGainRuler = false;
  mCanChart->setCursor(Qt::ArrowCursor);
}

void QuorvantChart::FinishTrendline() {
  // The press appended the new line last to the list of the period shown.
  Quorvant::TrendlineList* lines = ShownTrendlines();
  if (lines && !lines->empty() && lines->back()) {
    Quorvant::TrendlineItem& line = *lines->back();
    if (line.End.x == line.Start.x) {
      // A line over no bar is dropped; the files never held it.
      lines->pop_back();
    } else {
      // Drawn leftwards: the start goes on the earlier bar, each point with its own price.
      if (line.End.x < line.Start.x) std::swap(line.Start, line.End);
      SaveTrendlines();
    }
  }
  Repaint();
  // Raised while the tool is still armed.
  emit AddedTrendline();
}

void QuorvantChart::FinishGainRuler() {
  Quorvant::GainRulerList* rulers = ShownGainRulers();
  if (rulers && !rulers->empty() && rulers->back()) {
    // Kept as drawn, also leftwards: a ruler measures from its earlier point either way.
    if (rulers->back()->End.x == rulers->back()->Start.x)
      rulers->pop_back();
    else
      SaveGainRulers();
  }
  Repaint();
  emit AddedGainRuler();
}

// The sloped and the horizontal trendline tools. A sloped line is drawn in one gesture:
// the press puts both points at the pointer and hands the end to the drag, and the
// release keeps the line (its start on the earlier bar) or drops it. A horizontal line is
// placed, saved and finished by the press alone: its end lies one bar right at the same
// price, so the line through its points is level.
#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"

bool QuorvantChart::PressTrendlineTool(int64_t bar, int64_t y) {
  double price = 0;
  if (!ToolPress(bar, y, price)) return false;
  auto line = std::make_shared<Quorvant::TrendlineItem>();
  line->Start = {bar, price};
  line->End = line->Start;
  if (mAddingHTrendline) {
    line->Horizontal = true;
    line->End.x = line->Start.x + 1;
  } else {
    mSelectedPoint = {line, &line->End};
    mGesture = Gesture::NewTrendline;
  }
  TakeLastStyle("lasttline", *line);
  if (Quorvant::TrendlineList* lines = ShownTrendlines()) lines->push_back(line);
  if (mAddingHTrendline) {
    SaveTrendlines();
    mAddingHTrendline = false;
    emit AddedTrendline();
    mCanChart->setCursor(Qt::ArrowCursor);
  }
  Repaint(SpoiledLayout);
  return mAddingTrendline;
}

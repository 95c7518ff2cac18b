// The gain-ruler tool: the press puts both points at the pointer and hands the end to the
// drag; the release keeps the ruler as drawn (its points never exchanged) or drops it
// when both lie on one bar.
#include "chart/quorvant_chart.h"

bool QuorvantChart::PressGainRulerTool(int64_t bar, int64_t y) {
  double price = 0;
  if (!ToolPress(bar, y, price)) return false;
  auto ruler = std::make_shared<Quorvant::GainRulerItem>();
  ruler->Start = {bar, price};
  ruler->End = ruler->Start;
  mSelectedPoint = {ruler, &ruler->End};
  mGesture = Gesture::NewGainRuler;
  TakeLastStyle("lastgruler", *ruler);
  if (Quorvant::GainRulerList* rulers = ShownGainRulers()) rulers->push_back(ruler);
  Repaint(SpoiledLayout);
  return true;
}

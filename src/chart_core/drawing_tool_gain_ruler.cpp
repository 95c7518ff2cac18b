// The gain-ruler tool: the press puts both points at the pointer and the drag sets the
// end; the release keeps the ruler as drawn (its points never exchanged) or drops it when
// both lie on one bar.
#include "chart_core/drawing_tools.h"

namespace Quorvant {

std::shared_ptr<GainRulerItem> GainRulerTool::Press(const ChartView& view, PriceKind kind, DrawingDrag& drag,
                                                    int64_t bar, int64_t y) {
  DrawingPoint at;
  if (!ToolPoint(view, kind, drag, bar, y, at)) return nullptr;
  auto ruler = std::make_shared<GainRulerItem>();
  ruler->Start = at;
  ruler->End = at;
  return ruler;
}

bool GainRulerTool::Release(GainRulerList* rulers) {
  if (!rulers || rulers->empty() || !rulers->back()) return false;
  if (rulers->back()->End.x == rulers->back()->Start.x) {
    rulers->pop_back();
    return false;
  }
  return true;
}

}  // namespace Quorvant

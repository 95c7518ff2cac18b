// The note tool: the press places a note at the pointer; a drag before the release moves
// it like any note.
#include "chart_core/drawing_tools.h"

namespace Quorvant {

std::shared_ptr<NoteItem> NoteTool::Press(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar,
                                          int64_t y) {
  DrawingPoint at;
  if (!ToolPoint(view, kind, drag, bar, y, at)) return nullptr;
  // A new note's text and colour are the record's own defaults, whatever style lines use.
  auto note = std::make_shared<NoteItem>();
  note->Pos = at;
  return note;
}

}  // namespace Quorvant

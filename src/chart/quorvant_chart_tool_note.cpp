// The note tool: the press places an "Untitled" black note at the pointer, saves the notes
// and disarms the tool; a drag before the release moves the new note, and the release
// saves the notes again.
#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"

bool QuorvantChart::PressNoteTool(int64_t bar, int64_t y) {
  double price = 0;
  if (!ToolPress(bar, y, price)) return false;
  // A new note's text and colour are the record's own defaults, whatever style lines use.
  auto note = std::make_shared<Quorvant::NoteItem>();
  note->Pos = {bar, price};
  mSelectedPoint = {note, &note->Pos};
  mGesture = Gesture::Note;
  if (Quorvant::NoteList* notes = ShownNotes()) notes->push_back(note);
  SaveNotes();
  mAddingNote = false;
  emit AddedNote();
  mCanChart->setCursor(Qt::ArrowCursor);
  Repaint(SpoiledLayout);
  return true;
}

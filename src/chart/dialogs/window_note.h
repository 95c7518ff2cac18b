#pragma once
// The "Note Properties" dialog: the text and the colour of one note of a chart. Its
// Update writes them into the chart's own note, saves the chart's three note lists and
// repaints the chart; no style is kept for the next note. A text of blanks is refused, a
// failed save shown, and either leaves the dialog open. One instance at a time, through
// Get(); Edit() is what the chart's double-click and its menu run.

#include <memory>

#include "chart/dialogs/drawing_properties_dialog.h"
#include "store/drawing_items.h"

class QLineEdit;

namespace Quorvant {

class WindowNote : public DrawingPropertiesDialog {
  Q_OBJECT

 public:
  WindowNote(QuorvantChart* chart);

  // The open dialog, or a new one centred over the chart's window.
  static WindowNote* Get(QuorvantChart* chart);
  // Loads the note into the dialog for the chart and shows it modally; returns once it
  // has closed.
  static void Edit(QuorvantChart* chart, std::shared_ptr<NoteItem> note);

  // The edited note itself, not a copy; null until set.
  const std::shared_ptr<NoteItem>& Note() const { return mNote; }
  // Shows the note's text (empty when it stores none) and its colour in the swatch; the
  // picker stays at black. std::invalid_argument for no note.
  void SetNote(std::shared_ptr<NoteItem> note);

  QColor NoteColor() const { return ChosenColor(); }

  QLabel* lblNote() const { return mLblNote; }
  QLineEdit* txtNote() const { return mTxtNote; }

  void cmdAdd_Action(QPushButton* button) override;

 private:
  void CreateControls();
  void _CreateControls0();

  std::shared_ptr<NoteItem> mNote;
  QLabel* mLblNote = nullptr;
  QLineEdit* mTxtNote = nullptr;
};

}  // namespace Quorvant

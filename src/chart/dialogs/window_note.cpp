#include "chart/dialogs/window_note.h"

#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <stdexcept>

#include "kit/single_window.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"

namespace Quorvant {

WindowNote::WindowNote(QuorvantChart* chart) : DrawingPropertiesDialog(chart, QStringLiteral("Note Properties")) {
  CreateControls();
}

WindowNote* WindowNote::Get(QuorvantChart* chart) {
  return SingleWindow<WindowNote>([chart] { return new WindowNote(chart); });
}

void WindowNote::Edit(QuorvantChart* chart, std::shared_ptr<NoteItem> note) {
  Get(chart)->SetNote(std::move(note));
  Get(chart)->exec();
}

void WindowNote::CreateControls() { _CreateControls0(); }

void WindowNote::_CreateControls0() {
  // In the form's order, which is also the tab order: the text field, at the top, last.
  AddConfirmButton();
  AddColorRow(53, 85);
  mLblNote = AddLabel("lblNote", QStringLiteral("Text"), QRect(20, 21, 53, 20), Qt::AlignRight);
  AddColorPicker();
  mTxtNote = AddTextField("txtNote", QString(), QRect(85, 21, 273, 22));
  mTxtNote->setMaxLength(std::numeric_limits<int>::max());
}

void WindowNote::SetNote(std::shared_ptr<NoteItem> note) {
  if (!note) throw std::invalid_argument("WindowNote: no note to edit");
  mNote = std::move(note);
  mTxtNote->setText(mNote->Stores("text") ? mNote->Text : QString());
  SetChosenColor(ColorOfText(mNote->Color));
  ShowUpdateCaption();
}

void WindowNote::cmdAdd_Action(QPushButton*) {
  const QString text = mTxtNote->text().trimmed();
  if (text.isEmpty()) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Text"),
                       QStringLiteral("Valid text for the note is required."));
    return;
  }
  QuorvantChart* chart = Chart();
  if (mNote) {
    const QString oldText = mNote->Text, oldColor = mNote->Color;
    mNote->Text = text;
    mNote->Color = ChosenColorText();
    // The store has shown why a save failed. The note goes back to what its files hold;
    // the dialog stays open with what was typed, for another try.
    if (chart && !chart->SaveNotes()) {
      mNote->Text = oldText;
      mNote->Color = oldColor;
      return;
    }
  }
  if (chart) chart->DrawingsChanged();
  accept();
}

}  // namespace Quorvant

#pragma once
// The Release Notes window: the text of "ReleaseNotes.txt" from the folder of the running
// program, read when the window opens, in one read-only plain-text area that keeps a
// margin of 20 pixels on every side as the window is resized. The Help menu's Release
// Notes command shows it modally.

#include "kit/dialog_frame.h"

class QTextEdit;

namespace Quorvant {

class WindowReleaseNotes : public DialogFrame {
  Q_OBJECT

 public:
  explicit WindowReleaseNotes(QWidget* parent = nullptr);

  // The open window, or a new one filled from the file as it is now.
  static WindowReleaseNotes* Get();

  // The folder whose "ReleaseNotes.txt" is shown: the running program's own, unless a test
  // has set another (an empty folder sets the program's own again).
  static QString NotesFolder();
  static void SetNotesFolder(const QString& folder);

  QTextEdit* txtReleaseNotes() const { return mTxtReleaseNotes; }

  // Sets the file's text, read as UTF-8, as plain text. No file: the area stays empty and
  // nothing is said. A file that cannot be read: a stop box names it and the reason, and
  // the area stays empty.
  void Event_Open() override;

 private:
  void CreateControls();
  void _CreateControls0();

  QTextEdit* mTxtReleaseNotes = nullptr;
};

}  // namespace Quorvant

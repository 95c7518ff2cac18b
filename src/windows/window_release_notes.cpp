/*
 * Shows one text file in a resizable modal window: the constructor makes the text area and
 * Event_Open later fills it from the folder NotesFolder gives, so a call of SetNotesFolder counts
 * only before the window opens.
 */
#include "kit/file_error_box.h"
#include "windows/window_release_notes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextEdit>

#include "kit/single_window.h"
#include "platform/ui.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// The static is built at the first call and then lives as long as the process; the reference lets
// SetNotesFolder assign to the same string that NotesFolder reads.
QString& NotesFolderSet() {
  static QString folder;
  return folder;
}

}  // namespace

WindowReleaseNotes::WindowReleaseNotes(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Release Notes"), QSize(554, 394), Sizing::Resizable) {
  setModal(true);
  CreateControls();
}

WindowReleaseNotes* WindowReleaseNotes::Get() {
  return SingleWindow<WindowReleaseNotes>([] { return new WindowReleaseNotes(QApplication::activeWindow()); });
}

QString WindowReleaseNotes::NotesFolder() {
  const QString& set = NotesFolderSet();
  return set.isEmpty() ? QCoreApplication::applicationDirPath() : set;
}

void WindowReleaseNotes::SetNotesFolder(const QString& folder) { NotesFolderSet() = folder; }

void WindowReleaseNotes::CreateControls() { _CreateControls0(); }

void WindowReleaseNotes::_CreateControls0() {
  // These numbers fit the 554 x 394 window: 20 + 514 + 20 across and 20 + 354 + 20 down.
  mTxtReleaseNotes = AddReadOnlyText("txtReleaseNotes", QRect(20, 20, 514, 354));
}

void WindowReleaseNotes::Event_Open() {
  const QString path = QDir(NotesFolder()).filePath(QStringLiteral("ReleaseNotes.txt"));
  if (!QFileInfo::exists(path)) return;
  QString reason;
  const std::optional<QByteArray> bytes = WholeFile::Read(path, WholeFile::kShownTextBound, &reason);
  if (!bytes) {
    Platform::Ui::Get().Message(ReadFailureMessage(path, reason));
    return;
  }
  mTxtReleaseNotes->setPlainText(QString::fromUtf8(*bytes));
}

}  // namespace Quorvant

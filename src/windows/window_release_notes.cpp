#include "windows/window_release_notes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "app/single_window.h"
#include "platform/ui.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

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
  mTxtReleaseNotes = new QPlainTextEdit(this);
  mTxtReleaseNotes->setReadOnly(true);
  mTxtReleaseNotes->setTabChangesFocus(true);
  mTxtReleaseNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mTxtReleaseNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mTxtReleaseNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = mTxtReleaseNotes->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  mTxtReleaseNotes->setPalette(palette);
  Place(mTxtReleaseNotes, "txtReleaseNotes", QRect(20, 20, 514, 354), Anchors::AllEdges);
}

void WindowReleaseNotes::Event_Open() {
  const QString path = QDir(NotesFolder()).filePath(QStringLiteral("ReleaseNotes.txt"));
  if (!QFileInfo::exists(path)) return;
  QString reason;
  const std::optional<QByteArray> bytes = WholeFile::Read(path, &reason);
  if (!bytes) {
    Platform::Ui::Get().Message(WholeFile::ReadFailureMessage(path, reason));
    return;
  }
  mTxtReleaseNotes->setPlainText(QString::fromUtf8(*bytes));
}

}  // namespace Quorvant

#pragma once
// The program's dialogs behind one service: message boxes, the colour chooser, the
// save dialog and opening a URL. The widget implementation is installed by the program,
// tests install a scripted one; lower layers (the store) call it without knowing a widget.
// Texts are always shown as plain text.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace Platform {

enum class MessageIcon { None, Note, Caution, Stop, Question };

struct MessageRequest {
  MessageIcon icon = MessageIcon::None;
  QString title;
  QString text;
  QString explanation;           // secondary text under the message, may be empty
  QStringList buttons = {"OK"};  // captions, left to right as the user reads them
  int defaultButton = 0;         // pressed by Return; -1 for none
  int cancelButton = -1;         // pressed by Escape; -1 for none
};

struct SaveRequest {
  QString title;
  QString suggestedName;
  QString filter;         // e.g. "PNG (*.png)"
  QString defaultSuffix;  // e.g. "png": the dialog adds it to a name typed without one
  // A chosen path as the dialog hands it back: with ".defaultSuffix" added when the file
  // name has no extension. Empty stays empty (cancelled).
  QString Completed(const QString& chosen) const;
};

class Ui {
 public:
  virtual ~Ui() = default;
  // Shows a modal message and returns the index of the button pressed.
  virtual int Message(const MessageRequest& request) = 0;
  // Modal colour chooser; empty when cancelled.
  virtual std::optional<QColor> ChooseColor(const QColor& initial, const QString& title) = 0;
  // Modal save dialog; the chosen path, or empty when cancelled.
  virtual QString SaveFile(const SaveRequest& request) = 0;
  // Hands the address to the desktop's browser; whether it opened. Callers go through
  // the program's address opener, which checks the address first.
  virtual bool OpenUrl(const QUrl& url) = 0;

  // The installed service; a silent one that presses the default button until the
  // program or a test installs its own.
  static Ui& Get();
  static void Install(std::unique_ptr<Ui> ui);

  // One-button message boxes as the program uses them.
  static void Show(MessageIcon icon, const QString& title, const QString& text);
  // A Yes/No question, Yes the default and No the cancel button; true only for Yes.
  static bool AskYesNo(MessageIcon icon, const QString& title, const QString& text);
};

}  // namespace Platform

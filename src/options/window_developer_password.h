#pragma once
// The modal "Developer Password" prompt: a masked field with OK and Cancel. OK, or the
// main Return key in the field, hands the typed text to the application's DevPassword;
// Cancel empties it; the close box leaves it as it was. The prompt tests nothing: the
// Developer Mode command does. It can be enlarged (the field widens, the buttons keep to
// the bottom-right corner) but never made smaller than its design size.

#include "kit/dialog_frame.h"

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace Quorvant {

class WindowDeveloperPassword : public DialogFrame {
  Q_OBJECT

 public:
  explicit WindowDeveloperPassword(QWidget* parent = nullptr);

  // The open prompt, or a new one with an empty field.
  static WindowDeveloperPassword* Get();

  QLineEdit* txtPassword() const { return mTxtPassword; }
  QPushButton* cmdOK() const { return mCmdOK; }
  QPushButton* cmdCancel() const { return mCmdCancel; }

  void cmdOK_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);
  // A key typed into the field, before the field takes it: the main Return key confirms
  // as OK does (the keypad's Enter does not). Never consumes the key.
  bool txtPassword_KeyDown(QLineEdit* field, const QKeyEvent& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Hands the typed text on and closes.
  void Confirm();

  QPushButton* mCmdOK = nullptr;
  QPushButton* mCmdCancel = nullptr;
  QLineEdit* mTxtPassword = nullptr;
};

}  // namespace Quorvant

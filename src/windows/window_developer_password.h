#pragma once
// The modal "Developer Password" prompt: a masked field with OK and Cancel. OK (or
// Return in the field) hands the typed text to the application's DevPassword; Cancel
// empties it; the close box leaves it as it was.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Quorvant {

class WindowDeveloperPassword : public QDialog {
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

 private:
  QLineEdit* mTxtPassword = nullptr;
  QPushButton* mCmdOK = nullptr;
  QPushButton* mCmdCancel = nullptr;
};

}  // namespace Quorvant

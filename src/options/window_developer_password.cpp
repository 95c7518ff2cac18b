/*
 * Asks for a password and leaves the typed text in the application state for the caller to test.
 * The OK button and the Return key both end in Confirm, the key by way of an event filter on the
 * field. Cancel empties the stored text instead and closes the prompt as rejected.
 */
#include "options/window_developer_password.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "kit/single_window.h"
#include "platform/app_state.h"

namespace Quorvant {

WindowDeveloperPassword::WindowDeveloperPassword(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Developer Password"), QSize(340, 128), Sizing::Growable) {
  // In the form's order, each control set up before its handler is connected.
  mCmdOK = AddButton("cmdOK", QStringLiteral("OK"), QRect(200, 79, 120, 29));
  connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });
  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(68, 79, 120, 29));
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  mTxtPassword =
      AddTextField("txtPassword", QString(), QRect(20, 20, 300, 22), Anchors::Left | Anchors::Top | Anchors::Right);
  mTxtPassword->setEchoMode(QLineEdit::Password);
  mTxtPassword->installEventFilter(this);
  TabOrder({mTxtPassword, mCmdOK, mCmdCancel});
  mTxtPassword->setFocus();
}

WindowDeveloperPassword* WindowDeveloperPassword::Get() {
  return SingleWindow<WindowDeveloperPassword>([] { return new WindowDeveloperPassword(QApplication::activeWindow()); });
}

void WindowDeveloperPassword::Confirm() {
  // The text has to be copied before the field is cleared below, or DevPassword would receive an
  // empty string.
  Platform::AppState::Get().DevPassword = mTxtPassword->text();
  // The text in the clear is kept only by DevPassword, which the command wipes.
  mTxtPassword->clear();
  accept();
}

void WindowDeveloperPassword::cmdOK_Action(QPushButton*) { Confirm(); }

void WindowDeveloperPassword::cmdCancel_Action(QPushButton*) {
  Platform::AppState::Get().DevPassword.clear();
  mTxtPassword->clear();
  reject();
}

bool WindowDeveloperPassword::txtPassword_KeyDown(QLineEdit*, const QKeyEvent& key) {
  if (key.key() == Qt::Key_Return) Confirm();
  return false;
}

bool WindowDeveloperPassword::eventFilter(QObject* watched, QEvent* event) {
  // Confirm empties the field, so a second Return after closing would overwrite DevPassword with
  // an empty text; the IsClosed test prevents that. Other events go on to the base class.
  if (watched == mTxtPassword && event->type() == QEvent::KeyPress && !IsClosed())
    return txtPassword_KeyDown(mTxtPassword, *static_cast<QKeyEvent*>(event));
  return DialogFrame::eventFilter(watched, event);
}

}  // namespace Quorvant

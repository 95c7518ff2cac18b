#include "windows/window_developer_password.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/single_window.h"
#include "platform/app_state.h"

namespace Quorvant {

WindowDeveloperPassword::WindowDeveloperPassword(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setWindowTitle(QStringLiteral("Developer Password"));
  setFixedSize(300, 90);
  mTxtPassword = new QLineEdit(this);
  mTxtPassword->setObjectName(QStringLiteral("txtPassword"));
  mTxtPassword->setEchoMode(QLineEdit::Password);
  mTxtPassword->setGeometry(20, 15, 260, 24);
  mCmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mCmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  mCmdCancel->setGeometry(100, 52, 85, 26);
  mCmdOK = new QPushButton(QStringLiteral("OK"), this);
  mCmdOK->setObjectName(QStringLiteral("cmdOK"));
  mCmdOK->setGeometry(195, 52, 85, 26);
  mCmdOK->setAutoDefault(false);
  mCmdCancel->setAutoDefault(false);
  connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  // Return in the field confirms as OK does.
  connect(mTxtPassword, &QLineEdit::returnPressed, this, [this] { cmdOK_Action(mCmdOK); });
}

WindowDeveloperPassword* WindowDeveloperPassword::Get() {
  return SingleWindow<WindowDeveloperPassword>([] { return new WindowDeveloperPassword(QApplication::activeWindow()); });
}

void WindowDeveloperPassword::cmdOK_Action(QPushButton*) {
  Platform::AppState::Get().DevPassword = mTxtPassword->text();
  mTxtPassword->clear();
  accept();
}

void WindowDeveloperPassword::cmdCancel_Action(QPushButton*) {
  Platform::AppState::Get().DevPassword.clear();
  mTxtPassword->clear();
  reject();
}

}  // namespace Quorvant

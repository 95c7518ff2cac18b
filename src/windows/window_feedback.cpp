#include "kit/file_error_box.h"
#include "windows/window_feedback.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "app/app.h"
#include "platform/pictures.h"
#include "kit/single_window.h"
#include "net/service_messages.h"
#include "platform/app_state.h"
#include "platform/ui.h"
#include "store/data_driver.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// Pages of pagMain, as the form counts them from 1; the panel shows them from 0.
constexpr int kSignInPage = 1;
constexpr int kMessagePage = 2;
constexpr int kResetPage = 3;

constexpr int kTopRight = Anchors::Top | Anchors::Right;
constexpr int kLeftBottom = Anchors::Left | Anchors::Bottom;

QString TitleOf(int64_t state) {
  switch (state) {
    case WindowFeedback::StateSignIn: return QStringLiteral("Sign In Error");
    case WindowFeedback::StateTicket: return QStringLiteral("Give Feedback");
    case WindowFeedback::StateReset: return QStringLiteral("Reset Password");
    default: return QString();
  }
}

}  // namespace

WindowFeedback::WindowFeedback(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Client Feedback"), QSize(528, 294), Sizing::Resizable) {
  CreateControls();
}

WindowFeedback::~WindowFeedback() {
  if (mOpenRaised && !IsClosed()) Platform::AppState::Get().FeedbackWindowOpen = false;
  mPassword.fill(QChar(0));
  mPassword.clear();
}

WindowFeedback* WindowFeedback::Get() {
  return SingleWindow<WindowFeedback>([] { return new WindowFeedback(QApplication::activeWindow()); });
}

void WindowFeedback::CreateControls() {
  // The panel keeps its place and size however the window is resized; its pages never
  // change size, so their controls stay where the form puts them.
  mPagMain = AddPagedPanel("pagMain", 3, QRect(0, 0, 528, 294), kLeftTop);

  mLblUsername = AddLabel("lblUsername", QStringLiteral("Username or Email"), QRect(20, 73, 140, 20),
                          Qt::AlignRight, kLeftTop, kSignInPage);
  mLblPassword = AddLabel("lblPassword", QStringLiteral("Password"), QRect(20, 107, 140, 20), Qt::AlignRight,
                          kLeftTop, kSignInPage);
  mTxtUsername = AddTextField("txtUsername", QString(), QRect(172, 72, 252, 22), kLeftTop, kSignInPage);
  mTxtPassword = AddTextField("txtPassword", QString(), QRect(172, 106, 252, 22), kLeftTop, kSignInPage);
  mTxtPassword->setEchoMode(QLineEdit::Password);
  mCmdSignIn = AddButton("cmdSignIn", QStringLiteral("Sign In"), QRect(172, 140, 120, 29), kLeftTop, kSignInPage);
  connect(mCmdSignIn, &QPushButton::clicked, this, [this] { cmdSignIn_Action(mCmdSignIn); });
  mCmdForgotPassword = AddButton("cmdForgotPassword", QStringLiteral("Forgot Password"),
                                 QRect(289, 140, 135, 29), kLeftTop, kSignInPage);
  connect(mCmdForgotPassword, &QPushButton::clicked, this, [this] { cmdForgotPassword_Action(mCmdForgotPassword); });
  mCanHalvorsk = AddPicture("canHalvorsk", imgHalvorskLargeFull, QRect(172, 20, 189, 32), kTopRight, kSignInPage);

  mCanQuorvant = AddPicture("canQuorvant", imgQuorvantLogo, QRect(20, 242, 123, 32), kLeftBottom, kMessagePage);
  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(256, 245, 120, 29), kRightBottom, kMessagePage);
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  mCmdSend = AddButton("cmdSend", QStringLiteral("Send"), QRect(388, 245, 120, 29), kRightBottom, kMessagePage);
  connect(mCmdSend, &QPushButton::clicked, this, [this] { cmdSend_Action(mCmdSend); });
  mTxtMessage = AddTextArea("txtMessage", QRect(20, 38, 488, 192), Anchors::AllEdges, kMessagePage);
  mLblMessage = AddLabel("lblMessage", QStringLiteral("Message:"), QRect(20, 13, 291, 20), Qt::AlignLeft, kLeftTop,
                         kMessagePage);
  mLblMessage->setAutoFillBackground(true);

  mCanHalvorskReset =
      AddPicture("canHalvorskReset", imgHalvorskLargeFull, QRect(172, 20, 189, 32), kTopRight, kResetPage);
  mLblResetUsername =
      AddLabel("lblResetUsername", QStringLiteral("To reset your password please enter your email below:"),
               QRect(20, 102, 488, 20), Qt::AlignHCenter, kLeftTop, kResetPage);
  mTxtResetUsername = AddTextField("txtResetUsername", QString(), QRect(138, 134, 252, 22), kLeftTop, kResetPage);
  connect(mTxtResetUsername, &QLineEdit::textChanged, this,
          [this] { txtResetUsername_TextChange(mTxtResetUsername); });
  mCmdResetPassword = AddButton("cmdResetPassword", QStringLiteral("Reset Password"), QRect(204, 195, 120, 29),
                                kLeftTop, kResetPage);
  mCmdResetPassword->setEnabled(false);
  connect(mCmdResetPassword, &QPushButton::clicked, this, [this] { cmdResetPassword_Action(mCmdResetPassword); });

  mAPISocket = new Halvorsk::Socket(this);
  mAPISocket->setObjectName(QStringLiteral("APISocket"));
  mAPISocket->SetFromMain(false);
  // A window closed by a handler goes by deleteLater, its client with it.
  Halvorsk::ConnectQueued(mAPISocket, this, &WindowFeedback::APISocket_Response, &WindowFeedback::APISocket_Error);

  // Cancel stands left of Send but follows it.
  TabOrder({mTxtUsername, mTxtPassword, mCmdSignIn, mCmdForgotPassword, mTxtMessage, mCmdSend, mCmdCancel,
            mTxtResetUsername, mCmdResetPassword});
}

// ---- Window events ----

bool WindowFeedback::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Event_Activate();
  return DialogFrame::event(event);
}

void WindowFeedback::Event_Open() {
  mOpenRaised = true;
  Platform::AppState::Get().FeedbackWindowOpen = true;
}

void WindowFeedback::Event_Close() { Platform::AppState::Get().FeedbackWindowOpen = false; }

void WindowFeedback::Event_Activate() {
  if (!FirstActivation) return;
  FirstActivation = false;
  mUsername.clear();
  mPassword.clear();
  if (const auto& driver = App::Get().DataDriver()) driver->GetSignInDetails(mUsername, mPassword);
  if (mUsername.isEmpty()) return;
  mTxtUsername->setText(mUsername);
  mTxtPassword->setText(mPassword);
  actionSignIn();
}

void WindowFeedback::CloseWindow() { done(QDialog::Rejected); }

// ---- Controls ----

void WindowFeedback::cmdSignIn_Action(QPushButton*) {
  mUsername = mTxtUsername->text();
  mPassword = mTxtPassword->text();
  actionSignIn();
}

void WindowFeedback::cmdForgotPassword_Action(QPushButton*) {
  mPagMain->setCurrentIndex(kResetPage - 1);
  mTxtResetUsername->setFocus();
}

void WindowFeedback::cmdCancel_Action(QPushButton*) { CloseWindow(); }

void WindowFeedback::cmdSend_Action(QPushButton*) {
  if (mTxtMessage->toPlainText().trimmed().isEmpty()) {
    Platform::Ui::Show(Platform::MessageIcon::None, QString(), QStringLiteral("Please enter a valid message."));
    mTxtMessage->setFocus();
    return;
  }
  actionCreateTicket();
}

void WindowFeedback::txtResetUsername_TextChange(QLineEdit*) {
  mCmdResetPassword->setEnabled(!mTxtResetUsername->text().trimmed().isEmpty());
}

void WindowFeedback::cmdResetPassword_Action(QPushButton*) { actionResetPassword(); }

// ---- Requests ----

void WindowFeedback::actionSignIn() {
  SetSignInEnabled(false);
  mState = StateSignIn;
  mAPISocket->SignIn(mUsername, mPassword, ProductId);
}

void WindowFeedback::actionCreateTicket() {
  mTxtMessage->setEnabled(false);
  cmdSend()->setEnabled(false);
  mState = StateTicket;
  // The message goes as typed, blanks and line ends included.
  mAPISocket->CreateTicket(ProductId, mTxtMessage->toPlainText());
}

void WindowFeedback::actionResetPassword() {
  mTxtResetUsername->setEnabled(false);
  mCmdResetPassword->setEnabled(false);
  mState = StateReset;
  mAPISocket->ResetPassword(mTxtResetUsername->text());
}

void WindowFeedback::SetSignInEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{mLblUsername, mTxtUsername, mLblPassword, mTxtPassword,
                                                          mCmdSignIn, mCmdForgotPassword})
    control->setEnabled(enabled);
}

// ---- Outcomes ----

void WindowFeedback::APISocket_Response(Halvorsk::Socket*, const Halvorsk::ApiReply& reply) {
  // A reply that comes after the window closed has nobody to tell.
  if (IsClosed()) return;
  const Halvorsk::Json& success = reply.Member("success");
  if (!success.is_boolean()) {
    // Outside the envelope: nothing is known of the request, so the stored details stay.
    OnRefused(Halvorsk::UnexpectedReplyText());
    return;
  }
  if (success.get<bool>()) {
    OnAccepted();
    return;
  }
  if (mState == StateSignIn && Halvorsk::RefusalClearsSignIn(reply)) {
    if (const auto& driver = App::Get().DataDriver()) {
      WholeFile::WriteFailure failure;
      if (!driver->ClearSignInDetails(&failure)) ReportWriteFailure(failure);
    }
  }
  OnRefused(Halvorsk::RefusalText(reply));
}

void WindowFeedback::APISocket_Error(Halvorsk::Socket*, const QString& message) {
  if (IsClosed()) return;
  Platform::Ui::Get().Message(Halvorsk::NetworkErrorBox(message));
  // The window stays, with what was typed: the user may try again or close.
  GiveBack();
}

void WindowFeedback::OnAccepted() {
  switch (mState) {
    case StateSignIn:
      // The store trims the user name only: a password with blanks around it is kept whole.
      // A store that cannot be written is told, and the signed-in window goes on.
      if (const auto& driver = App::Get().DataDriver()) {
        WholeFile::WriteFailure failure;
        if (!driver->SetSignInDetails(mTxtUsername->text().trimmed(), mTxtPassword->text(), &failure))
          ReportWriteFailure(failure);
      }
      mPagMain->setCurrentIndex(kMessagePage - 1);
      mPagMain->update();
      mTxtMessage->setFocus();
      return;
    case StateTicket:
      Platform::Ui::Show(Platform::MessageIcon::Note, QStringLiteral("Give Feedback"),
                         QStringLiteral("Your feedback has been sent to the Halvorsk support team."));
      CloseWindow();
      return;
    case StateReset:
      Platform::Ui::Show(Platform::MessageIcon::Note, QStringLiteral("Reset Password"),
                         QStringLiteral("An email has been sent your registered email address with instructions "
                                        "on how to reset your password."));
      CloseWindow();
      return;
    default:
      return;
  }
}

void WindowFeedback::OnRefused(const QString& text) {
  if (TitleOf(mState).isEmpty()) return;
  Platform::Ui::Show(Platform::MessageIcon::Stop, TitleOf(mState), text);
  GiveBack();
}

void WindowFeedback::GiveBack() {
  switch (mState) {
    case StateSignIn:
      // The focus stays where it was.
      SetSignInEnabled(true);
      return;
    case StateTicket:
      mTxtMessage->setEnabled(true);
      cmdSend()->setEnabled(true);
      mTxtMessage->setFocus();
      return;
    case StateReset:
      mTxtResetUsername->setEnabled(true);
      mCmdResetPassword->setEnabled(true);
      mTxtResetUsername->setFocus();
      return;
    default:
      return;
  }
}

}  // namespace Quorvant

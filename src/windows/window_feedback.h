#pragma once
// The modal "Client Feedback" window: signs in to the data service (by itself at its
// first activation when sign-in details are stored, or with the typed ones), sends the
// message the user writes as a support ticket, or asks for a password-reset e-mail. It
// talks to the service through its own client, APISocket, one request at a time, and
// State names the request in flight: 1 sign-in, 100 ticket, 300 reset.
//
// A refusal or a network failure gives the request's controls back with everything the
// user typed, so the user may try again or close; only the service's own JSON refusal of
// a sign-in clears the stored details. The password goes only to the service and to the
// sign-in store: it is never logged or shown, and mPassword is wiped when the window goes.
//
// The main window gets it through Get(), hands its client the base URL and runs it with
// exec(). App's FeedbackWindowOpen, which lets the client's replies through, is raised by
// the Open step that Get() runs and lowered by every close, or when the window is destroyed
// without one.

#include <QString>
#include <cstdint>

#include "kit/dialog_frame.h"
#include "net/socket.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Quorvant {

class WindowFeedback : public DialogFrame {
  Q_OBJECT

 public:
  // Product id of every request of this window.
  static constexpr int64_t ProductId = 2;
  // Values of State.
  static constexpr int64_t StateSignIn = 1;
  static constexpr int64_t StateTicket = 100;
  static constexpr int64_t StateReset = 300;

  explicit WindowFeedback(QWidget* parent = nullptr);
  ~WindowFeedback() override;

  // The open feedback window, or a new one (on its sign-in page, already open).
  static WindowFeedback* Get();

  bool FirstActivation = true;
  // The request in flight, or the latest one: 0 before the first, then 1, 100 or 300.
  int64_t State() const { return mState; }

  // Controls.
  QStackedWidget* pagMain() const { return mPagMain; }
  QLabel* lblUsername() const { return mLblUsername; }
  QLabel* lblPassword() const { return mLblPassword; }
  QLineEdit* txtUsername() const { return mTxtUsername; }
  QLineEdit* txtPassword() const { return mTxtPassword; }
  QPushButton* cmdSignIn() const { return mCmdSignIn; }
  QPushButton* cmdForgotPassword() const { return mCmdForgotPassword; }
  QLabel* canHalvorsk() const { return mCanHalvorsk; }
  QLabel* canQuorvant() const { return mCanQuorvant; }
  QPlainTextEdit* txtMessage() const { return mTxtMessage; }
  QLabel* lblMessage() const { return mLblMessage; }
  QLabel* canHalvorskReset() const { return mCanHalvorskReset; }
  QLabel* lblResetUsername() const { return mLblResetUsername; }
  QLineEdit* txtResetUsername() const { return mTxtResetUsername; }
  QPushButton* cmdResetPassword() const { return mCmdResetPassword; }
  Halvorsk::Socket* APISocket() const { return mAPISocket; }

  // Control events.
  void cmdSignIn_Action(QPushButton* button);
  void cmdForgotPassword_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);
  void cmdSend_Action(QPushButton* button);
  void txtResetUsername_TextChange(QLineEdit* field);
  void cmdResetPassword_Action(QPushButton* button);
  void APISocket_Response(Halvorsk::Socket* socket, const Halvorsk::ApiReply& reply);
  void APISocket_Error(Halvorsk::Socket* socket, const QString& message);

  // Window events.
  void Event_Activate();

  // Requests.
  void actionCreateTicket();
  void actionResetPassword();
  void actionSignIn();

 protected:
  void Event_Open() override;
  void Event_Close() override;
  bool event(QEvent* event) override;

 private:
  QPushButton* cmdCancel() const { return mCmdCancel; }
  QPushButton* cmdSend() const { return mCmdSend; }

  void CreateControls();
  void OnAccepted();
  // Shows the refusal (or failure) of the request in flight under its title and gives its
  // controls back.
  void OnRefused(const QString& text);
  // Enables the controls of the request in flight again, the typed texts kept.
  void GiveBack();
  void SetSignInEnabled(bool enabled);
  void CloseWindow();

  int64_t mState = 0;
  QString mUsername;
  QString mPassword;  // kept in memory only; wiped when the window goes
  bool mOpenRaised = false;

  QStackedWidget* mPagMain = nullptr;
  QLabel* mLblUsername = nullptr;
  QLabel* mLblPassword = nullptr;
  QLineEdit* mTxtUsername = nullptr;
  QLineEdit* mTxtPassword = nullptr;
  QPushButton* mCmdSignIn = nullptr;
  QPushButton* mCmdForgotPassword = nullptr;
  QLabel* mCanHalvorsk = nullptr;
  QLabel* mCanQuorvant = nullptr;
  QPushButton* mCmdCancel = nullptr;
  QPushButton* mCmdSend = nullptr;
  QPlainTextEdit* mTxtMessage = nullptr;
  QLabel* mLblMessage = nullptr;
  QLabel* mCanHalvorskReset = nullptr;
  QLabel* mLblResetUsername = nullptr;
  QLineEdit* mTxtResetUsername = nullptr;
  QPushButton* mCmdResetPassword = nullptr;
  Halvorsk::Socket* mAPISocket = nullptr;
};

}  // namespace Quorvant

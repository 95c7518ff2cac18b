// The Update Data window's reply handling: the state machine over the replies of its
// client, failed replies and network errors.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "kit/file_error_box.h"
#include "net/service_messages.h"
#include "platform/display_text.h"
#include "platform/pace.h"
#include "platform/ui.h"
#include "store/data_driver.h"
#include "store/whole_file.h"
#include "update/system_watchlist_writer.h"
#include "update/window_update.h"

namespace Quorvant {
namespace {

// Turns each reply into the next move of the update. State, set before a request goes out, tells
// which request a reply answers; a good reply goes to its writer method, then the next step is
// deferred. A full update runs through the states 50, 2, 3, 5, 6 and 4, where 3, 6 and 4 repeat
// until their step method has used up its list. A single security goes from 1 to 100. A refusal
// ends the update, except at sign-in and password reset, where the controls are enabled for
// another try.
const QColor Black(0, 0, 0);
const QColor Green(0x22, 0x77, 0x22);
const QColor Red(0x77, 0x22, 0x22);

}  // namespace

// With the window as context, Qt drops the call once the window is destroyed. A window that only
// stopped its update still gets the call, which is why the Next* steps test InProgress first.
void WindowUpdate::Later(void (WindowUpdate::*step)()) {
  QTimer::singleShot(Platform::Pace::Wait(StepDelayMs), this, step);
}

void WindowUpdate::APISocket_Response(Halvorsk::Socket*, const Halvorsk::ApiReply& reply) {
  if (!reply.HasSuccess()) {
    EndFailed(QStringLiteral("ERROR: Empty JSON object."));
    return;
  }
  if (reply.Success()) {
    OnSuccess(reply);
  } else {
    OnFailure(reply);
  }
}

void WindowUpdate::OnSuccess(const Halvorsk::ApiReply& reply) {
  const Json& data = reply.Member("data");
  switch (State) {
    case 1:
      // A store that cannot be written is told; the signed-in update goes on.
      if (mContext.dataDriver) {
        WholeFile::WriteFailure failure;
        if (!mContext.dataDriver->SetSignInDetails(mUsernameField->text().trimmed(), mPasswordField->text(),
                                                   &failure))
          ReportWriteFailure(failure);
      }
      mPages->setCurrentIndex(1);
      // A single security skips the exchange choice and starts at once; otherwise the chain rests
      // here until cmdStart_Action sets State to 50.
      if (SecurityID > 0) {
        SetStartButtonsVisible(false);
        mExchanges->setEnabled(false);
        InProgress = true;
        State = 100;
        SetStatus(QStringLiteral("Updating security..."), Black);
        Later(&WindowUpdate::ListEOD);
      }
      return;
    case 50:
      if (reply.Has("data") && mContext.setAnnouncements) mContext.setAnnouncements(data);
      State = 2;
      SetStatus(QStringLiteral("Updating exhanges..."), Black);
      // The socket is the timer's context, so the raw pointer in the lambda is not used after the
      // socket is destroyed.
      QTimer::singleShot(Platform::Pace::Wait(StepDelayMs), mSocket, [socket = mSocket] { socket->ListExchanges(); });
      return;
    case 2:
      if (!UpdateExchanges(data)) return;
      // The walk follows the exchanges as the store lists them, so it must be read after
      // UpdateExchanges has written the reply.
      CurrentItem = mContext.dataDriver ? mContext.dataDriver->ListExchanges() : Json::array();
      CurrentIndex = 0;
      State = 3;
      SetStatus(QStringLiteral("Updating securities..."), Black);
      Later(&WindowUpdate::NextExchange);
      return;
    case 3:
      if (!UpdateSecurities(CurrentExchangeId, data)) return;
      Later(&WindowUpdate::NextExchange);
      return;
    case 5:
      // Checked before it is kept, because NextSystemWatchlist reads each id without testing its
      // type.
      if (const WriterResult checked = SystemWatchlistWriter::CheckList(data); !checked.ok) {
        EndFailed(QStringLiteral("ERROR: ") + checked.error);
        return;
      }
      SystemWatchlists = data;
      SystemWatchlistIndex = 0;
      State = 6;
      Later(&WindowUpdate::NextSystemWatchlist);
      return;
    case 6:
      if (!UpdateSystemWatchlist(CurrentSystemWatchlistId, data)) return;
      Later(&WindowUpdate::NextSystemWatchlist);
      return;
    case 4:
      if (!UpdatePrices(reply)) return;
      Later(&WindowUpdate::NextPriceBatch);
      return;
    case 100: {
      if (!UpdateFullEOD(SecurityID, data)) return;
      InProgress = false;
      // UpdateFullEOD returns true after a cancel too, and the window has then been asked to
      // close, so no success may be shown.
      if (CancelUpdate) return;
      RefreshChart();
      SetStatus(QStringLiteral("Successfully updated data."), Green);
      mProgress->setValue(mProgress->maximum());
      ShowContinue();
      return;
    }
    case 200:
      InProgress = false;
      CloseWindow();
      return;
    case 300:
      Platform::Ui::Show(Platform::MessageIcon::Note, QStringLiteral("Reset Password"),
                         QStringLiteral("An email has been sent your registered email address "
                                        "with instructions on how to reset your password."));
      InProgress = false;
      CloseWindow();
      return;
    default:
      SetStatus(QStringLiteral("ERROR: Unexpected state!"), Red);
      State = 0;
      SetStartButtonsVisible(true);
      return;
  }
}

void WindowUpdate::OnFailure(const Halvorsk::ApiReply& reply) {
  if (State == 1) {
    // Only some refusals clear the stored sign-in; after the others it is kept for the next try.
    if (Halvorsk::RefusalClearsSignIn(reply) && mContext.dataDriver) {
      WholeFile::WriteFailure failure;
      if (!mContext.dataDriver->ClearSignInDetails(&failure)) ReportWriteFailure(failure);
    }
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Sign In Error"),
                       Platform::CutForBox(reply.Message()));
    SetSignInEnabled(true);
    return;
  }
  if (State == 300) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Reset Password"),
                       Platform::CutForBox(reply.Message()));
    mResetUsername->setEnabled(true);
    mResetPassword->setEnabled(true);
    mResetUsername->setFocus();
    return;
  }
  EndFailed(QStringLiteral("ERROR: ") + reply.Message(), &reply);
}

// The status is set before TellCutTexts, which may hold the method up with a box. RefreshChart
// comes last, so data stored before the failure still reaches the chart.
void WindowUpdate::EndFailed(const QString& status, const Halvorsk::ApiReply* reply) {
  SetStatus(status, Red);
  TellCutTexts();
  State = 0;
  ShowContinue();
  RefreshChart();
  if (reply && reply->Has("response")) {
    // The view lays out its text at once: a body of megabytes shows its beginning.
    mResponse->setPlainText(reply->ResponseInView());
    mViewResponse->show();
  }
}

void WindowUpdate::APISocket_Error(Halvorsk::Socket*, const QString& message) {
  Platform::Ui::Get().Message(Halvorsk::NetworkErrorBox(message));
  // Cleared before closing, since the close query would cancel an update that is still in
  // progress.
  InProgress = false;
  CloseWindow();
}

}  // namespace Quorvant

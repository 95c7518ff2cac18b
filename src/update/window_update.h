#pragma once
// The modal "Update Data" window: signs in to the data service, then either runs the
// full update (announcements, exchanges, the securities of every exchange, the system
// watchlists and the prices of the ticked exchanges in batches) or, with SecurityID set,
// rewrites that one security's whole history. One request is in flight at a time and
// State names it; the next request goes out by a deferred call 100 ms after a reply.
// The writers (catalogue, prices, history, system watchlists) live beside it in
// src/update and are called through the thin Update* methods.
//
// Closing (the close box) runs the close query once: while an update runs it cancels,
// and the cancel closes the window itself. Return and Escape press nothing.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_set>

#include "net/api_reply.h"
#include "net/socket.h"
#include "update/price_batch_writer.h"
#include "update/update_context.h"
#include "update/writer_result.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;

namespace Quorvant {

class WindowUpdate : public QDialog {
  Q_OBJECT

 public:
  using Json = Halvorsk::Json;

  explicit WindowUpdate(UpdateContext context, QWidget* parent = nullptr);
  ~WindowUpdate() override;

  // The open instance, or a new hidden one; a closed instance is never returned again.
  static WindowUpdate* Get(const UpdateContext& context);

  // Delay of the deferred steps of the chain, in milliseconds.
  static constexpr int StepDelayMs = 100;

  // The status at the end of an update that left price rows out: `unreadable` rows that
  // could not be read and `afterTomorrow` rows dated past the computer's clock (the clock
  // named whenever there are any). Short, to fit lblStatus with six-digit counts.
  static QString LeftOutText(int64_t unreadable, int64_t afterTomorrow);
  // The status of a file that could not be written, "Cannot write data/1005.dat.": the file
  // by its place in the data folder, with '/' (a file elsewhere by its native path). Short,
  // to fit lblStatus with ids of six digits; the box after it gives the path and the reason.
  static QString WriteFailureText(const QString& path);

  // The hooks this window gives the price batch writer: cancelled, a step of the progress
  // bar per run of rows (while the bar lives), marked for repainting, with wrote told of
  // each, pending events let run, and the bar repainted at once at the end.
  static PriceBatchWriter::Hooks PriceBatchHooks(QPointer<QProgressBar> progress, std::function<bool()> cancelled,
                                                 std::function<void()> wrote);

  // Properties of the update chain.
  bool CancelUpdate = false;
  int64_t CurrentExchangeId = 0;
  int64_t CurrentIndex = 0;
  Json CurrentItem;  // the catalogue's exchanges, later the system watchlist in flight
  int64_t CurrentSystemWatchlistId = 0;
  bool FirstActivation = true;
  bool InProgress = false;
  Json Securities;  // the price work list
  int64_t SecurityID = 0;  // above 0: rewrite only this security's history
  int64_t State = 0;
  int64_t SystemWatchlistIndex = 0;
  Json SystemWatchlists;
  std::optional<std::set<int64_t>> UpdatedWatchlists;

  UpdateMainWindow MainWindow;  // set by the main window before it shows this one

  // Controls.
  Halvorsk::Socket* APISocket() const { return mSocket; }
  QStackedWidget* pagMain() const { return mPages; }
  QPushButton* cmdCancel() const { return mCancel; }
  QProgressBar* progUpdate() const { return mProgress; }
  QLabel* lblStatus() const { return mStatus; }
  // The status line's whole text, cut for display; lblStatus shows what fits its width.
  const QString& StatusText() const { return mStatusText; }
  QLabel* lblPassword() const { return mPasswordLabel; }
  QLineEdit* txtPassword() const { return mPasswordField; }
  QPushButton* cmdSignIn() const { return mSignIn; }
  QLabel* canQuorvant() const { return mQuorvantLogo; }
  QLabel* canHalvorsk() const { return mHalvorskLogo; }
  QTreeWidget* lstExchanges() const { return mExchanges; }
  QPushButton* cmdViewResponse() const { return mViewResponse; }
  QTextEdit* txtResponse() const { return mResponse; }
  QPushButton* cmdForgotPassword() const { return mForgotPassword; }
  QLineEdit* txtUsername() const { return mUsernameField; }
  QLabel* lblUsername() const { return mUsernameLabel; }
  QLabel* canHalvorskReset() const { return mHalvorskResetLogo; }
  QLineEdit* txtResetUsername() const { return mResetUsername; }
  QLabel* lblResetUsername() const { return mResetLabel; }
  QPushButton* cmdResetPassword() const { return mResetPassword; }
  QPushButton* cmdSelectAll() const { return mSelectAll; }
  QPushButton* cmdDeselectAll() const { return mDeselectAll; }
  QPushButton* cmdStart() const { return mStart; }

  // Control events.
  void APISocket_Response(Halvorsk::Socket* socket, const Halvorsk::ApiReply& reply);
  void APISocket_Error(Halvorsk::Socket* socket, const QString& message);
  void cmdCancel_Action();
  void cmdSignIn_Action();
  void cmdViewResponse_Action();
  void cmdForgotPassword_Action();
  void txtResetUsername_TextChange();
  void cmdResetPassword_Action();
  void cmdSelectAll_Action();
  void cmdDeselectAll_Action();
  void cmdStart_Action();

  // Window events.
  void Event_Activate();
  bool Event_CancelClose(bool appQuitting);  // true keeps the window open
  void Event_Close();
  void Event_Open();

  // Methods.
  void actionCancel();
  void actionResetPassword();
  void actionSignIn();
  void ListEOD();
  void LoadExchanges();
  void NextExchange();
  void NextPriceBatch();
  void NextSystemWatchlist();
  // The writers return false when they ended the update as failed.
  bool UpdateExchanges(const Json& data);
  bool UpdateFullEOD(int64_t securityId, const Json& data);
  bool UpdatePrices(const Halvorsk::ApiReply& reply);
  bool UpdateSecurities(int64_t exchangeId, const Json& data);
  bool UpdateSystemWatchlist(int64_t systemWatchlistId, const Json& data);

  // The window asks itself to close; nothing once it has closed.
  void CloseWindow();
  bool IsClosed() const { return mClosed; }
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Return, Enter and Escape press nothing; only the close box asks to close.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();
  void CreateControls();
  void SetStatus(const QString& text, const QColor& color);
  void SetSignInEnabled(bool enabled);
  void SetStartButtonsVisible(bool visible);
  void ShowContinue();
  // Ends the update as failed: red status, State 0, "Continue...", the chart refreshed.
  void EndFailed(const QString& status, const Halvorsk::ApiReply* reply = nullptr);
  // Ends the update as failed after a writer's failure; false then. stored: the writer
  // stored something. A file that could not be written is told in its box also after a
  // cancel.
  bool AfterWriter(const WriterResult& result, bool stored);
  // Ends the update as failed with the writer's failure; a file that could not be written
  // is named on the status line, then told in its box, once the update has ended (never in
  // a writer's turn of events).
  void EndWriterFailed(const WriterResult& result);
  // Says once how many catalogue texts of this update were stored cut, when there are any.
  void TellCutTexts();
  // Has the main window chart its selected security afresh, when this opening has stored
  // anything since the last time: with nothing stored, the chart keeps its view.
  void RefreshChart();
  void OnSuccess(const Halvorsk::ApiReply& reply);
  void OnFailure(const Halvorsk::ApiReply& reply);
  bool AskClose();
  void FinishClose();
  // Runs a step of the chain StepDelayMs later, unless the window is gone by then.
  void Later(void (WindowUpdate::*step)());
  static void Call(const std::function<void()>& callback);

  UpdateContext mContext;
  QString mUsername;
  QString mPassword;
  std::unordered_set<int64_t> mBatchIds;  // the securities of the batch in flight
  std::unordered_map<int64_t, int64_t> mBatchLastDates;  // and the last dates it asked with
  int64_t mRowsLeftOut = 0;                // price rows of this update that could not be read
  int64_t mRowsAfterTomorrow = 0;          // and those dated later than tomorrow
  bool mUnshownWrites = false;  // stored data that the chart was not refreshed for
  int64_t mCutTexts = 0;                   // catalogue texts of this update stored cut, not yet told
  bool mOpened = false;
  bool mClosed = false;
  bool mInCloseQuery = false;
  bool mCloseAgain = false;

  Halvorsk::Socket* mSocket = nullptr;
  QStackedWidget* mPages = nullptr;
  QPushButton* mCancel = nullptr;
  QProgressBar* mProgress = nullptr;
  QLabel* mStatus = nullptr;
  QString mStatusText;
  QLabel* mPasswordLabel = nullptr;
  QLineEdit* mPasswordField = nullptr;
  QPushButton* mSignIn = nullptr;
  QLabel* mQuorvantLogo = nullptr;
  QLabel* mHalvorskLogo = nullptr;
  QTreeWidget* mExchanges = nullptr;
  QPushButton* mViewResponse = nullptr;
  QTextEdit* mResponse = nullptr;
  QPushButton* mForgotPassword = nullptr;
  QLineEdit* mUsernameField = nullptr;
  QLabel* mUsernameLabel = nullptr;
  QLabel* mHalvorskResetLogo = nullptr;
  QLineEdit* mResetUsername = nullptr;
  QLabel* mResetLabel = nullptr;
  QPushButton* mResetPassword = nullptr;
  QPushButton* mSelectAll = nullptr;
  QPushButton* mDeselectAll = nullptr;
  QPushButton* mStart = nullptr;
};

}  // namespace Quorvant

// The Update Data window: its form, its life (open, activation, the close query and the
// cancel), the sign-in and the password reset.
#include "update/window_update.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "kit/dialog_frame.h"
#include "kit/single_window.h"
#include "platform/app_state.h"
#include "platform/display_text.h"
#include "platform/ui.h"
#include "store/data_driver.h"
#include "update/price_batch_writer.h"

namespace Quorvant {
namespace {

// Hands the widget back with its own type, so that it can be made, placed and assigned in one
// expression. The position is relative to the widget's parent.
template <typename W>
W* Place(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

// A push button in a QDialog is auto-default unless told otherwise, and Enter could then press it
// from another field.
QPushButton* Button(QWidget* page, const QString& caption, int left, int top, int width) {
  auto* button = Place(new QPushButton(caption, page), left, top, width, 29);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* Label(QWidget* page, const QString& text, Qt::Alignment alignment, int left, int top,
              int width) {
  auto* label = Place(new QLabel(text, page), left, top, width, 20);
  // Plain text keeps Qt from reading markup in a text set later, such as a status message.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

QLabel* Logo(QWidget* page, const QPixmap& picture, int left, int top, int width) {
  auto* logo = Place(new QLabel(page), left, top, width, 32);
  logo->setPixmap(picture);
  logo->setAttribute(Qt::WA_TranslucentBackground);
  logo->setFocusPolicy(Qt::NoFocus);
  return logo;
}

}  // namespace

WindowUpdate::WindowUpdate(UpdateContext context, QWidget* parent)
    : QDialog(parent), mContext(std::move(context)) {
  Layout();
  CreateControls();
}

// A window never shown has not raised the flag, and one closed in the usual way has lowered it in
// Event_Close, so both are left out here.
WindowUpdate::~WindowUpdate() {
  // A window destroyed while open still lowers the delivery gate.
  if (mOpened && !mClosed) Platform::AppState::Get().UpdateWindowOpen = false;
}

WindowUpdate* WindowUpdate::Get(const UpdateContext& context) {
  return SingleWindow<WindowUpdate>([&context] { return new WindowUpdate(context); });
}

void WindowUpdate::Layout() {
  setWindowTitle(QStringLiteral("Update Data"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(584, 259);
  setModal(true);
}

void WindowUpdate::CreateControls() {
  // The socket is a child of the window and goes with it. Its answers come back through the two
  // signals connected below.
  mSocket = new Halvorsk::Socket(this);
  mSocket->setObjectName(QStringLiteral("APISocket"));
  mSocket->SetApiUrl(mContext.apiUrl);
  mSocket->SetFromMain(false);
  connect(mSocket, &Halvorsk::Socket::Response, this, &WindowUpdate::APISocket_Response);
  connect(mSocket, &Halvorsk::Socket::Error, this, &WindowUpdate::APISocket_Error);

  mPages = Place(new QStackedWidget(this), 0, 0, 584, 259);
  QWidget* signIn = new QWidget;
  QWidget* update = new QWidget;
  QWidget* response = new QWidget;
  QWidget* reset = new QWidget;
  // The order of adding fixes the page numbers used with setCurrentIndex: 0 sign-in, 1 update, 2
  // response, 3 reset.
  for (QWidget* page : {signIn, update, response, reset}) mPages->addWidget(page);

  mCancel = Button(update, QStringLiteral("Cancel"), 441, 207, 120);
  mCancel->hide();
  connect(mCancel, &QPushButton::clicked, this, &WindowUpdate::cmdCancel_Action);
  mProgress = Place(new QProgressBar(update), 17, 175, 544, 20);
  mProgress->setRange(0, 100);
  mProgress->setValue(0);
  mProgress->setTextVisible(false);
  mProgress->hide();
  mStatus = Label(update, QString(), Qt::AlignLeft, 20, 211, 280);
  // SetStatus measures the text against the label's width, so the label must be made and placed
  // first.
  SetStatus(QStringLiteral("[Status]"), Qt::black);
  mPasswordLabel = Label(signIn, QStringLiteral("Password"), Qt::AlignRight, 28, 107, 158);
  mPasswordField = Place(new QLineEdit(signIn), 198, 107, 252, 22);
  mPasswordField->setEchoMode(QLineEdit::Password);
  mSignIn = Button(signIn, QStringLiteral("Sign In"), 198, 141, 120);
  connect(mSignIn, &QPushButton::clicked, this, &WindowUpdate::cmdSignIn_Action);
  mQuorvantLogo = Logo(update, mContext.quorvantLogo, 441, 20, 123);
  mHalvorskLogo = Logo(signIn, mContext.halvorskLogo, 198, 20, 189);

  mExchanges = Place(new QTreeWidget(update), 20, 20, 280, 143);
  mExchanges->setColumnCount(2);
  mExchanges->setHeaderHidden(true);
  mExchanges->setRootIsDecorated(false);
  mExchanges->setSelectionMode(QAbstractItemView::SingleSelection);
  mExchanges->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mExchanges->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mExchanges->setDragDropMode(QAbstractItemView::NoDragDrop);
  mExchanges->setItemsExpandable(false);
  mExchanges->header()->setStretchLastSection(true);
  mExchanges->header()->setSectionResizeMode(QHeaderView::Fixed);
  mExchanges->setColumnWidth(0, 20);

  mViewResponse = Button(update, QStringLiteral("View Response"), 309, 207, 120);
  mViewResponse->hide();
  connect(mViewResponse, &QPushButton::clicked, this, &WindowUpdate::cmdViewResponse_Action);
  mResponse = Place(new QTextEdit(response), 20, 20, 544, 219);
  mResponse->setAcceptRichText(false);
  mResponse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mResponse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mForgotPassword = Button(signIn, QStringLiteral("Forgot Password"), 317, 141, 133);
  connect(mForgotPassword, &QPushButton::clicked, this, &WindowUpdate::cmdForgotPassword_Action);
  mUsernameField = Place(new QLineEdit(signIn), 198, 73, 252, 22);
  mUsernameLabel =
      Label(signIn, QStringLiteral("Username or Email"), Qt::AlignRight, 28, 75, 158);
  mHalvorskResetLogo = Logo(reset, mContext.halvorskLogo, 198, 20, 189);
  mResetUsername = Place(new QLineEdit(reset), 166, 93, 252, 22);
  connect(mResetUsername, &QLineEdit::textChanged, this,
          &WindowUpdate::txtResetUsername_TextChange);
  mResetLabel = Label(reset, QStringLiteral("To reset your password please enter your email below:"),
                      Qt::AlignHCenter, 20, 64, 544);
  mResetPassword = Button(reset, QStringLiteral("Reset Password"), 232, 134, 120);
  // The field starts empty and textChanged has not fired yet, so the button's first state has to
  // be set by hand.
  mResetPassword->setEnabled(false);
  connect(mResetPassword, &QPushButton::clicked, this, &WindowUpdate::cmdResetPassword_Action);
  mSelectAll = Button(update, QStringLiteral("Select All"), 312, 20, 120);
  connect(mSelectAll, &QPushButton::clicked, this, &WindowUpdate::cmdSelectAll_Action);
  mDeselectAll = Button(update, QStringLiteral("Deselect All"), 312, 52, 120);
  connect(mDeselectAll, &QPushButton::clicked, this, &WindowUpdate::cmdDeselectAll_Action);
  mStart = Button(update, QStringLiteral("Start Update"), 309, 134, 120);
  connect(mStart, &QPushButton::clicked, this, &WindowUpdate::cmdStart_Action);

  // Qt's own tab order follows creation, and here the password field is made before the user name
  // field, so each page's order is given explicitly.
  DialogFrame::TabOrder({mUsernameField, mPasswordField, mSignIn, mForgotPassword});
  DialogFrame::TabOrder({mCancel, mProgress, mExchanges, mViewResponse, mSelectAll, mDeselectAll, mStart});
  DialogFrame::TabOrder({mResetUsername, mResetPassword});
  mPages->setCurrentIndex(0);
}

// Window events.

bool WindowUpdate::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Event_Activate();
  return QDialog::event(event);
}

// A dialog can get more than one show event. mOpened lets the opening steps run on the first
// alone, so that a later one does not reset the page and the state.
void WindowUpdate::showEvent(QShowEvent* event) {
  if (!mOpened) {
    mOpened = true;
    Event_Open();
  }
  QDialog::showEvent(event);
}

// Puts the window in its starting state, drops the announcements of an earlier update and loads
// the exchanges. The open flag is raised last; Event_Close or the destructor lowers it.
void WindowUpdate::Event_Open() {
  mPages->setCurrentIndex(0);
  if (mContext.setAnnouncements) mContext.setAnnouncements(std::nullopt);
  mStatus->clear();
  mStatusText.clear();
  State = 0;
  LoadExchanges();
  Platform::AppState::Get().UpdateWindowOpen = true;
}

// Signs in by itself the first time the window becomes active, if a user name is stored.
// FirstActivation is cleared before anything else, so coming back to the window does not sign in
// again; without a stored name the form waits for the user.
void WindowUpdate::Event_Activate() {
  if (!FirstActivation) return;
  FirstActivation = false;
  if (mContext.dataDriver) mContext.dataDriver->GetSignInDetails(mUsername, mPassword);
  if (mUsername.isEmpty()) return;
  mUsernameField->setText(mUsername);
  mPasswordField->setText(mPassword);
  actionSignIn();
}

// Returns true to refuse the close. During a run it cancels first, and the cancel itself asks for
// the close again, which AskClose notices.
bool WindowUpdate::Event_CancelClose(bool) {
  if (!InProgress) return false;
  actionCancel();
  return true;
}

void WindowUpdate::Event_Close() {
  // A cancelled run may have stored prices that no refresh has shown yet.
  RefreshChart();
  Call(MainWindow.displaySelectedSecurity);
  Platform::AppState::Get().UpdateWindowOpen = false;
}

// Closing. Qt ignores a close() asked from inside closeEvent, so the query notes a close
// that the cancel asks for and the window closes once.

bool WindowUpdate::AskClose() {
  mInCloseQuery = true;
  mCloseAgain = false;
  const bool refused = Event_CancelClose(false);
  mInCloseQuery = false;
  // Closing during a run goes like this: Event_CancelClose calls actionCancel, whose CloseWindow
  // finds mInCloseQuery set, notes mCloseAgain and returns. The query then answers "refused", but
  // mCloseAgain turns that into a yes, and the caller closes the window once.
  return !refused || mCloseAgain;
}

void WindowUpdate::FinishClose() {
  // Set before Event_Close runs its callbacks, so a CloseWindow call from one of them returns at
  // once instead of closing twice.
  mClosed = true;
  Event_Close();
}

// The way out for reject() and the Cancel button. It closes at once, asks the query first, or,
// when called from inside that query, just leaves a note for it.
void WindowUpdate::CloseWindow() {
  if (mClosed) return;
  if (mInCloseQuery) {
    mCloseAgain = true;
    return;
  }
  if (!AskClose()) return;
  FinishClose();
  // mClosed is already set, so a close event that arrives from here on is accepted without a
  // second query.
  if (isVisible()) done(QDialog::Rejected);
}

// The title bar's close button arrives here. The steps match CloseWindow, except that accepting
// the event hides the window, so done() is not called.
void WindowUpdate::closeEvent(QCloseEvent* event) {
  if (!mClosed) {
    if (!AskClose()) {
      event->ignore();
      return;
    }
    FinishClose();
  }
  event->accept();
}

// QDialog's own reject would hide the window without the query, leaving a run uncancelled and the
// open flag raised.
void WindowUpdate::reject() { CloseWindow(); }

// Keys that IsDialogKey picks out stop here, so QDialog's own handling of them does not run.
void WindowUpdate::keyPressEvent(QKeyEvent* event) {
  if (DialogFrame::IsDialogKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void WindowUpdate::actionCancel() {
  State = 200;
  CancelUpdate = true;
  SetStatus(QStringLiteral("Cancelling update. Please wait..."), QColor(0x77, 0x22, 0x22));
  // Draws the message now: the code goes straight on to close the window, without returning to the
  // event loop that would paint it.
  mStatus->repaint();
  mCancel->hide();
  // Must be cleared before CloseWindow. Otherwise, when the Cancel button started this, the close
  // query would find a run in progress and cancel it a second time.
  InProgress = false;
  CloseWindow();
}

void WindowUpdate::cmdCancel_Action() {
  // One button serves two ends, told apart by its caption, so this text must stay the same as the
  // one ShowContinue sets.
  if (mCancel->text() == QStringLiteral("Continue...")) {
    CloseWindow();
  } else {
    actionCancel();
  }
}

// Sign-in and password reset.

void WindowUpdate::cmdSignIn_Action() {
  mUsername = mUsernameField->text();
  mPassword = mPasswordField->text();
  actionSignIn();
}

// Sends the user name and password held in the members, which come from the store or from the
// fields. The form is disabled first, so a second request cannot be started from it meanwhile.
void WindowUpdate::actionSignIn() {
  SetSignInEnabled(false);
  State = 1;
  mSocket->SignIn(mUsername, mPassword, 2);
}

void WindowUpdate::SetSignInEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{mUsernameLabel, mUsernameField, mPasswordLabel,
                                                    mPasswordField, mSignIn, mForgotPassword})
    w->setEnabled(enabled);
}

void WindowUpdate::cmdForgotPassword_Action() {
  mPages->setCurrentIndex(3);
  mResetUsername->setFocus();
}

void WindowUpdate::txtResetUsername_TextChange() {
  // A name of spaces alone counts as empty and keeps the button disabled.
  mResetPassword->setEnabled(!mResetUsername->text().trimmed().isEmpty());
}

void WindowUpdate::cmdResetPassword_Action() { actionResetPassword(); }

// Field and button are disabled before the request, so it cannot be sent twice by a second click.
void WindowUpdate::actionResetPassword() {
  mResetUsername->setEnabled(false);
  mResetPassword->setEnabled(false);
  State = 300;
  mSocket->ResetPassword(mResetUsername->text());
}

void WindowUpdate::cmdViewResponse_Action() { mPages->setCurrentIndex(2); }

void WindowUpdate::ListEOD() { mSocket->ListEOD(SecurityID); }

// Helpers.

void WindowUpdate::SetStatus(const QString& text, const QColor& color) {
  // Changes a copy of the label's palette, so its other colours stay as they are.
  QPalette palette = mStatus->palette();
  palette.setColor(QPalette::WindowText, color);
  mStatus->setPalette(palette);
  // One line of fixed width: a longer text ends in "…" where the label's font runs out of
  // room. The cut for display first keeps the measuring short at any length.
  mStatusText = Platform::CutForDisplay(text);
  // Only the label gets the shortened text; mStatusText keeps what was there before the "…" was
  // put in.
  mStatus->setText(mStatus->fontMetrics().elidedText(mStatusText, Qt::ElideRight, mStatus->contentsRect().width()));
}

void WindowUpdate::SetStartButtonsVisible(bool visible) {
  mSelectAll->setVisible(visible);
  mDeselectAll->setVisible(visible);
  mStart->setVisible(visible);
}

// Ends the run on screen: with InProgress false, closing no longer counts as a cancel, and the new
// caption makes the button's next click close the window.
void WindowUpdate::ShowContinue() {
  mCancel->hide();
  InProgress = false;
  mCancel->setText(QStringLiteral("Continue..."));
  mCancel->show();
}

void WindowUpdate::Call(const std::function<void()>& callback) {
  // Calling an empty std::function throws, so an unset callback is passed over.
  if (callback) callback();
}

}  // namespace Quorvant

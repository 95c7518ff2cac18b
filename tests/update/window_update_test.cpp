/*
 * Drives the Update Data window from sign-in to closing and checks what the user sees, what the
 * service was sent and what was stored. Most tests store or type the sign-in details, wait for the
 * exchange page, start an update and wait until it ends or the window closes; some set State and
 * InProgress by hand and hand a reply to the window directly. Replies arrive through the event
 * loop, so values checked right after a call show the step just begun, and values checked after a
 * wait show its outcome. Service replies must be scripted before the request they answer.
 */
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "platform/display_text.h"
#include "support/base/file_size_limit.h"
#include "support/base/sign_in_store_failures.h"
#include "update/catalogue_writer.h"
#include "update/day_cases.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"
#include "update/system_watchlist_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::WindowUpdate;

// Reads the text colour from the label's palette, where the update's outcome shows: 0x227722
// (green) after a success, 0x772222 (red) after a failed step.
QColor StatusColor(const WindowUpdate& w) {
  return w.lblStatus()->palette().color(QPalette::WindowText);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own. The fixture is
// built anew for each test, so each starts from an empty data folder and reset settings.
class WindowUpdateTest : public WindowFixture {};

// Builds the window without Open(), so neither the show nor the activation has run. This pins the
// state those two events start from, including the "[Status]" text that opening clears.
TEST_F(WindowUpdateTest, NewWindowIsHiddenWithTheFormState) {
  WindowUpdate w(Context());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Update Data");
  EXPECT_EQ(w.size(), QSize(584, 259));
  EXPECT_EQ(w.pagMain()->currentIndex(), 0);
  EXPECT_FALSE(w.cmdResetPassword()->isEnabled());
  EXPECT_TRUE(w.cmdCancel()->isHidden());
  EXPECT_TRUE(w.cmdViewResponse()->isHidden());
  EXPECT_TRUE(w.progUpdate()->isHidden());
  EXPECT_EQ(w.progUpdate()->maximum(), 100);
  EXPECT_EQ(w.progUpdate()->value(), 0);
  EXPECT_EQ(w.lstExchanges()->topLevelItemCount(), 0);
  EXPECT_EQ(w.lblStatus()->text(), "[Status]");
  EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w.cmdSignIn()->geometry(), QRect(198, 141, 120, 29));
  EXPECT_EQ(w.lstExchanges()->geometry(), QRect(20, 20, 280, 143));
  // Repeated calls must hand back one object: a test connects a spy to the socket before the
  // update starts and expects the error of a later request on it.
  EXPECT_EQ(w.APISocket(), w.APISocket());
  EXPECT_TRUE(w.FirstActivation);
  EXPECT_FALSE(w.InProgress);
  EXPECT_FALSE(w.CancelUpdate);
  EXPECT_EQ(w.State, 0);
  EXPECT_FALSE(Platform::AppState::Get().UpdateWindowOpen);
  // Qt makes push buttons in a dialog auto-default unless told otherwise, and Return would then
  // press one. A button added to the form later is caught here too.
  for (QPushButton* b : w.findChildren<QPushButton*>()) {
    EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
  }
}

// The rows are sorted by name, not by id or order of adding: Alpha (12) comes before Beta (7). An
// exchange without an entry in the ticks counts as ticked, so Alpha is checked, while "_7": false
// clears Beta.
TEST_F(WindowUpdateTest, OpenFillsTheExchangeListFromTheCatalogueAndTheTicks) {
  ASSERT_TRUE(Driver().AddExchange(7, "Beta", "B"));
  ASSERT_TRUE(Driver().AddExchange(12, "Alpha", "A"));
  Platform::Settings::Get().Set("updatechecks", {{"_7", false}});
  Open();
  EXPECT_TRUE(Platform::AppState::Get().UpdateWindowOpen);
  EXPECT_EQ(window->lblStatus()->text(), "");
  QTreeWidget* list = window->lstExchanges();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "Alpha");
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(1)->text(1), "Beta");
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
  // The ticks object was there already, so opening has nothing to create and asks for no save.
  EXPECT_EQ(settingsSaves, 0);
}

// The fixture has reset the settings, so "updatechecks" is missing here. Opening must leave an
// object there, even an empty one, and ask for exactly one save.
TEST_F(WindowUpdateTest, FirstOpeningCreatesTheTicksObjectAndSavesIt) {
  Open();
  EXPECT_EQ(Platform::Settings::Get().Object()["updatechecks"], Json::object());
  EXPECT_EQ(settingsSaves, 1);
  EXPECT_EQ(window->State, 0);
  EXPECT_EQ(service.Requests().size(), 0u);  // nothing stored: no automatic sign-in
}

TEST_F(WindowUpdateTest, StoredDetailsSignInAutomatically) {
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  Open();
  EXPECT_FALSE(window->txtUsername()->isEnabled());
  EXPECT_EQ(window->txtUsername()->text(), "ann");
  // State 1 is the sign-in under way. It is set before the reply can arrive, since the event loop
  // has not run since Open().
  EXPECT_EQ(window->State, 1);
  ASSERT_TRUE(WaitSignedIn());
  EXPECT_EQ(service.Requests()[0].endpoint, "users/signin");
  EXPECT_EQ(service.Requests()[0].Field("password"), "secret");
  EXPECT_EQ(service.Requests()[0].Field("productid"), "2");
  // The accepted sign-in leaves State at 1 and does not set InProgress: only an update counts as
  // work that closing would have to cancel.
  EXPECT_EQ(window->State, 1);
  EXPECT_FALSE(window->InProgress);
  window->Event_Activate();  // a later activation does nothing
  // Runs the event loop for a moment, so that a second sign-in, had one been sent, would be in the
  // request list by now.
  QTest::qWait(50);
  EXPECT_EQ(service.Requests().size(), 1u);
}

TEST_F(WindowUpdateTest, TypedSignInStoresTheTrimmedNameAndThePasswordAsTyped) {
  // The account itself carries the spaces, so the service accepts the name only if it is sent
  // untrimmed. Trimming applies to the stored copy of the name and to nothing else: the password
  // keeps its spaces in both places.
  service.AddUser("  ann ", " pass word ");
  Open();
  window->txtUsername()->setText("  ann ");
  window->txtPassword()->setText(" pass word ");
  window->cmdSignIn_Action();
  ASSERT_TRUE(WaitSignedIn());
  EXPECT_EQ(service.Requests()[0].Field("username"), "  ann ");
  EXPECT_EQ(service.Requests()[0].Field("password"), " pass word ");
  QString user, password;
  Driver().GetSignInDetails(user, password);
  EXPECT_EQ(user, "ann");
  EXPECT_EQ(password, " pass word ");
}

TEST_F(WindowUpdateTest, RefusedSignInClearsTheStoredDetailsAndEnablesTheFields) {
  // The fixture's account has the password "secret", so the stored "old" makes the automatic
  // sign-in fail.
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "old"));
  Open();
  ASSERT_TRUE(WaitFor([this] { return !ui->messages.empty(); }));
  EXPECT_EQ(ui->messages[0].title, "Sign In Error");
  EXPECT_EQ(ui->messages[0].text, "Invalid user name or password.");
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  QString user, password;
  Driver().GetSignInDetails(user, password);
  EXPECT_TRUE(user.isEmpty());
  EXPECT_EQ(window->State, 1);
  EXPECT_EQ(window->pagMain()->currentIndex(), 0);
  // An automatic sign-in disables the user name field while it runs. After a refusal all six
  // controls must be usable, or the user could not try again.
  for (QWidget* w : std::initializer_list<QWidget*>{
           window->lblUsername(), window->txtUsername(), window->lblPassword(),
           window->txtPassword(), window->cmdSignIn(), window->cmdForgotPassword()})
    EXPECT_TRUE(w->isEnabled());
  // Only the stored details are cleared. The refused password stays in its field for the user to
  // correct.
  EXPECT_EQ(window->txtPassword()->text(), "old");
}

// A sign-in store that cannot be written is told, and the sign-in goes on: an accepted one
// opens the exchange page, a refused one is shown after the box.
TEST_F(WindowUpdateTest, AStoreThatCannotBeWrittenIsToldAndTheSignInGoesOn) {
  for (const TestSupport::StoreFailureCase& c : TestSupport::StoreFailureCases()) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    // Removes the sign-in store left by the case before, so that its details cannot start an
    // automatic sign-in in this one.
    QFile::remove(TestSupport::UserDbPath());
    // The details must be stored before the size limit below applies, because with the limit in
    // force this write is the very thing that fails.
    if (c.storedPassword) {
      ASSERT_TRUE(Driver().SetSignInDetails("ann", c.storedPassword));
    }
    {
      // The limit lasts to the end of this block. Everything that is meant to meet a failing write
      // has to happen inside it, and the stored details are read back only after it is lifted.
      const TestSupport::FileSizeLimit limit(TestSupport::kStoreFailureLimit);
      Open();
      // Without stored details nothing signs in by itself, so the case types them. With stored
      // details Open() has already sent the request.
      if (!c.storedPassword) {
        window->txtUsername()->setText("ann");
        window->txtPassword()->setText("secret");
        window->cmdSignIn_Action();
        ASSERT_TRUE(WaitSignedIn());
      }
      // Waits for the number of boxes the case expects, not just for the first one: a refused
      // sign-in adds its own box after the one for the store.
      ASSERT_TRUE(WaitFor([&] { return ui->messages.size() >= c.titles.size(); }));
    }
    QString user, password;
    Driver().GetSignInDetails(user, password);
    TestSupport::ExpectStoreFailureTold(c, ui->messages, password);
  }
}

// A proxy's page instead of the service's JSON says nothing about the stored details.
TEST_F(WindowUpdateTest, SignInAnsweredWithoutJsonKeepsTheStoredDetails) {
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  service.RespondRaw("users/signin", 502, "<html>Bad gateway</html>");
  Open();
  ASSERT_TRUE(WaitFor([this] { return !ui->messages.empty(); }));
  EXPECT_EQ(ui->messages[0].title, "Sign In Error");
  EXPECT_EQ(ui->messages[0].text, "Invalid JSON response.");
  QString user, password;
  Driver().GetSignInDetails(user, password);
  EXPECT_EQ(user, "ann");
  EXPECT_EQ(password, "secret");
  // An unreadable sign-in reply is told in a box only. The button that shows the raw response
  // stays hidden, unlike after a failed update step.
  EXPECT_TRUE(window->cmdViewResponse()->isHidden());
  EXPECT_TRUE(window->cmdSignIn()->isEnabled());
}

TEST_F(WindowUpdateTest, ResetSendsTheUserNameAsTyped) {
  Open();
  window->cmdForgotPassword_Action();
  EXPECT_EQ(window->pagMain()->currentIndex(), 3);
  // Blanks alone leave the button disabled, although the name is later sent with its blanks: the
  // trimmed text decides whether there is a name, the typed text is what goes out.
  window->txtResetUsername()->setText("   ");
  EXPECT_FALSE(window->cmdResetPassword()->isEnabled());
  window->txtResetUsername()->setText(" ann ");
  EXPECT_TRUE(window->cmdResetPassword()->isEnabled());
  window->cmdResetPassword_Action();
  EXPECT_FALSE(window->txtResetUsername()->isEnabled());
  // State 300 is the reset under way. Like the disabled field, it is seen here before the reply
  // has been handled.
  EXPECT_EQ(window->State, 300);
  ASSERT_TRUE(WaitFor([this] { return !ui->messages.empty(); }));
  ASSERT_EQ(service.ResetRequests().size(), 1u);
  EXPECT_EQ(service.ResetRequests()[0], " ann ");
  // " ann " is no account: refused, the field is given back with its text.
  EXPECT_EQ(ui->messages[0].title, "Reset Password");
  EXPECT_EQ(ui->messages[0].text, "No account has that user name.");
  EXPECT_TRUE(window->txtResetUsername()->isEnabled());
  EXPECT_TRUE(window->cmdResetPassword()->isEnabled());
  EXPECT_EQ(window->txtResetUsername()->text(), " ann ");
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(WindowUpdateTest, AcceptedResetShowsTheNoticeAndCloses) {
  Open();
  window->cmdForgotPassword_Action();
  window->txtResetUsername()->setText("ann");
  window->cmdResetPassword_Action();
  // Unlike a refusal, which gives the field back, an accepted reset closes the window by itself,
  // so the test waits for the closing.
  ASSERT_TRUE(WaitFor([this] { return window->IsClosed(); }));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Note);
  EXPECT_EQ(ui->messages[0].text,
            "An email has been sent your registered email address with instructions on how to "
            "reset your password.");
  // The flag is shared by the whole program; if closing left it set, the window would still count
  // as open.
  EXPECT_FALSE(Platform::AppState::Get().UpdateWindowOpen);
}

// Follows one update from sign-in to "Continue...". The market has two exchanges and two system
// watchlists, and the local catalogue is empty, so the exchanges to ask about can only come from
// the reply to the exchange list.
TEST_F(WindowUpdateTest, FullUpdateFromAnEmptyCatalogueSendsTheChain) {
  FillMarket();
  service.Announcements().push_back({5, "Hello"});
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  // State 50 is the announcements step. It, the status text and the disabled list are in place as
  // soon as the start returns, before any reply.
  EXPECT_EQ(window->State, 50);
  EXPECT_TRUE(window->InProgress);
  EXPECT_EQ(window->lblStatus()->text(), "Getting announcements...");
  EXPECT_TRUE(window->cmdStart()->isHidden());
  EXPECT_FALSE(window->lstExchanges()->isEnabled());
  ASSERT_TRUE(WaitEnded());
  // Eight requests in a fixed order: the sign-in, the announcements, the exchange list, one
  // securities list for each of the two exchanges, the watchlist list and one securities request
  // for each of the two watchlists. The watchlist without securities is asked for as well.
  const std::vector<QString> expected = {"users/signin",
                                         "announcements/list",
                                         "data/exchanges/list",
                                         "data/securities/list",
                                         "data/securities/list",
                                         "data/systemwatchlists/list",
                                         "data/systemwatchlists/listsecurities",
                                         "data/systemwatchlists/listsecurities"};
  EXPECT_EQ(Endpoints(), expected);
  EXPECT_EQ(service.Requests()[1].Field("version"), "4.7.5");
  // By exchange name: Harbour Board (3) before Northern Exchange (7).
  EXPECT_EQ(service.Requests()[3].Field("exchangeid"), "3");
  // The exchange with id 7 comes second although the market lists it first, because the window
  // goes through the exchanges by name.
  EXPECT_EQ(service.Requests()[4].Field("exchangeid"), "7");
  EXPECT_EQ(window->lblStatus()->text(), "Successfully updated data.");
  EXPECT_EQ(StatusColor(*window), QColor(0x22, 0x77, 0x22));
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  EXPECT_FALSE(window->cmdCancel()->isHidden());
  // The finished bar stands at its maximum, here 1 of 1, in place of the 100 it has in a new
  // window.
  EXPECT_EQ(window->progUpdate()->maximum(), 1);
  EXPECT_EQ(window->progUpdate()->value(), 1);
  EXPECT_EQ(window->State, 4);
  ASSERT_TRUE(announcements.has_value());
  EXPECT_EQ((*announcements)[0]["announcementid"], 5);
  EXPECT_EQ(Driver().ListExchanges().size(), 2u);
  // The security list is refilled once and the watchlists are reloaded once for the whole update,
  // not once for each exchange or watchlist.
  EXPECT_EQ(listRefills, 1);
  EXPECT_EQ(watchlistLoads, 1);
  window->cmdCancel_Action();  // "Continue..." closes without cancelling
  EXPECT_TRUE(window->IsClosed());
  EXPECT_FALSE(window->CancelUpdate);
}

TEST_F(WindowUpdateTest, FailedStepShowsTheMessageAndTheRawResponse) {
  FillMarket();
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  // A 500 with a body that is not JSON. The status line reports the unreadable body rather than
  // the HTTP status.
  service.RespondRaw("data/exchanges/list", 500, "<b>down</b>");
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: Invalid JSON response.");
  EXPECT_EQ(window->lblStatus()->textFormat(), Qt::PlainText);
  EXPECT_EQ(StatusColor(*window), QColor(0x77, 0x22, 0x22));
  // A failed step sets State back to 0, while a successful update ends with State 4. Both turn the
  // cancel button into "Continue...".
  EXPECT_EQ(window->State, 0);
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  EXPECT_FALSE(window->cmdViewResponse()->isHidden());
  // The view holds the body as characters. Taken as rich text, the tags would be gone from the
  // plain text compared here.
  EXPECT_EQ(window->txtResponse()->toPlainText(), "<b>down</b>");
  EXPECT_EQ(refreshes, 0) << "nothing was stored: the chart keeps its view";
  window->cmdViewResponse_Action();
  EXPECT_EQ(window->pagMain()->currentIndex(), 2);
  QTest::qWait(50);  // a step still due would have sent by now
  EXPECT_EQ(service.Count("data/securities/list"), 0);
}

// The chart is read again once for what an opening stored, and never when it stored
// nothing, so its view (zoom and scroll position) stays.
TEST_F(WindowUpdateTest, TheChartIsRefreshedOnlyForStoredData) {
  // Each row is one opening of the window. What counts is whether anything was stored before it
  // ended: a failure at the announcements comes before any write and gives 0 refreshes, a failure
  // at the securities comes after the exchanges were stored and gives 1.
  const struct {
    const char* name;
    bool start;
    const char* failing;  // endpoint answered with a server error, or nullptr
    bool cancelAtPrices;
    int refreshes;
  } cases[] = {
      {"closed without starting", false, nullptr, false, 0},
      {"failed before anything was stored", true, "announcements/list", false, 0},
      {"failed after the exchanges were stored", true, "data/securities/list", false, 1},
      {"a whole update", true, nullptr, false, 1},
      {"cancelled after prices were stored", true, nullptr, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window goes first because its context holds a plain pointer to the driver, which is
    // destroyed a few lines below.
    window.reset();
    // Drops the failing reply scripted for the row before; it would otherwise fail this row's
    // update too.
    service.ClearScripts();
    FillMarket();
    // The driver is released before its folder is deleted, and the new one starts on an empty
    // folder. Without this, data stored by an earlier row would still be in the catalogue.
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    driver = std::make_unique<Quorvant::DataDriver>();
    ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
    if (c.failing) service.RespondRaw(c.failing, 500, "down");
    refreshes = 0;
    int closes = 0;
    Open();
    // Set after Open(), which builds a new window and sets only the refresh and refill callbacks
    // on it.
    window->MainWindow.displaySelectedSecurity = [&] { ++closes; };
    ASSERT_TRUE(WaitSignedIn());
    if (c.start) {
      if (c.cancelAtPrices) {
        // Closes the window at the first progress step of State 4, the price step, so that some
        // prices are stored when the update is cancelled. The window is the context object of the
        // connection, which therefore ends with it.
        QObject::connect(window->progUpdate(), &QProgressBar::valueChanged, window.get(), [this](int value) {
          if (window->State == 4 && value >= 1) window->close();
        });
      }
      window->cmdStart_Action();
      ASSERT_TRUE(WaitEnded());
    }
    // In the cancelled row the window is closed already and this call must do nothing; in the
    // others it does the closing. Either way the close callback has run exactly once.
    window->CloseWindow();
    ASSERT_TRUE(window->IsClosed());
    EXPECT_EQ(refreshes, c.refreshes);
    EXPECT_EQ(closes, 1);
  }
}

// A refused body of megabytes on one line (here nested past the reader's depth limit)
// shows its beginning, so that laying out the view does not hold the window.
TEST_F(WindowUpdateTest, AHugeRefusedResponseShowsItsBeginning) {
  FillMarket();
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  // The brackets are balanced, so only the nesting is out of bounds. The body is 23 + 5,000,000 +
  // 1 = 5,000,024 characters long.
  const QByteArray body = "{\"success\":true,\"data\":" + QByteArray(2500000, '[') + QByteArray(2500000, ']') + "}";
  // Status 200 and a JSON content type: nothing but reading the body can tell that it is unusable.
  service.RespondRaw("data/exchanges/list", 200, body, "application/json");
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: Invalid JSON response.");
  const QString shown = window->txtResponse()->toPlainText();
  const qsizetype view = Platform::kViewTextLength;
  // The view keeps the first kViewTextLength characters and the note gives the rest, 5,000,024
  // minus that length. The two add up to the whole body, so no character goes uncounted.
  EXPECT_EQ(shown, QString::fromLatin1(body.left(view)) +
                       QStringLiteral("\n\n[%1 more characters not shown]").arg(body.size() - view));
}

// The service's own refusal of megabytes: its message on the status line ends in "…" where
// the label runs out of room, and its response shows its beginning with what is left out.
TEST_F(WindowUpdateTest, AHugeRefusalEndsTheStatusInAnEllipsisAndShowsTheResponsesBeginning) {
  FillMarket();
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  // The message and the response text use different letters, so that one shown in the place of the
  // other would be noticed.
  const std::string message = "Closed " + std::string(3'000'000, 'm');
  const std::string response(3'000'000, 'r');
  service.RespondJson("announcements/list", {{"success", false}, {"message", message}, {"response", response}});
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  const QLabel& status = *window->lblStatus();
  EXPECT_TRUE(status.text().startsWith("ERROR: Closed m")) << status.text().toStdString();
  EXPECT_TRUE(status.text().endsWith(QChar(0x2026))) << status.text().toStdString();
  EXPECT_LE(status.fontMetrics().horizontalAdvance(status.text()), status.contentsRect().width());
  // Without its last character, the ellipsis, the label's text must be the beginning of
  // StatusText(), which keeps the message uncut. The label alone is shortened.
  EXPECT_TRUE(window->StatusText().startsWith(status.text().chopped(1)));
  // Called directly to bring up the response page, so that the grab below lays out the shortened
  // text as the user would see it.
  window->cmdViewResponse_Action();
  (void)window->grab();  // laid out and painted
  const qsizetype view = Platform::kViewTextLength;
  // The response is a JSON string, and its characters are shown without the quotes around them.
  EXPECT_EQ(window->txtResponse()->toPlainText(),
            QString(view, 'r') + QStringLiteral("\n\n[%1 more characters not shown]").arg(3'000'000 - view));
  window->cmdCancel_Action();
  EXPECT_TRUE(window->IsClosed());
}

// The window's own status texts are read whole: each fits the 280-pixel label, and so do
// the reload's failures with a day of a usual length (eight digits, or ten), the writers'
// refusals of a reply and a failed write of a file with an id of six digits. A new text
// goes into the table; the last rows show that a text wider than the label is caught, and
// that a day name of the service's longer than a day keeps the label's cut.
TEST_F(WindowUpdateTest, TheWindowsOwnStatusTextsFitTheLabel) {
  WindowUpdate w(Context());
  const QLabel& label = *w.lblStatus();
  // Pins the label's size first: the fits below mean something only for a label 280 pixels wide.
  ASSERT_EQ(label.geometry(), QRect(20, 211, 280, 20));
  const FixedClock clock;
  // The status of a reload of one day's history, as the writer fails it.
  const auto reload = [this](const std::string& day, const Json& bar) {
    // Goes through the real writer, so the measured text is the one a failed reload gives. The
    // write must fail; a day that was accepted would leave no error to measure.
    const Quorvant::WriterResult result = Quorvant::FullHistoryWriter(Driver()).Write(5, Json{{day, bar}});
    EXPECT_FALSE(result.ok) << day;
    return QStringLiteral("ERROR: ") + result.error;
  };
  // The status of a writer's refusal of a reply.
  const auto refused = [](const Quorvant::WriterResult& result) {
    EXPECT_FALSE(result.ok);
    return QStringLiteral("ERROR: ") + result.error;
  };
  namespace Watchlists = Quorvant::SystemWatchlistWriter;
  const QDir watchlists = Quorvant::Watchlist::Folder();
  // The first entry is well formed and the second is a number instead of an object, so the refusal
  // comes from an entry inside the list and not from the reply's outer shape.
  const Json list = Json::array({{{"securityid", 5}}, 7});
  // A complete bar, so that the reloads using it fail because of their day. The reload of 20240102
  // has a real day and a bar of two values, and fails because of the bar.
  const Json bar = Json::array({1, 2, 0.5, 1.5, 100});
  // `fits` is what FitsLabel must answer, so a row can also demand that a text is too wide.
  // Without such rows a check that accepts everything would pass unnoticed.
  struct Case {
    QString text;
    bool fits;
  };
  // The refused days are of different kinds: 20250231 is no calendar day, 4294967295 is the
  // largest 32-bit number, 4294961231 reads as year 429496, month 12, day 31, and 2024-01-02 has
  // dashes. The ten-digit ones give the widest texts among days of a usual length.
  const std::vector<Case> cases = {
      {"[Status]", true},
      {"Getting announcements...", true},
      {"Updating exhanges...", true},
      {"Updating securities...", true},
      {"Updating system watchlists...", true},
      {"Updating prices...", true},
      {"Updating security...", true},
      {"Successfully updated data.", true},
      {"Cancelling update. Please wait...", true},
      {"ERROR: Unexpected state!", true},
      {"ERROR: Empty JSON object.", true},
      {"ERROR: Invalid JSON response.", true},
      {reload("20250231", bar), true},
      {reload("4294967295", bar), true},
      {reload("2024-01-02", bar), true},
      {reload("20240102", Json::array({1, 2})), true},
      {reload("4294961231", bar), true},
      {refused(Quorvant::FullHistoryWriter(Driver()).Write(0, Json::object())), true},
      {refused(Quorvant::FullHistoryWriter(Driver()).Write(5, Json::array())), true},
      {refused(Quorvant::CatalogueWriter::WriteExchanges(Driver(), Json::object())), true},
      {refused(Quorvant::CatalogueWriter::WriteExchanges(Driver(), Json::array({7}))), true},
      {refused(Quorvant::CatalogueWriter::WriteSecurities(Driver(), 3, Json::object())), true},
      {refused(Quorvant::CatalogueWriter::WriteSecurities(Driver(), 3, Json::array({7}))), true},
      {refused(Watchlists::CheckList(Json::object())), true},
      {refused(Watchlists::CheckList(Json::array({Json::array()}))), true},
      {refused(Watchlists::CheckList(Json::array({{{"systemwatchlistid", 12}}}))), true},
      {refused(Watchlists::Write(watchlists, 0, "Top", Json::array())), true},
      {refused(Watchlists::Write(watchlists, 12, "Top", Json::object())), true},
      {refused(Watchlists::Write(watchlists, 12, "Top", list)), true},
      {refused(Quorvant::PriceBatchWriter(Driver()).Write(Json::object())), true},
      {"ERROR: " + WindowUpdate::WriteFailureText(Driver().PriceFilePath(999999)), true},
      {"ERROR: " + WindowUpdate::WriteFailureText(watchlists.filePath("999999.swl")), true},
      {"Cancelling update. Please wait... Cancelling update. Please wait...", false},
      {reload("the second day of January 2024, a name", bar), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(FitsLabel(label, c.text), c.fits);
  }
}

// A file that could not be written is named by its place in the data folder, with '/'; a
// file elsewhere by its path.
TEST_F(WindowUpdateTest, AFailedWriteNamesTheFileByItsPlaceInTheDataFolder) {
  const struct {
    QString path;
    QString text;
  } cases[] = {
      {Driver().PriceFilePath(1005), "Cannot write data/1005.dat."},
      {Quorvant::Watchlist::Folder().filePath("12.swl"), "Cannot write watchlists/12.swl."},
      {"/elsewhere/12.swl", "Cannot write " + QDir::toNativeSeparators("/elsewhere/12.swl") + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // The function is static and works from the path alone, so no window is opened here.
    EXPECT_EQ(WindowUpdate::WriteFailureText(c.path), c.text);
  }
}

TEST_F(WindowUpdateTest, NetworkErrorShowsTheBoxAndCloses) {
  FillMarket();
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  service.Drop("data/exchanges/list", -1);
  Open();
  // Attached before the update starts, so that it records the error. The box is then compared with
  // the error's own text (argument 1 of the signal), which differs between systems and cannot be
  // written out here.
  QSignalSpy errors(window->APISocket(), &Halvorsk::Socket::Error);
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitFor([this] { return window->IsClosed(); }));
  ASSERT_EQ(errors.count(), 1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Network Error");
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_EQ(ui->messages[0].text,
            "An unexpected network error occured.\nPlease make sure you have a working Internet "
            "connection.\n\nERROR: " + errors.at(0).at(1).toString());
  EXPECT_FALSE(window->InProgress);
  // State stays at the step that was cut off. A failed reply resets it to 0 for the user to go on,
  // whereas a network error closes the window.
  EXPECT_EQ(window->State, 2);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(Platform::AppState::Get().UpdateWindowOpen);
}

TEST_F(WindowUpdateTest, StartStoresEveryTickAsABooleanAndKeepsOtherEntries) {
  ASSERT_TRUE(Driver().AddExchange(7, "Beta", "B"));
  ASSERT_TRUE(Driver().AddExchange(12, "Alpha", "A"));
  // An entry for an exchange that is not in the catalogue. Saving the ticks must add to the stored
  // object and not replace it, or this entry would be lost.
  Platform::Settings::Get().Set("updatechecks", {{"_99", true}});
  Open();
  window->cmdDeselectAll_Action();
  window->lstExchanges()->topLevelItem(1)->setCheckState(0, Qt::Checked);  // Beta
  window->cmdStart_Action();
  // After deselecting all and ticking Beta, Alpha is stored as an explicit false. Leaving it out
  // would tick it at the next opening, since a missing entry counts as ticked.
  EXPECT_EQ(Platform::Settings::Get().Object()["updatechecks"],
            Json::parse(R"({"_99": true, "_12": false, "_7": true})"));
  // Opening found a ticks object and saved nothing, so the one save is the start's.
  EXPECT_EQ(settingsSaves, 1);
  EXPECT_TRUE(window->UpdatedWatchlists.has_value());
  EXPECT_FALSE(window->progUpdate()->isHidden());
  EXPECT_FALSE(window->cmdCancel()->isHidden());
  EXPECT_EQ(window->cmdCancel()->text(), "Cancel");
  window->cmdSelectAll_Action();  // the list is disabled, the ticks are stored already
  EXPECT_EQ(Platform::Settings::Get().Object()["updatechecks"]["_12"], false);
}

TEST_F(WindowUpdateTest, TheServiceMessageIsShownAsPlainText) {
  FillMarket();
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  service.Refuse("announcements/list", "<b>Closed</b> for maintenance");
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: <b>Closed</b> for maintenance");
  EXPECT_EQ(window->lblStatus()->textFormat(), Qt::PlainText);
  // A refusal told in the service's own words leaves the raw response button hidden; it is shown
  // for a body that could not be read.
  EXPECT_TRUE(window->cmdViewResponse()->isHidden());
}

TEST_F(WindowUpdateTest, UnexpectedStateShowsTheStartButtonsAgain) {
  Open();
  // Nothing is stored, so State is still 0 and no reply is awaited. Even a successful reply must
  // then be reported and not taken for the answer to some step.
  window->APISocket_Response(window->APISocket(), Halvorsk::ApiReply(Json{{"success", true}}));
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: Unexpected state!");
  EXPECT_EQ(window->State, 0);
  EXPECT_FALSE(window->cmdStart()->isHidden());
}

TEST_F(WindowUpdateTest, ReplyWithoutSuccessEndsTheUpdate) {
  Open();
  // Puts the window in the middle of an update without a service. The empty object is readable
  // JSON but has no "success", which must end the update like any other failure.
  window->InProgress = true;
  window->State = 4;
  window->APISocket_Response(window->APISocket(), Halvorsk::ApiReply(Json::object()));
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: Empty JSON object.");
  EXPECT_EQ(window->State, 0);
  EXPECT_FALSE(window->InProgress);
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
}

TEST_F(WindowUpdateTest, ClosingDuringAnUpdateCancelsAndClosesOnce) {
  int closes = 0;
  Open();
  window->MainWindow.displaySelectedSecurity = [&] { ++closes; };
  window->InProgress = true;
  window->State = 3;
  // close() takes the same way as the title bar's close button. During an update it must cancel
  // and close at once, without waiting for a reply.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->IsClosed());
  EXPECT_FALSE(window->isVisible());
  // State 200 marks the cancelled update; with CancelUpdate set it tells steps that are still due
  // to do nothing.
  EXPECT_EQ(window->State, 200);
  EXPECT_TRUE(window->CancelUpdate);
  EXPECT_FALSE(window->InProgress);
  EXPECT_EQ(window->lblStatus()->text(), "Cancelling update. Please wait...");
  EXPECT_EQ(closes, 1);
  window->CloseWindow();  // a later close changes nothing
  window->NextExchange();  // nor does a deferred step
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(service.Requests().size(), 0u);
}

TEST_F(WindowUpdateTest, ReturnAndEscapePressNothingOnAnyPageNorDuringAnUpdate) {
  Open();
  const struct {
    const char* name;
    bool inProgress;
    Qt::Key key;
  } cases[] = {{"Return in the password field", false, Qt::Key_Return},
               {"Escape on the sign-in page", false, Qt::Key_Escape},
               {"Return during an update", true, Qt::Key_Return},
               {"Escape during an update", true, Qt::Key_Escape}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One window serves all four cases, so its flags, State and page are set again for each.
    window->InProgress = c.inProgress;
    window->State = c.inProgress ? 3 : 0;
    window->pagMain()->setCurrentIndex(c.inProgress ? 1 : 0);
    QWidget* focus = c.inProgress ? static_cast<QWidget*>(window->lstExchanges()) : window->txtPassword();
    // The key goes to the focused control and then to the window itself, because a key that a
    // control leaves unhandled travels up to its parents.
    QTest::keyClick(focus, c.key);
    QTest::keyClick(window.get(), c.key);
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->CancelUpdate);
    EXPECT_EQ(window->InProgress, c.inProgress);
    EXPECT_EQ(window->State, c.inProgress ? 3 : 0);
  }
  EXPECT_EQ(service.Requests().size(), 0u);
}

TEST_F(WindowUpdateTest, CloseOnTheSignInPageClosesWithoutCancelling) {
  Open();
  // Qt's dialogs call reject() for Escape. Called directly it does close the window, so the Escape
  // key has to be stopped before it gets here. With no update running, State and CancelUpdate stay
  // as they were.
  window->reject();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(window->State, 0);
  EXPECT_FALSE(window->CancelUpdate);
}

// The texts that end an update with price rows left out fit the status label for totals
// of up to six digits, and name the clock whenever rows past tomorrow are among them.
TEST_F(WindowUpdateTest, TheLeftOutTextsFitTheStatusLabel) {
  const WindowUpdate& w = Open();
  const struct {
    // The totals reach six digits in each form of the text. In the mixed row 499,999 + 500,000
    // gives 999,999, and the text must show that sum, not the two parts.
    int64_t unreadable, afterTomorrow;
  } counts[] = {{1, 0}, {2, 0}, {999999, 0}, {0, 1}, {0, 2}, {0, 999999}, {1, 1}, {499999, 500000}};
  for (const auto& c : counts) {
    const QString text = WindowUpdate::LeftOutText(c.unreadable, c.afterTomorrow);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(FitsLabel(*w.lblStatus(), text));
    EXPECT_TRUE(text.contains(QString::number(c.unreadable + c.afterTomorrow)));
    // Checked in both directions: the clock is mentioned as soon as one row lies past tomorrow and
    // must not be mentioned for unreadable rows alone.
    EXPECT_EQ(text.contains("clock"), c.afterTomorrow > 0);
  }
}

TEST_F(WindowUpdateTest, GetReturnsTheOpenInstanceUntilItCloses) {
  WindowUpdate* first = WindowUpdate::Get(Context());
  // While the first window has not been closed, a second call returns it and opens no other.
  EXPECT_EQ(WindowUpdate::Get(Context()), first);
  first->show();
  first->CloseWindow();
  // Closing gives up the shared instance, so this call builds a new window, with SecurityID at 0
  // again.
  WindowUpdate* second = WindowUpdate::Get(Context());
  EXPECT_NE(second, first);
  EXPECT_EQ(second->SecurityID, 0);
  // This window was never closed, so the test deletes it itself and leaves no open instance to the
  // tests after it.
  delete second;
}

}  // namespace
}  // namespace UpdateTest

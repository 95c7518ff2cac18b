// The Client Feedback window when a request is refused or fails in the network: the user
// is told, loses nothing typed, gets the request's controls back and can try again; the
// stored details are cleared only by the service's own refusal of a sign-in. And the
// password and the token never reach the log.
#include <QApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>

#include "support/base/file_size_limit.h"
#include "support/base/sign_in_store_failures.h"
#include "windows/feedback_fixture.h"

using namespace FeedbackTest;
using TestSupport::FakeService;
using Json = Halvorsk::Json;

namespace {

// Puts the feedback window through sign-in, ticket and password reset against a fake service that
// refuses, answers with nonsense or fails in the network. A case runs in a fixed order: Reach
// brings the window to the request, Press sends it, ExpectGivenBack checks the controls,
// ExpectRetryCompletes sends it again, and Reset clears up. A stored sign-in is sent while the
// window opens, so its failure has to be set up in the prepare callback and Press is left out. The
// service, the recorded message boxes and the stored details carry over from case to case until
// Reset. Two further tests search the captured log for secrets and make the store impossible to
// write.
enum class Stage { SignIn, Ticket, Reset };

// Object names, looked up in the window by ExpectGivenBack. A name that no longer matches a
// control gives a null pointer there.
const char* const kSignInControls[] = {"lblUsername", "txtUsername", "lblPassword",
                                       "txtPassword", "cmdSignIn",   "cmdForgotPassword"};
// The spaces at both ends and the line break are there on purpose: trimming or joining lines would
// show in the text given back and in the ticket the service receives.
const QString kMessage = QStringLiteral("  My chart is empty.\nWhat now?  ");

// The paths under which the fake service is told how to answer. The stages all return inside the
// switch; the last line is there for the compiler, which expects a value at the end.
QString EndpointOf(Stage stage) {
  switch (stage) {
    case Stage::SignIn: return "users/signin";
    case Stage::Ticket: return "tickets/create";
    case Stage::Reset: return "users/resetpassword";
  }
  return QString();
}

}  // namespace

// The helpers return void because ASSERT needs that. A failed ASSERT ends the helper it stands in,
// not the test that called it.
class FeedbackFailures : public FeedbackFixture {
 public:
  // Brings the window to the point where the stage's request goes out next, with its texts
  // typed; for a sign-in the automatic one goes out as the window opens, after prepare.
  void Reach(Stage stage, const std::function<void(WindowFeedback&)>& prepare) {
    switch (stage) {
      case Stage::SignIn:
        // Details in the store make the window sign in by itself, so no button is pressed and the
        // fields are filled from here.
        ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
        Open(prepare);
        return;
      case Stage::Ticket:
        // The sign-in is complete before prepare runs, so a failure set up there meets the ticket
        // and not the sign-in.
        SignInStored();
        // An empty std::function throws when it is called, so a missing prepare is skipped.
        if (prepare) prepare(*window);
        window->txtMessage()->setPlainText(kMessage);
        return;
      case Stage::Reset:
        // A store that exists and holds no details: no automatic sign-in.
        ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
        // Setting and then clearing leaves the store's file in place. The network test needs that,
        // as it compares the file's bytes and first asserts that there are some.
        ASSERT_TRUE(Driver().ClearSignInDetails());
        Open(prepare);
        Click(window->cmdForgotPassword());
        QTest::keyClicks(window->txtResetUsername(), "ann");
        return;
    }
  }
  // Presses the stage's button (the automatic sign-in needs none the first time).
  void Press(Stage stage) {
    switch (stage) {
      case Stage::SignIn: Click(window->cmdSignIn()); return;
      case Stage::Ticket: Click(Button("cmdSend")); return;
      case Stage::Reset: Click(window->cmdResetPassword()); return;
    }
  }
  // The stage's controls are back, with what was typed.
  void ExpectGivenBack(Stage stage) {
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->isVisible());
    // The application's own note of the open window must stay set as long as the window does.
    EXPECT_TRUE(Platform::AppState::Get().FeedbackWindowOpen);
    // The pages of pagMain are 0 for sign-in, 1 for the ticket and 2 for the reset. State and page
    // are both checked, so one cannot change without the other.
    switch (stage) {
      case Stage::SignIn:
        EXPECT_EQ(window->State(), WindowFeedback::StateSignIn);
        EXPECT_EQ(window->pagMain()->currentIndex(), 0);
        for (const char* name : kSignInControls) EXPECT_TRUE(window->findChild<QWidget*>(name)->isEnabled()) << name;
        // These two texts came from the store, not from the keyboard, and have to stay in the
        // fields even when the refusal has cleared the store.
        EXPECT_EQ(window->txtUsername()->text(), "ann");
        EXPECT_EQ(window->txtPassword()->text(), "secret");
        return;
      case Stage::Ticket:
        EXPECT_EQ(window->State(), WindowFeedback::StateTicket);
        EXPECT_EQ(window->pagMain()->currentIndex(), 1);
        EXPECT_TRUE(window->txtMessage()->isEnabled());
        EXPECT_TRUE(Button("cmdSend")->isEnabled());
        EXPECT_EQ(window->txtMessage()->toPlainText(), kMessage);
        // The focus is back in the text, so the user can go on typing without a click.
        EXPECT_EQ(QApplication::focusWidget(), window->txtMessage());
        return;
      case Stage::Reset:
        EXPECT_EQ(window->State(), WindowFeedback::StateReset);
        EXPECT_EQ(window->pagMain()->currentIndex(), 2);
        EXPECT_TRUE(window->txtResetUsername()->isEnabled());
        EXPECT_TRUE(window->cmdResetPassword()->isEnabled());
        EXPECT_EQ(window->txtResetUsername()->text(), "ann");
        EXPECT_EQ(QApplication::focusWidget(), window->txtResetUsername());
        return;
    }
  }
  // Pressing the stage's button again completes the request against the answering double.
  void ExpectRetryCompletes(Stage stage) {
    // Counted before the press, so the check below demands one new ticket from the retry: neither
    // none nor two.
    const size_t tickets = service.Tickets().size();
    Press(stage);
    switch (stage) {
      case Stage::SignIn:
        ASSERT_TRUE(WaitPage(1));
        // The retry stores the details again, which matters after a refusal that had cleared them.
        EXPECT_EQ(Stored(), std::make_pair(QString("ann"), QString("secret")));
        return;
      case Stage::Ticket:
        ASSERT_TRUE(WaitClosed());
        ASSERT_EQ(service.Tickets().size(), tickets + 1);
        EXPECT_EQ(service.Tickets().back().description, kMessage);
        return;
      case Stage::Reset:
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(service.ResetRequests().back(), "ann");
        return;
    }
  }
  // The window goes first, so it can neither send a request nor write to the store while these are
  // being cleared. The boxes are emptied too, because the tests count them from zero.
  void Reset() {
    delete window.data();
    Settle();
    service.ClearScripts();
    service.ClearRequests();
    Driver().ClearSignInDetails();
    ui->messages.clear();
  }
};

TEST_F(FeedbackFailures, RefusalsAreShownAndGiveTheControlsBack) {
  const QString unexpected = "Unexpected server socket error.";
  struct Case {
    const char* name;
    Stage stage;
    std::function<void(FakeService&)> script;
    const char* title;
    QString text;
    // True for the first case alone, where the service itself refuses the sign-in. A reply that
    // cannot be read or understood says nothing about the password, so the details stay.
    bool clearsStore;
  };
  // The text comes from one of three sources. A body that is no JSON gives "Invalid JSON
  // response." with status 502 and 200 alike. JSON whose success is absent or no Boolean, such as
  // "false" in quotes or 1, gives the unexpected error, and so does a refusal without a message.
  // Otherwise the service's own words are shown, cut to 100 characters and an ellipsis if they are
  // very long.
  const Case cases[] = {
      {"refused sign-in", Stage::SignIn,
       [](FakeService& s) { s.Refuse("users/signin", "Invalid user name or password.", 1002); }, "Sign In Error",
       "Invalid user name or password.", true},
      {"sign-in body that is no JSON", Stage::SignIn,
       [](FakeService& s) { s.RespondRaw("users/signin", 502, "<html><body>Bad gateway</body></html>"); },
       "Sign In Error", "Invalid JSON response.", false},
      {"sign-in reply without success", Stage::SignIn,
       [](FakeService& s) { s.RespondJson("users/signin", Json{{"message", "Welcome"}}); }, "Sign In Error",
       unexpected, false},
      {"sign-in success that is no Boolean", Stage::SignIn,
       [](FakeService& s) { s.RespondJson("users/signin", Json{{"success", "false"}, {"message", "No"}}); },
       "Sign In Error", unexpected, false},
      {"refused ticket", Stage::Ticket, [](FakeService& s) { s.Refuse("tickets/create", "Tickets are closed today."); },
       "Give Feedback", "Tickets are closed today.", false},
      {"ticket refusal without message", Stage::Ticket,
       [](FakeService& s) { s.RespondJson("tickets/create", Json{{"success", false}}); }, "Give Feedback", unexpected,
       false},
      {"ticket reply without success", Stage::Ticket,
       [](FakeService& s) { s.RespondJson("tickets/create", Json{{"message", "Thanks"}}); }, "Give Feedback",
       unexpected, false},
      {"a refusal of 3,000,000 characters on one line is quoted cut", Stage::Ticket,
       [](FakeService& s) { s.Refuse("tickets/create", QString(3'000'000, 'T')); }, "Give Feedback",
       QString(100, 'T') + QChar(0x2026), false},
      {"refused reset", Stage::Reset,
       [](FakeService& s) { s.Refuse("users/resetpassword", "Too many reset requests."); }, "Reset Password",
       "Too many reset requests.", false},
      {"reset body that is no JSON", Stage::Reset,
       [](FakeService& s) { s.RespondRaw("users/resetpassword", 200, "OK"); }, "Reset Password",
       "Invalid JSON response.", false},
      {"reset success that is no Boolean", Stage::Reset,
       [](FakeService& s) { s.RespondJson("users/resetpassword", Json{{"success", 1}}); }, "Reset Password",
       unexpected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reach(c.stage, [&](WindowFeedback&) { c.script(service); });
    // The sign-in went out while the window opened; pressing here would send a second one.
    if (c.stage != Stage::SignIn) Press(c.stage);
    ASSERT_TRUE(WaitMessages(1));
    // Gives a second box time to appear, so that the count below really means a single one.
    QTest::qWait(50);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, c.title);
    EXPECT_EQ(ui->messages[0].text, c.text);
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
    ExpectGivenBack(c.stage);
    // The reset is left out of this check, since Reach has already emptied the store for it.
    if (c.stage == Stage::SignIn) {
      EXPECT_EQ(Stored().first, c.clearsStore ? "" : "ann");
    } else if (c.stage == Stage::Ticket) {
      EXPECT_EQ(Stored().first, "ann") << "only a sign-in refusal touches the store";
    }
    // The scripts are not cleared in between, so the retry also relies on a scripted answer
    // serving one request.
    ExpectRetryCompletes(c.stage);
    Reset();
  }
}

TEST_F(FeedbackFailures, NetworkFailuresKeepTheWindowAndWhatWasTyped) {
  // fail is called from the prepare callback and heal before the retry. Both take the fixture, so
  // that the table can reach its service and its window.
  struct Failure {
    const char* name;
    std::function<void(FeedbackFailures&, const QString& endpoint)> fail;
    std::function<void(FeedbackFailures&)> heal;
  };
  const Failure failures[] = {
      {"dropped connection", [](FeedbackFailures& f, const QString& e) { f.service.Drop(e, -1); },
       [](FeedbackFailures& f) { f.service.ClearScripts(); }},
      {"hang past the time-out",
       [](FeedbackFailures& f, const QString& e) {
         // A short time-out keeps the test from waiting for the usual one. For a sign-in this runs
         // while the window is opening, so the fixture's window has to be set before prepare is
         // called.
         f.window->APISocket()->SetTimeoutMs(1000);
         f.service.Hang(e);
       },
       [](FeedbackFailures&) {}},
      {"untrusted certificate",
       [](FeedbackFailures& f, const QString&) {
         // The certificate belongs to the whole service, not to one path, so the endpoint is
         // ignored and heal has to put the trusted one back.
         f.service.SetCertificate(FakeService::Certificate::Untrusted);
         QTest::qWait(50);  // the client notices its connections have gone
       },
       [](FeedbackFailures& f) { f.service.SetCertificate(FakeService::Certificate::Trusted); }},
  };
  const QString prefix =
      "An unexpected network error occured.\nPlease make sure you have a working Internet connection.\n\nERROR: ";
  for (const Failure& failure : failures) {
    for (const Stage stage : {Stage::SignIn, Stage::Ticket, Stage::Reset}) {
      SCOPED_TRACE(std::string(failure.name) + " during " + EndpointOf(stage).toStdString());
      std::unique_ptr<QSignalSpy> errors;
      QByteArray stored;
      Reach(stage, [&](WindowFeedback& w) {
        // The socket exists once the window does, and the automatic sign-in follows right after,
        // so prepare is the place to attach the spy. The pointer outside lets the loop read it
        // afterwards.
        errors = std::make_unique<QSignalSpy>(w.APISocket(), &Halvorsk::Socket::Error);
        // Taken just before the request that fails. For a ticket the successful sign-in lies
        // before it, so what that wrote is not counted as a change.
        stored = UserDbBytes();
        failure.fail(*this, EndpointOf(stage));
      });
      ASSERT_FALSE(stored.isEmpty());
      if (stage != Stage::SignIn) Press(stage);
      ASSERT_TRUE(WaitMessages(1));
      QTest::qWait(50);
      // One error from the socket must lead to one box: not repeated, and not swallowed.
      ASSERT_EQ(errors->count(), 1);
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].title, "Network Error");
      EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
      // The second argument of the signal is the socket's own description, which the window adds
      // after its fixed words.
      EXPECT_EQ(ui->messages[0].text, prefix + errors->at(0).at(1).toString());
      EXPECT_FALSE(errors->at(0).at(1).toString().isEmpty());
      ExpectGivenBack(stage);
      EXPECT_EQ(UserDbBytes(), stored) << "the stored details are not touched";
      // Dropping and the certificate stay in force until they are undone, so the retry would fail
      // again without this. The hang needs nothing.
      failure.heal(*this);
      ExpectRetryCompletes(stage);
      // A successful sign-in goes on to the next page without a box, so the count stays at 1. A
      // ticket and a reset finish with a box of their own, which makes 2.
      EXPECT_EQ(ui->messages.size(), stage == Stage::SignIn ? 1u : 2u);
      Reset();
    }
  }
}

namespace {

// Qt may call a message handler from any thread, so Capture takes this lock. The test itself
// touches the list only before the handler is installed and after it has been removed.
QMutex gLogMutex;
QStringList gLog;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
  QMutexLocker lock(&gLogMutex);
  // The category goes in front of the text and may be null, in which case an empty one is used.
  gLog << QString::fromLatin1(context.category ? context.category : "") + ": " + message;
}

}  // namespace

TEST_F(FeedbackFailures, LogHoldsNeitherThePasswordNorTheToken) {
  // The space and the exclamation mark matter: percent-encoding turns them into %20 and %21, so
  // the encoded form differs from the plain one and both are searched for.
  const QString password = "Pa55 w0rd!";
  service.AddUser("zed", password);
  gLog.clear();
  // Everything the program's side logs; the double's own log of what it received is not
  // the program's.
  QLoggingCategory::setFilterRules("*.debug=true\nqt.httpserver*=false");
  const QtMessageHandler previous = qInstallMessageHandler(Capture);
  QStringList tokens;

  Open();
  QTest::keyClicks(window->txtUsername(), "zed");
  QTest::keyClicks(window->txtPassword(), password);
  Click(window->cmdSignIn());
  ASSERT_TRUE(WaitPage(1));
  // The last token is read after the sign-in and again after the ticket, so one issued in between
  // would be searched for as well.
  tokens << service.LastIssuedToken();
  window->txtMessage()->setPlainText("Hello");
  // The first attempt fails in the network and the second succeeds, so the log holds what is
  // written on both paths.
  service.Drop("tickets/create", -1);
  Click(Button("cmdSend"));
  ASSERT_TRUE(WaitMessages(1));
  service.ClearScripts();
  Click(Button("cmdSend"));
  ASSERT_TRUE(WaitClosed());
  tokens << service.LastIssuedToken();

  // The old handler is back before the checks, so nothing is added to the list while it is being
  // read.
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  // An empty log would pass the search below without proving anything.
  EXPECT_GT(gLog.size(), 10) << "the log was captured";
  for (const QString& secret : QStringList{password, QUrl::toPercentEncoding(password), tokens[0], tokens[1]}) {
    SCOPED_TRACE(secret.toStdString());
    // An empty text is contained in any line, so a token that was never issued is reported here
    // and not as a leak.
    ASSERT_FALSE(secret.isEmpty());
    for (const QString& line : gLog) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    for (const auto& box : ui->messages) EXPECT_FALSE(box.text.contains(secret));
  }
  // The password did reach the store, so its absence from the log is not due to its never having
  // been used.
  EXPECT_EQ(Stored(), std::make_pair(QString("zed"), password));
}

// A sign-in store that cannot be written is told, and the sign-in goes on: an accepted one
// opens the message page, a refused one is shown after the box.
TEST_F(FeedbackFailures, AStoreThatCannotBeWrittenIsToldAndTheSignInGoesOn) {
  for (const TestSupport::StoreFailureCase& c : TestSupport::StoreFailureCases()) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, before the file itself is removed; the case then starts
    // with no store at all.
    Reset();
    QFile::remove(TestSupport::UserDbPath());
    if (c.storedPassword) {
      // Stored before the limit is set, because under it this write could fail too. Cases without
      // a password leave the store missing, and the user types the details instead.
      ASSERT_TRUE(Driver().SetSignInDetails("ann", c.storedPassword));
    }
    {
      // The limit has to cover the opening and the wait for the boxes, since the window writes to
      // the store in that time. It ends before the result is read.
      const TestSupport::FileSizeLimit limit(TestSupport::kStoreFailureLimit);
      Open();
      if (!c.storedPassword) {
        QTest::keyClicks(window->txtUsername(), "ann");
        QTest::keyClicks(window->txtPassword(), "secret");
        Click(window->cmdSignIn());
        ASSERT_TRUE(WaitPage(1));
      }
      // A case lists one title for each box it expects, so the number of titles says how long to
      // wait.
      ASSERT_TRUE(WaitMessages(c.titles.size()));
    }
    TestSupport::ExpectStoreFailureTold(c, ui->messages, Stored().second);
  }
}

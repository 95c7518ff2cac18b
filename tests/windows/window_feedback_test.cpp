// The Client Feedback window against the test double: its form, the sign-in, the ticket,
// the reset page and the ways it closes.
#include <QApplication>
#include <QLabel>

#include "windows/feedback_fixture.h"

using namespace FeedbackTest;

namespace {

// Lists the names in the order the form holds them, so one comparison with a QStringList checks
// the order, a missing field and a surplus one together. The values are read apart, through
// Field().
QStringList FieldNames(const TestSupport::RecordedRequest& r) {
  QStringList names;
  for (const auto& field : r.form) names << field.first;
  return names;
}

}  // namespace

TEST_F(FeedbackFixture, NewWindowHasItsFormAndIsOpen) {
  // The accessor alone builds the window and raises the open flag. These checks come before Open()
  // because the first activation clears FirstActivation.
  WindowFeedback* w = WindowFeedback::Get();
  window = w;
  EXPECT_TRUE(Platform::AppState::Get().FeedbackWindowOpen) << "open from the accessor on";
  EXPECT_EQ(WindowFeedback::Get(), w);
  EXPECT_TRUE(w->FirstActivation);
  EXPECT_EQ(w->State(), 0);
  EXPECT_EQ(w->windowTitle(), "Client Feedback");
  EXPECT_EQ(w->size(), QSize(528, 294));
  EXPECT_EQ(w->minimumSize(), QSize(64, 64));
  EXPECT_EQ(w->maximumSize(), QSize(32000, 32000));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // The two hints are joined before the test, so a single one of them being set is enough to fail
  // it.
  EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(w->APISocket()->FromMain());
  EXPECT_EQ(w->APISocket()->objectName(), "APISocket");

  struct Control {
    const char* name;
    const char* kind;
    int page;  // of pagMain, from 0
    QRect geometry;
    const char* text;
  };
  // A null text marks a logo: the loop below then asks for a picture instead of a caption. An
  // empty string is a real expectation, that a line edit starts blank.
  const Control controls[] = {
      {"lblUsername", "QLabel", 0, {20, 73, 140, 20}, "Username or Email"},
      {"lblPassword", "QLabel", 0, {20, 107, 140, 20}, "Password"},
      {"txtUsername", "QLineEdit", 0, {172, 72, 252, 22}, ""},
      {"txtPassword", "QLineEdit", 0, {172, 106, 252, 22}, ""},
      {"cmdSignIn", "QPushButton", 0, {172, 140, 120, 29}, "Sign In"},
      {"cmdForgotPassword", "QPushButton", 0, {289, 140, 135, 29}, "Forgot Password"},
      {"canHalvorsk", "QLabel", 0, {172, 20, 189, 32}, nullptr},
      {"canQuorvant", "QLabel", 1, {20, 242, 123, 32}, nullptr},
      {"cmdCancel", "QPushButton", 1, {256, 245, 120, 29}, "Cancel"},
      {"cmdSend", "QPushButton", 1, {388, 245, 120, 29}, "Send"},
      {"txtMessage", "QPlainTextEdit", 1, {20, 38, 488, 192}, ""},
      {"lblMessage", "QLabel", 1, {20, 13, 291, 20}, "Message:"},
      {"canHalvorskReset", "QLabel", 2, {172, 20, 189, 32}, nullptr},
      {"lblResetUsername", "QLabel", 2, {20, 102, 488, 20}, "To reset your password please enter your email below:"},
      {"txtResetUsername", "QLineEdit", 2, {138, 134, 252, 22}, ""},
      {"cmdResetPassword", "QPushButton", 2, {204, 195, 120, 29}, "Reset Password"},
  };
  // The first activation happens in here. With no stored sign-in details it must pass without a
  // request, and it turns FirstActivation to false.
  Open();
  EXPECT_TRUE(service.Requests().empty()) << "nothing stored, nothing sent";
  EXPECT_FALSE(w->FirstActivation);
  // The window grows and shrinks; the panel and its controls stay as the form put them.
  for (const QSize size : {QSize(528, 294), QSize(900, 700), QSize(200, 120)}) {
    SCOPED_TRACE(size.width());
    w->resize(size);
    // Lets pending resize and layout events run before the geometry is read. Without it a panel
    // that wrongly follows the window could still show its old place.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pagMain()->geometry(), QRect(0, 0, 528, 294));
    EXPECT_EQ(w->pagMain()->count(), 3);
    EXPECT_EQ(w->pagMain()->currentIndex(), 0);
    for (const Control& c : controls) {
      SCOPED_TRACE(c.name);
      auto* control = w->findChild<QWidget*>(c.name);
      // Fatal on purpose, as the lines below use the pointer. findChild searches the whole tree,
      // so finding the control says nothing about its page; the parent check does that.
      ASSERT_TRUE(control);
      EXPECT_TRUE(control->inherits(c.kind));
      EXPECT_EQ(control->parentWidget(), w->pagMain()->widget(c.page));
      EXPECT_EQ(control->geometry(), c.geometry);
      // The name is made a std::string so that letters are compared, not pointers. The reset
      // button is the one control that starts disabled, since its field is still empty.
      EXPECT_EQ(control->isEnabled(), std::string(c.name) != "cmdResetPassword");
      if (auto* label = qobject_cast<QLabel*>(control); label && c.text) {
        EXPECT_EQ(label->text(), c.text);
      }
      if (auto* label = qobject_cast<QLabel*>(control); label && !c.text) {
        EXPECT_FALSE(label->pixmap().isNull()) << "the logo shows its picture";
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
      }
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), c.text);
        // Either flag would let Return press the button in a dialog, and on these pages Return
        // must press nothing.
        EXPECT_FALSE(button->isDefault() || button->autoDefault());
      }
      if (auto* field = qobject_cast<QLineEdit*>(control)) {
        EXPECT_EQ(field->text(), c.text);
      }
    }
  }
  EXPECT_EQ(w->txtPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->txtUsername()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(w->txtResetUsername()->echoMode(), QLineEdit::Normal);
}

TEST_F(FeedbackFixture, TabMovesThroughEachPageInItsOrder) {
  Open();
  struct Page {
    int index;
    std::vector<const char*> order;
  };
  const Page pages[] = {{0, {"txtUsername", "txtPassword", "cmdSignIn", "cmdForgotPassword"}},
                        {1, {"txtMessage", "cmdSend", "cmdCancel"}},
                        {2, {"txtResetUsername", "cmdResetPassword"}}};
  // Tab skips disabled widgets, and this button is disabled while its field is empty. Without this
  // line the third page would have one stop instead of two.
  window->cmdResetPassword()->setEnabled(true);
  for (const Page& page : pages) {
    SCOPED_TRACE(page.index);
    window->pagMain()->setCurrentIndex(page.index);
    QWidget* first = window->findChild<QWidget*>(page.order[0]);
    first->setFocus();
    // Focus can arrive late, once the window is active. The keys below go to the focus widget, so
    // going on without one would leave them no target.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == first; }, 2000));
    // Runs one step past the last control, and the remainder wraps it round. With three controls
    // the expected indexes are 1, 2, 0: cmdSend, cmdCancel and txtMessage again.
    for (size_t i = 1; i <= page.order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget()->objectName(), page.order[i % page.order.size()]);
    }
  }
  EXPECT_EQ(window->txtMessage()->toPlainText(), "") << "Tab typed nothing into the message";
}

TEST_F(FeedbackFixture, AutomaticSignInFillsTheFieldsMaskedAndOpensTheMessagePage) {
  // The details must be stored before Open(), because the sign-in without a click starts at the
  // first activation.
  ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  Open();
  // Returns when the request has reached the double. The checks from here to WaitPage look at the
  // window while the sign-in is under way, when its fields are filled but disabled.
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_EQ(window->State(), WindowFeedback::StateSignIn);
  EXPECT_EQ(window->txtUsername()->text(), "ann");
  EXPECT_EQ(window->txtPassword()->text(), "secret");
  // displayText() is what the field paints, while text() is what it holds. The size check makes
  // at(0) valid, and comparing six copies of the first character proves a mask whatever sign the
  // style uses for it.
  const QString shown = window->txtPassword()->displayText();
  ASSERT_EQ(shown.size(), 6);
  EXPECT_EQ(shown, QString(6, shown.at(0))) << "masked";
  EXPECT_NE(shown, "secret");
  for (const char* name : {"lblUsername", "txtUsername", "lblPassword", "txtPassword", "cmdSignIn", "cmdForgotPassword"})
    EXPECT_FALSE(window->findChild<QWidget*>(name)->isEnabled()) << name;
  ASSERT_TRUE(WaitPage(1));
  EXPECT_EQ(service.Last().endpoint, "users/signin");
  EXPECT_EQ(service.Last().Field("password"), "secret");
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == window->txtMessage(); }, 2000));
  EXPECT_TRUE(ui->messages.empty());

  // Later activations send nothing.
  window->Event_Activate();
  // A second request would need a moment to reach the double. Counting at once could find 1 even
  // if the activation had sent another.
  QTest::qWait(100);
  EXPECT_EQ(service.Count("users/signin"), 1);
}

TEST_F(FeedbackFixture, TypedDetailsAreSentFormEncodedAndStoredAsTyped) {
  struct Case {
    const char* name;
    QString user, password;
  };
  // In a form body & ends a field, = splits name from value, + stands for a blank and % starts an
  // escape. A value sent without encoding would therefore arrive changed.
  const Case cases[] = {{"signs", "a&b=c+d%", "p w"}, {"blanks around", "  a&b=c+d% ", " p w "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Details stored by the round before would make Open() sign in by itself, and the typed text
    // would not be what is tested.
    Driver().ClearSignInDetails();
    // The double gets the user with the blanks included, so the sign-in succeeds if the window
    // sends the name untrimmed.
    service.AddUser(c.user, c.password);
    service.ClearRequests();
    Open();
    QTest::keyClicks(window->txtUsername(), c.user);
    QTest::keyClicks(window->txtPassword(), c.password);
    Click(window->cmdSignIn());
    ASSERT_TRUE(WaitPage(1));
    ASSERT_EQ(service.Requests().size(), 1u);
    const TestSupport::RecordedRequest& r = service.Last();
    EXPECT_EQ(r.endpoint, "users/signin");
    EXPECT_EQ(FieldNames(r), QStringList({"username", "password", "productid"}));
    EXPECT_EQ(r.Field("username"), c.user);
    EXPECT_EQ(r.Field("password"), c.password);
    EXPECT_EQ(r.Field("productid"), "2");
    // Sending and storing differ: "  a&b=c+d% " goes out whole but is stored as "a&b=c+d%". The
    // password " p w " keeps its blanks in both.
    EXPECT_EQ(Stored(), std::make_pair(c.user.trimmed(), c.password));
    // The accessor hands out the window that is still open, so this one must go before the next
    // round can start with a fresh form.
    delete window.data();
    Settle();
  }
}

TEST_F(FeedbackFixture, TicketIsSentAsTypedWithTheSignInTokenThenConfirmedAndClosed) {
  // This leaves one request on record, the sign-in. The count of 1 after the refused message below
  // therefore means that no ticket went out.
  SignInStored();
  const QString token = service.LastIssuedToken();
  ASSERT_FALSE(token.isEmpty());

  // Nothing worth sending: a plain box, the focus back in the area, the text kept.
  TypeMessage("  \t");
  // The tab just typed moved the focus away, so the key is sent to the message area by name and
  // not to the focus widget.
  QTest::keyClick(window->txtMessage(), Qt::Key_Return);
  EXPECT_EQ(window->txtMessage()->toPlainText(), "  \n") << "Tab moved the focus, Return made a line";
  // Typing cannot put a tab into this field, so the text is set directly to cover tabs and line
  // ends among the blanks.
  window->txtMessage()->setPlainText(" \t\n  \n");
  Click(Button("cmdSend"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Please enter a valid message.");
  EXPECT_EQ(ui->messages[0].title, "");
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::None);
  EXPECT_EQ(window->txtMessage()->toPlainText(), " \t\n  \n");
  EXPECT_EQ(QApplication::focusWidget(), window->txtMessage());
  // Still the sign-in alone, and the state has not moved to StateTicket: the message was refused
  // before anything was sent.
  EXPECT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(window->State(), WindowFeedback::StateSignIn);

  // Three lines with blanks around, and the signs a form body must carry.
  window->txtMessage()->clear();
  TypeMessage("  The chart & the list = slow,");
  QTest::keyClick(window->txtMessage(), Qt::Key_Return);
  TypeMessage("100% of the time + more.");
  QTest::keyClick(window->txtMessage(), Qt::Key_Return);
  window->txtMessage()->insertPlainText("Ölçü");  // as an input method puts it in
  TypeMessage("  ");
  const QString typed = "  The chart & the list = slow,\n100% of the time + more.\nÖlçü  ";
  ASSERT_EQ(window->txtMessage()->toPlainText(), typed);
  // Holds the reply back for 300 ms, so that the checks after the click see the window with its
  // ticket in flight.
  service.Delay("tickets/create", 300);
  Click(Button("cmdSend"));
  EXPECT_EQ(window->State(), WindowFeedback::StateTicket);
  EXPECT_FALSE(window->txtMessage()->isEnabled());
  EXPECT_FALSE(Button("cmdSend")->isEnabled());
  // Cancel stays usable during the request, as it is the way out while the reply is awaited.
  EXPECT_TRUE(Button("cmdCancel")->isEnabled());

  ASSERT_TRUE(WaitClosed());
  ASSERT_EQ(service.Tickets().size(), 1u);
  // Compared with the whole typed text: the blanks at both ends and both line breaks must survive.
  // Trimming serves to refuse an empty message, not to change a sent one.
  EXPECT_EQ(service.Tickets()[0].description, typed);
  EXPECT_EQ(service.Tickets()[0].productId, "2");
  EXPECT_EQ(service.Tickets()[0].username, "ann");
  EXPECT_EQ(FieldNames(service.Last()), QStringList({"productid", "description"}));
  // The form holds no user name, so the token from the sign-in is what ties the ticket to "ann".
  EXPECT_EQ(service.Last().Header("Authorization"), "Bearer " + token.toUtf8());
  // The first box is the refusal from the blank message above, so the confirmation is the second
  // one, at index 1.
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].title, "Give Feedback");
  EXPECT_EQ(ui->messages[1].icon, Platform::MessageIcon::Note);
  EXPECT_EQ(ui->messages[1].text, "Your feedback has been sent to the Halvorsk support team.");
  EXPECT_FALSE(Platform::AppState::Get().FeedbackWindowOpen);
  // A closed window can live on until its deletion is carried out, so the pointer is checked after
  // this and not straight after the closing.
  Settle();
  EXPECT_TRUE(window.isNull()) << "the closed window went, its client with it";
}

TEST_F(FeedbackFixture, ResetPageEnablesItsButtonByTheTrimmedTextAndSendsItUntrimmed) {
  Open();
  Click(window->cmdForgotPassword());
  EXPECT_EQ(window->pagMain()->currentIndex(), 2);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == window->txtResetUsername(); }, 2000));
  EXPECT_FALSE(window->cmdResetPassword()->isEnabled());

  struct Step {
    const char* name;
    std::function<void(QLineEdit*)> edit;
    bool enabled;
  };
  // The steps build on each other and must keep their order. The field goes from three blanks to "
  // a", back to three blanks, to nothing, then to " ann ". The button follows the trimmed text, so
  // blanks alone leave it disabled.
  const Step steps[] = {
      {"blanks", [](QLineEdit* f) { QTest::keyClicks(f, "   "); }, false},
      {"one letter", [](QLineEdit* f) { QTest::keyClicks(f, "a"); }, true},
      {"letter deleted", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_Backspace); }, false},
      {"all deleted", [](QLineEdit* f) { f->clear(); }, false},
      {"address with blanks", [](QLineEdit* f) { QTest::keyClicks(f, " ann "); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.edit(window->txtResetUsername());
    EXPECT_EQ(window->cmdResetPassword()->isEnabled(), s.enabled);
  }
  // Return presses nothing, in the field or anywhere else.
  QTest::keyClick(window->txtResetUsername(), Qt::Key_Return);
  // Qt tells the main Return key from the keypad's Enter, so both are tried. Escape follows
  // because it closes a plain QDialog.
  QTest::keyClick(window->txtResetUsername(), Qt::Key_Enter);
  QTest::keyClick(window, Qt::Key_Escape);
  // Gives a request that should not exist time to show up before the list is found empty.
  QTest::qWait(200);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_FALSE(window->IsClosed());

  service.AddUser(" ann ", "x");  // the double knows the address as sent
  // Keeps the reply away long enough to see the field and the button disabled and the state at
  // StateReset.
  service.Delay("users/resetpassword", 300);
  Click(window->cmdResetPassword());
  EXPECT_FALSE(window->txtResetUsername()->isEnabled());
  EXPECT_FALSE(window->cmdResetPassword()->isEnabled());
  EXPECT_EQ(window->State(), WindowFeedback::StateReset);
  ASSERT_TRUE(WaitClosed());
  ASSERT_EQ(service.ResetRequests().size(), 1u);
  // The blanks are still there: trimming decides whether the button is enabled, while the address
  // goes out as typed.
  EXPECT_EQ(service.ResetRequests()[0], " ann ");
  EXPECT_EQ(FieldNames(service.Last()), QStringList({"username"}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Reset Password");
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Note);
  EXPECT_EQ(ui->messages[0].text,
            "An email has been sent your registered email address with instructions on how to reset your password.");
  EXPECT_FALSE(Platform::AppState::Get().FeedbackWindowOpen);
}

// Every way the window goes lowers the open flag once: a closed window that is deleted
// later leaves the flag of the next window alone. A request still in flight is dropped.
TEST_F(FeedbackFixture, EveryCloseLowersTheOpenFlagOnce) {
  // The functions capture nothing and get the fixture as an argument. Each must return with the
  // window closed or deleted, as the loop checks that right after the call.
  struct Case {
    const char* name;
    std::function<void(FeedbackFixture&)> close;
  };
  const Case cases[] = {
      {"Cancel with a ticket in flight",
       [](FeedbackFixture& f) {
         f.SignInStored();
         // The reply comes after 300 ms, so Cancel is pressed while the ticket is still out.
         f.service.Delay("tickets/create", 300);
         f.TypeMessage("Hello");
         Click(f.Button("cmdSend"));
         Click(f.Button("cmdCancel"));
       }},
      {"close box on the sign-in page", [](FeedbackFixture& f) { f.Open().close(); }},
      {"close box with a sign-in in flight",
       [](FeedbackFixture& f) {
         // A fatal check inside a lambda leaves the lambda alone. The loop goes on, and its own
         // checks then report the window that was not closed.
         ASSERT_TRUE(f.Driver().SetSignInDetails("ann", "secret"));
         f.service.Delay("users/signin", 300);
         f.Open();
         ASSERT_TRUE(f.service.WaitForRequests(1));
         f.window->close();
       }},
      {"confirmed ticket",
       [](FeedbackFixture& f) {
         f.SignInStored();
         f.TypeMessage("Hello");
         Click(f.Button("cmdSend"));
         ASSERT_TRUE(f.WaitClosed());
       }},
      {"confirmed reset",
       [](FeedbackFixture& f) {
         f.Open();
         Click(f.window->cmdForgotPassword());
         QTest::keyClicks(f.window->txtResetUsername(), "ann");
         Click(f.window->cmdResetPassword());
         ASSERT_TRUE(f.WaitClosed());
       }},
      {"destroyed without closing",
       [](FeedbackFixture& f) {
         f.Open();
         delete f.window.data();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    Driver().ClearSignInDetails();
    // Held by a QPointer, which turns null when a case deletes the window. The check after the
    // close accepts either outcome.
    QPointer<WindowFeedback> first = WindowFeedback::Get();
    window = first;
    ASSERT_TRUE(Platform::AppState::Get().FeedbackWindowOpen);
    c.close(*this);
    EXPECT_TRUE(!first || first->IsClosed());
    EXPECT_FALSE(Platform::AppState::Get().FeedbackWindowOpen);
    // The confirmed cases have shown a box by now and the others should not have, so the later
    // check compares with this count and not with zero.
    const size_t shown = ui->messages.size();

    // Made before the first window is sure to be gone. If the first one's destructor lowered the
    // flag again, it would now lower the flag that belongs to this window.
    QPointer<WindowFeedback> second = WindowFeedback::Get();
    EXPECT_NE(second, first) << "a closed window is never handed out again";
    EXPECT_TRUE(Platform::AppState::Get().FeedbackWindowOpen);
    // Longer than the 300 ms delays used above, so a held reply has come by now and would show a
    // box if the closed window still listened.
    QTest::qWait(500);  // a late reply to the first window's request
    Settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Platform::AppState::Get().FeedbackWindowOpen) << "the first one lowered it only once";
    EXPECT_EQ(ui->messages.size(), shown) << "nothing is said about a closed window's request";
    // The accessor must find no open window in the next round. The two clearing calls below keep
    // this case's delays and requests out of it too.
    delete second.data();
    Settle();
    service.ClearScripts();
    service.ClearRequests();
  }
}

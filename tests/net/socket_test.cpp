// Transport and delivery of Halvorsk::Socket against the fake service: tokens, the
// delivery gate, replies with error statuses and non-JSON bodies, and every way a
// request can end without a reply.
#include <QLoggingCategory>
#include <utility>

#include "socket_fixture.h"

namespace {

using Halvorsk::ApiReply;
using Halvorsk::Json;
using TestSupport::FakeService;

// A request's end shows as one more entry in responses or in errors, so the tests wait on the sum
// of the two counts. WaitForOutcomes takes a total for the test, not an increment: a sign-in
// counts as the first outcome and the request after it as the second.
class SocketTest : public TestSupport::SocketFixture {
 protected:
  // Sends one more request and returns the Authorization header it carried.
  QByteArray NextAuthorization() {
    // Both counts are taken before the call, so the helper works at any point of a test and
    // whether the request ends in a reply or an error.
    qsizetype outcomes = responses.count() + errors.count();
    size_t requests = service.Requests().size();
    socket.ListExchanges();
    EXPECT_TRUE(WaitForOutcomes(outcomes + 1));
    // With more or fewer than one new request, Last() below could belong to another request.
    EXPECT_EQ(service.Requests().size(), requests + 1);
    // EXPECT does not stop the helper, so the empty list has to be caught before Last(). An empty
    // result also stands for a request without the header; a test that must tell the two apart
    // asks HasHeader.
    return service.Requests().empty() ? QByteArray() : service.Last().Header("Authorization");
  }
};

TEST_F(SocketTest, SignInReachesTheServiceAsTyped) {
  // These characters have a meaning in form encoding. Sent unescaped, "a&b=c+d%" would split at
  // the ampersand into a username "a" and a further field b, and the plus would be read as a
  // space.
  service.AddUser("a&b=c+d%", "p+q %");
  socket.SignIn("a&b=c+d%", "p+q %", 2);
  ASSERT_TRUE(WaitForOutcomes());
  TestSupport::FormFields expected = {
      {"username", "a&b=c+d%"}, {"password", "p+q %"}, {"productid", "2"}};
  // The whole set is compared, so an extra or missing field fails too.
  EXPECT_EQ(service.Last().form, expected);
  ASSERT_EQ(responses.count(), 1);
  EXPECT_TRUE(Reply(0).Success());
}

TEST_F(SocketTest, QueryValuesReachTheServiceAsTyped) {
  // The same check for the query string, where an unescaped ampersand would cut the version short
  // after "b".
  socket.ListAnnouncements("4.7.5 a+b&c=d%");
  ASSERT_TRUE(WaitForOutcomes());
  TestSupport::FormFields expected = {{"version", "4.7.5 a+b&c=d%"}};
  EXPECT_EQ(service.Last().query, expected);
}

TEST_F(SocketTest, TokenOfEachReplyGoesAsBearerOnTheNextRequest) {
  EXPECT_EQ(NextAuthorization(), QByteArray());  // no token before signing in
  SignIn();
  // Read before the next request, because the reply to that one brings a newer token.
  QString first = service.LastIssuedToken();
  EXPECT_EQ(LastReply().LookupText("token", ""), first);
  EXPECT_EQ(NextAuthorization(), "Bearer " + first.toUtf8());
  // The service rotated the token in that reply.
  QString second = service.LastIssuedToken();
  // If the two were equal, the last check would pass even for a client that never replaced its
  // first token.
  ASSERT_NE(second, first);
  EXPECT_EQ(NextAuthorization(), "Bearer " + second.toUtf8());
}

TEST_F(SocketTest, RequestStartedByTheHandlerCarriesTheNewToken) {
  bool asked = false;
  QObject::connect(&socket, &Halvorsk::Socket::Response, &socket,
                   [&](Halvorsk::Socket* s, const ApiReply&) {
                     // exchange returns the old value: false on the sign-in's reply, which starts
                     // the listing, and true on the listing's reply. Without it each reply would
                     // start another request.
                     if (!std::exchange(asked, true)) s->ListExchanges();
                   });
  socket.SignIn("ann", "secret", 2);
  ASSERT_TRUE(WaitForOutcomes(2));
  ASSERT_EQ(service.Requests().size(), 2u);
  // The expected token comes from the sign-in's own reply, since the service may have issued a
  // newer one by now. The check holds only if the client stores the token before it emits
  // Response.
  EXPECT_EQ(service.Requests()[1].Header("Authorization"),
            "Bearer " + Reply(0).LookupText("token", "").toUtf8());
}

TEST_F(SocketTest, ReplyWithoutTokenClearsIt) {
  SignIn();
  service.RespondRaw("data/exchanges/list", 200, R"({"success":true,"data":[]})",
                     "application/json");
  // This request still carries the sign-in's token; only its scripted reply lacks one. The effect
  // shows on the request after it.
  NextAuthorization();
  EXPECT_EQ(NextAuthorization(), QByteArray());
  // An empty header and an absent one look alike in the comparison above.
  EXPECT_FALSE(service.Last().HasHeader("Authorization"));
}

TEST_F(SocketTest, EachClientKeepsItsOwnToken) {
  Halvorsk::Socket other;
  other.SetApiUrl(service.Url());
  QSignalSpy otherResponses(&other, &Halvorsk::Socket::Response);
  SignIn();
  // Only socket has signed in, so a token held in state shared between clients would show up on
  // this request.
  other.ListExchanges();
  ASSERT_TRUE(QTest::qWaitFor([&] { return otherResponses.count() == 1; }, 10000));
  EXPECT_FALSE(service.Last().HasHeader("Authorization"));
}

TEST_F(SocketTest, ErrorStatusWithJsonBodyIsAReply) {
  for (int status : {401, 404, 500, 503}) {
    SCOPED_TRACE(status);
    service.Refuse("data/exchanges/list", "Not today.", 1035, status);
    socket.ListExchanges();
    // The counts are read after the call, which is right only while no outcome arrives inside
    // ListExchanges. The first pass waits for 1, the fourth for 4.
    ASSERT_TRUE(WaitForOutcomes(responses.count() + errors.count() + 1));
    ASSERT_EQ(errors.count(), 0);
    ApiReply reply = LastReply();
    EXPECT_TRUE(reply.HasSuccess());
    EXPECT_FALSE(reply.Success());
    EXPECT_EQ(reply.Message(), "Not today.");
    EXPECT_EQ(reply.ErrorCode(), 1035);
  }
}

TEST_F(SocketTest, HtmlBodyWithStatus502GivesTheFallbackReplyWithTheBody) {
  SignIn();
  // The white space at both ends would reveal a body trimmed on its way into the fallback reply.
  const QByteArray page = "\n  <html><body>Bad gateway</body></html>\r\n";
  service.RespondRaw("data/exchanges/list", 502, page);
  NextAuthorization();
  ASSERT_EQ(errors.count(), 0);
  ApiReply reply = LastReply();
  EXPECT_EQ(reply.Object(), Json({{"success", false},
                                  {"message", "Invalid JSON response."},
                                  {"error_code", -1},
                                  {"response", page.toStdString()}}));
  EXPECT_EQ(NextAuthorization(), QByteArray());  // the fallback carries no token
}

TEST_F(SocketTest, ClosedWindowsDropTheReply) {
  SignIn();
  // Taken before the request below, whose dropped reply may bring a newer token that the client
  // never stores.
  QByteArray held = "Bearer " + service.LastIssuedToken().toUtf8();
  Platform::AppState::Get().UpdateWindowOpen = false;
  socket.ListExchanges();
  // A dropped reply adds no outcome to wait for, so the test waits for the request to arrive
  // instead. The sign-in is the first of the two.
  ASSERT_TRUE(service.WaitForRequests(2));
  QTest::qWait(1000);  // the reply comes and is dropped
  EXPECT_EQ(responses.count(), 1);  // only the sign-in
  EXPECT_EQ(errors.count(), 0);

  // The dropped reply left the token as it was; the service kept it valid.
  service.SetRotateTokens(false);
  // Delivery returns through this flag while UpdateWindowOpen is still false. NextAuthorization
  // needs it, as it waits for an outcome.
  Platform::AppState::Get().FeedbackWindowOpen = true;
  EXPECT_EQ(NextAuthorization(), held);
}

TEST_F(SocketTest, MainWindowClientTakesRepliesWhateverTheFlags) {
  Platform::AppState::Get().UpdateWindowOpen = false;
  // With the flag cleared above, this is what lets the reply through.
  socket.SetFromMain(true);
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes());
  EXPECT_EQ(responses.count(), 1);
}

TEST_F(SocketTest, ErrorsEndTheRequestAndKeepTheToken) {
  SignIn();
  // Without rotation the held token stays valid, whatever the service did with the requests it
  // dropped.
  service.SetRotateTokens(false);
  QByteArray held = "Bearer " + service.LastIssuedToken().toUtf8();
  // The connection may be retried once or twice by the HTTP client; drop them all.
  service.Drop("data/exchanges/list", -1);
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes(2));
  EXPECT_EQ(responses.count(), 1);
  // However often the HTTP client tries again, the caller gets a single Error.
  ASSERT_EQ(errors.count(), 1);
  EXPECT_FALSE(ErrorMessage(0).isEmpty());
  // The script covers the endpoint that NextAuthorization uses, so it has to go first.
  service.ClearScripts();
  EXPECT_EQ(NextAuthorization(), held);
}

TEST_F(SocketTest, RequestThatCannotStartEndsInError) {
  for (const char* url :
       {"", "not a url", "http://127.0.0.1:1/", "https:///api/", "ftp://example.com/"}) {
    SCOPED_TRACE(url);
    socket.SetApiUrl(url);
    // Errors add up over the loop, so each pass measures from its own start. As no reply ever
    // comes, before + 1 is also the total to wait for.
    qsizetype before = errors.count();
    socket.ListExchanges();
    EXPECT_EQ(errors.count(), before);  // never inside the call
    ASSERT_TRUE(WaitForOutcomes(before + 1));
    EXPECT_EQ(errors.count(), before + 1);
    EXPECT_FALSE(ErrorMessage(before).isEmpty());
  }
  EXPECT_EQ(responses.count(), 0);
  EXPECT_TRUE(service.Requests().empty());
}

TEST_F(SocketTest, ConnectionRefusedEndsInError) {
  quint16 port;
  {
    // The port is read while the service lives. The end of the block closes it, leaving a valid
    // port number with no listener.
    FakeService gone;
    port = QUrl(gone.Url()).port();
  }
  socket.SetApiUrl(QStringLiteral("https://127.0.0.1:%1/api/").arg(port));
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes());
  EXPECT_EQ(errors.count(), 1);
}

TEST_F(SocketTest, UntrustedCertificateEndsInError) {
  FakeService stranger(FakeService::Certificate::Untrusted);
  // The account exists there, so the certificate is the only reason left for the sign-in to fail.
  stranger.AddUser("ann", "secret");
  socket.SetApiUrl(stranger.Url());
  socket.SignIn("ann", "secret", 2);
  ASSERT_TRUE(WaitForOutcomes());
  EXPECT_EQ(responses.count(), 0);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_TRUE(stranger.Requests().empty());  // the password never left the client
}

TEST_F(SocketTest, NoReplyWithinTheLimitEndsInError) {
  // The default is checked before the test shortens it.
  EXPECT_EQ(socket.TimeoutMs(), 60000);
  socket.SetTimeoutMs(300);
  service.Hang("data/exchanges/list");
  socket.ListExchanges();
  // The 5 s allowed here lie well above the 300 ms limit and far below the default, so a client
  // that ignored SetTimeoutMs would fail.
  ASSERT_TRUE(WaitForOutcomes(1, 5000));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(ErrorMessage(0), "The data service did not answer in time.");

  // A reply that comes after the limit is not handed on as well.
  service.Delay("data/exchanges/list", 800);
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes(2, 5000));
  QTest::qWait(1000);
  EXPECT_EQ(errors.count(), 2);
  EXPECT_EQ(responses.count(), 0);
}

// The limit counts time without data: a reply that keeps trickling in for longer than the
// limit arrives whole, one that goes silent for the limit ends in the time-out's Error.
TEST_F(SocketTest, TheLimitCountsTimeWithoutData) {
  for (int i = 0; i < 12; ++i)
    service.Market().exchanges.push_back({i + 1, QStringLiteral("Exchange %1").arg(i + 1), "X"});
  service.SetRequireToken(false);
  // The reference list, fetched in one go under the default limit and without signing in. The
  // trickled reply must equal it.
  const Json whole = Ask([&] { socket.ListExchanges(); }).Member("data");
  ASSERT_EQ(whole.size(), 12u);
  socket.SetTimeoutMs(1500);
  struct Case {
    const char* name;
    int stopAfter;  // -1: every piece comes
    bool answered;
  };
  // Twenty pieces 200 ms apart take about 4 s, beyond the 1.5 s limit, yet each gap is far below
  // it. Stopping after 5 pieces gives 1 s of data, then silence, so the Error is due at about 2.5
  // s.
  for (const Case& c : std::vector<Case>{{"data every 0.2 s for 4 s", -1, true},
                                         {"silent for 1.5 s after 1 s of data", 5, false}}) {
    SCOPED_TRACE(c.name);
    // Drops the outcomes of the reference request and of the previous case, so that a total of 1
    // means this request.
    responses.clear();
    errors.clear();
    service.Trickle("data/exchanges/list", 20, 200, c.stopAfter);
    socket.ListExchanges();
    ASSERT_TRUE(WaitForOutcomes(1, 10000));
    if (c.answered) {
      ASSERT_EQ(responses.count(), 1);
      EXPECT_EQ(LastReply().Member("data"), whole) << LastReply().Object().dump().substr(0, 300);
    } else {
      ASSERT_EQ(errors.count(), 1);
      EXPECT_EQ(ErrorMessage(0), "The data service did not answer in time.");
      // The pieces that did come are not handed on as a reply.
      EXPECT_EQ(responses.count(), 0);
    }
  }
}

TEST_F(SocketTest, SlowReplyWithinTheLimitArrives) {
  // Well under the default limit, which this test leaves alone.
  service.Delay("data/exchanges/list", 300);
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes());
  EXPECT_EQ(responses.count(), 1);
  EXPECT_EQ(errors.count(), 0);
}

TEST_F(SocketTest, TokenAndPasswordAreNeverLogged) {
  // Static because a message handler is a plain function pointer and its lambda cannot capture.
  // The list outlives the test, hence the clear for a repeated run.
  static QStringList logged;
  logged.clear();
  QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        // The fake service's own server logs what it receives; only the client counts.
        if (!QByteArray(context.category).startsWith("qt.httpserver")) logged << text;
      });
  // Turns on the debug output of all categories, Qt's own included, so that a secret logged there
  // is caught too.
  QLoggingCategory::setFilterRules("*.debug=true");
  SignIn();
  QString token = service.LastIssuedToken();
  NextAuthorization();
  service.Drop("data/exchanges/list", -1);
  socket.ListExchanges();
  // No ASSERT may stand between installing the handler and restoring it: an early return would
  // leave handler and filter rules in force for later tests. A missing outcome is caught by the
  // count check further down.
  WaitForOutcomes(responses.count() + errors.count() + 1);
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);
  ASSERT_EQ(errors.count(), 1);
  for (const QString& line : logged) {
    EXPECT_FALSE(line.contains(token)) << line.toStdString();
    EXPECT_FALSE(line.contains("secret")) << line.toStdString();
  }
}

}  // namespace

// How Halvorsk::Socket reads a reply: within its bound as the bytes arrive and again as a
// compressed one inflates, parsed on its worker thread, a price batch's rows handed to the
// taker one by one, and the delivery gate asked again once the parse has ended.
#include <QPointer>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "socket_fixture.h"

namespace {

using Halvorsk::ApiReply;
using Halvorsk::Json;
using Halvorsk::Socket;
using Packing = TestSupport::FakeService::Packing;

constexpr qint64 kPiece = 1 << 20;

// {"success":true,"data":[rows]} of the price batch's row shape, white space after it to
// exactly size bytes; rows, when given, receives how many it holds.
QByteArray PriceReply(qint64 size, int64_t* rows = nullptr) {
  const QByteArray row = "[101,20240102,12.34,12.5,12.1,12.3,123456]";
  QByteArray body = "{\"success\":true,\"data\":[";
  body.reserve(size);
  int64_t count = 0;
  while (body.size() + row.size() + 3 <= size) {
    if (count++ > 0) body += ',';
    body += row;
  }
  body += "]}";
  body += QByteArray(size - body.size(), ' ');
  if (rows) *rows = count;
  return body;
}

// An empty list with white space after it to exactly size bytes.
QByteArray TreeReply(qint64 size) {
  QByteArray body = "{\"success\":true,\"data\":[]}";
  return body + QByteArray(size - body.size(), ' ');
}

TestSupport::FakeService::Piece PiecesOf(const QByteArray& body) {
  return [body](int64_t i) { return body.mid(i * kPiece, kPiece); };
}

// Counts the rows it is handed.
class CountedRows : public Halvorsk::ReplyRows {
 public:
  void Take(Json&& row) override { count = row.is_discarded() ? 0 : count + 1; }
  int64_t count = 0;
};

// Holds the parse in its first row until released, and notes when it is gone.
struct HeldParse {
  std::mutex mutex;
  std::condition_variable changed;
  bool made = false;
  bool started = false;
  bool released = false;
  bool gone = false;

  bool Started() {
    const std::lock_guard<std::mutex> lock(mutex);
    return started;
  }
  bool Gone() {
    const std::lock_guard<std::mutex> lock(mutex);
    return gone;
  }
  bool Running() {
    const std::lock_guard<std::mutex> lock(mutex);
    return made && !gone;
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class HeldRows : public Halvorsk::ReplyRows {
 public:
  explicit HeldRows(std::shared_ptr<HeldParse> held) : mHeld(std::move(held)) {
    const std::lock_guard<std::mutex> lock(mHeld->mutex);
    mHeld->made = true;
  }
  ~HeldRows() override {
    const std::lock_guard<std::mutex> lock(mHeld->mutex);
    mHeld->gone = true;
  }
  void Take(Json&&) override {
    std::unique_lock<std::mutex> lock(mHeld->mutex);
    mHeld->started = true;
    mHeld->changed.wait(lock, [this] { return mHeld->released; });
  }

 private:
  std::shared_ptr<HeldParse> mHeld;
};

class SocketReplyTest : public TestSupport::SocketFixture {
 protected:
  SocketReplyTest() { parse = std::make_shared<HeldParse>(); }
  // A held parse never outlives the test, whatever it stopped at.
  ~SocketReplyTest() override {
    parse->Release();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !parse->Running(); }, 10000));
  }

  // Signs in, keeps the service's token valid, and returns the header it goes with.
  QByteArray SignInAndHold() {
    SignIn();
    service.SetRotateTokens(false);
    return "Bearer " + service.LastIssuedToken().toUtf8();
  }
  // The Authorization header of one more request.
  QByteArray NextAuthorization() {
    const size_t requests = service.Requests().size();
    Ask([this] { socket.ListExchanges(); });
    return service.Requests().size() > requests ? service.Last().Header("Authorization") : QByteArray("none sent");
  }
  void HoldTheParse() {
    socket.SetPriceRowTaker([h = parse] { return std::make_shared<HeldRows>(h); });
  }
  void AskForPrices() { socket.GetBatchPrices(Json::parse(R"([{"securityid":101,"lastdate":0}])")); }
  // The next answer to the endpoint: the body, compressed as the packing says, streamed
  // with its length or chunked.
  void Serve(const QString& endpoint, const QByteArray& body, bool lengthGiven, Packing packing = Packing::None) {
    const QByteArray sent = TestSupport::FakeService::Pack(body, packing);
    service.Stream(endpoint, PiecesOf(sent), lengthGiven ? std::optional<qint64>(sent.size()) : std::nullopt, 200,
                   TestSupport::FakeService::EncodingName(packing));
  }
  // A price batch or a securities list.
  static QString EndpointOf(bool priceBatch) { return priceBatch ? "data/eod/getbatch" : "data/securities/list"; }
  void AskFor(bool priceBatch) {
    if (priceBatch) AskForPrices();
    else socket.ListSecurities(1);
  }
  // The one outcome is a successful reply whose "data" stays an empty list, with a price
  // batch's rows all handed to the taker.
  void ExpectReadWhole(bool priceBatch, int64_t rows) {
    ASSERT_TRUE(WaitForOutcomes(1, 60000));
    ASSERT_EQ(errors.count(), 0) << ErrorMessage(0).toStdString();
    const ApiReply reply = LastReply();
    EXPECT_TRUE(reply.Success());
    EXPECT_EQ(reply.Member("data"), Json::array());
    const auto* counted = dynamic_cast<const CountedRows*>(reply.Rows().get());
    if (priceBatch) {
      ASSERT_NE(counted, nullptr);
      EXPECT_EQ(counted->count, rows);
    } else {
      EXPECT_EQ(counted, nullptr);  // only a price batch's rows are taken
    }
  }

  std::shared_ptr<HeldParse> parse;
};

struct BoundCase {
  const char* name;
  bool priceBatch;
  bool lengthGiven;
  Packing packing;
};

const std::vector<BoundCase> kBoundCases = {
    {"price batch, its length given", true, true, Packing::None},
    {"price batch, chunked", true, false, Packing::None},
    {"securities list, its length given", false, true, Packing::None},
    {"securities list, chunked", false, false, Packing::None},
};

// A compressed reply is counted as it inflates, so that few bytes may come past the bound.
const std::vector<BoundCase> kPackedCases = {
    {"price batch, gzip", true, false, Packing::Gzip},
    {"price batch, gzip, its length given", true, true, Packing::Gzip},
    {"price batch, deflate", true, false, Packing::Deflate},
    {"securities list, gzip", false, false, Packing::Gzip},
    {"securities list, deflate, its length given", false, true, Packing::Deflate},
    {"securities list, raw deflate", false, false, Packing::RawDeflate},
};

// One byte past the bound ends the request without a reply, told as too large (not as a
// time-out, never as a reply), and the token stays: chunked, the bytes are counted as they
// come, a compressed reply's as it inflates.
TEST_F(SocketReplyTest, AReplyPastItsBoundEndsInErrorAndKeepsTheToken) {
  const QByteArray held = SignInAndHold();
  socket.SetPriceRowTaker([] { return std::make_shared<CountedRows>(); });
  std::vector<BoundCase> cases = kBoundCases;
  cases.insert(cases.end(), kPackedCases.begin(), kPackedCases.end());
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    const qint64 bound = c.priceBatch ? Socket::PriceReplyBound : Socket::ReplyBound;
    const QByteArray body = c.priceBatch ? PriceReply(bound + 1) : TreeReply(bound + 1);
    Serve(EndpointOf(c.priceBatch), body, c.lengthGiven, c.packing);
    AskFor(c.priceBatch);
    ASSERT_TRUE(WaitForOutcomes(1, 60000));
    EXPECT_EQ(responses.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(ErrorMessage(0), c.priceBatch ? "The data service's reply was larger than 64 MB; nothing of it was used."
                                            : "The data service's reply was larger than 16 MB; nothing of it was used.");
    EXPECT_EQ(NextAuthorization(), held);
  }
}

// A reply whose head gives a length past the bound is refused there: its body never comes,
// and the refusal does not wait for the time-out of a minute.
TEST_F(SocketReplyTest, ALengthPastTheBoundIsRefusedBeforeTheBody) {
  ASSERT_EQ(socket.TimeoutMs(), 60000);
  service.SetRequireToken(false);
  for (const BoundCase& c : kBoundCases) {
    if (!c.lengthGiven) continue;
    SCOPED_TRACE(c.name);
    errors.clear();
    const qint64 bound = c.priceBatch ? Socket::PriceReplyBound : Socket::ReplyBound;
    service.Stream(c.priceBatch ? "data/eod/getbatch" : "data/securities/list", [](int64_t) { return QByteArray(); },
                   bound + 1);
    if (c.priceBatch) AskForPrices();
    else socket.ListSecurities(1);
    ASSERT_TRUE(WaitForOutcomes(1, 20000));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(ErrorMessage(0).startsWith("The data service's reply was larger than")) << ErrorMessage(0).toStdString();
    EXPECT_EQ(responses.count(), 0);
  }
}

// A reply of exactly its bound is read: the price rows, counted as they arrive without a
// length, reach the taker one by one, and "data" stays an empty list.
TEST_F(SocketReplyTest, AReplyAtItsBoundIsRead) {
  service.SetRequireToken(false);
  socket.SetPriceRowTaker([] { return std::make_shared<CountedRows>(); });
  for (const BoundCase& c : kBoundCases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    int64_t rows = 0;
    const QByteArray body = c.priceBatch ? PriceReply(Socket::PriceReplyBound, &rows) : TreeReply(Socket::ReplyBound);
    Serve(EndpointOf(c.priceBatch), body, c.lengthGiven);
    AskFor(c.priceBatch);
    ExpectReadWhole(c.priceBatch, rows);
    if (c.priceBatch) {
      EXPECT_GT(rows, 1500000);
    }
  }
}

// A price reply that keeps arriving for longer than the time-out is read whole.
TEST_F(SocketReplyTest, APriceReplyThatTricklesIsNotTimedOut) {
  service.SetRequireToken(false);
  for (int day = 1; day <= 200; ++day) service.Market().prices[101].push_back({20230000 + day, 1, 2, 0.5, 1.5, 10});
  socket.SetPriceRowTaker([] { return std::make_shared<CountedRows>(); });
  socket.SetTimeoutMs(1500);
  service.Trickle("data/eod/getbatch", 20, 200);
  AskForPrices();
  ASSERT_TRUE(WaitForOutcomes(1, 20000));
  ASSERT_EQ(errors.count(), 0) << ErrorMessage(0).toStdString();
  const auto* counted = dynamic_cast<const CountedRows*>(LastReply().Rows().get());
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->count, 200);
}

// The gate is asked again when the parse has ended: a window closed meanwhile takes no
// reply, and the token it carried is not taken.
TEST_F(SocketReplyTest, AReplyWhoseWindowClosedDuringTheParseIsDropped) {
  const QByteArray held = SignInAndHold();
  HoldTheParse();
  service.RespondRaw("data/eod/getbatch", 200, R"({"success":true,"token":"other","data":[[101,20240102,1,2,0.5,1.5,10]]})",
                     "application/json");
  AskForPrices();
  ASSERT_TRUE(QTest::qWaitFor([this] { return parse->Started(); }, 10000));
  Platform::AppState::Get().UpdateWindowOpen = false;
  parse->Release();
  ASSERT_TRUE(QTest::qWaitFor([this] { return parse->Gone(); }, 10000));
  QTest::qWait(100);
  EXPECT_EQ(responses.count(), 1);  // the sign-in's
  EXPECT_EQ(errors.count(), 0);
  Platform::AppState::Get().FeedbackWindowOpen = true;
  EXPECT_EQ(NextAuthorization(), held);
}

// A socket deleted while its reply is parsed is not called: the result is dropped.
TEST_F(SocketReplyTest, ASocketDeletedDuringItsParseDropsTheResult) {
  service.SetRequireToken(false);
  auto* doomed = new Socket;
  doomed->SetApiUrl(service.Url());
  doomed->SetPriceRowTaker([h = parse] { return std::make_shared<HeldRows>(h); });
  bool answered = false;
  QObject::connect(doomed, &Socket::Response, [&answered] { answered = true; });
  service.RespondRaw("data/eod/getbatch", 200, R"({"success":true,"data":[[101,20240102,1,2,0.5,1.5,10]]})",
                     "application/json");
  doomed->GetBatchPrices(Json::parse(R"([{"securityid":101,"lastdate":0}])"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return parse->Started(); }, 10000));
  delete doomed;
  parse->Release();
  ASSERT_TRUE(QTest::qWaitFor([this] { return parse->Gone(); }, 10000));
  QTest::qWait(100);
  EXPECT_FALSE(answered);
}

// The fallback reply carries no token and so clears the held one: a ticket sent again after
// an error page goes without one.
TEST_F(SocketReplyTest, TheFallbackReplyClearsTheToken) {
  SignIn();
  service.RespondRaw("tickets/create", 500, "<html><body>Internal error</body></html>");
  const ApiReply failed = Ask([this] { socket.CreateTicket(2, "It broke."); });
  EXPECT_TRUE(failed.IsFallback());
  EXPECT_EQ(failed.Message(), "Invalid JSON response.");
  Ask([this] { socket.CreateTicket(2, "It broke."); });
  EXPECT_EQ(service.Last().endpoint, "tickets/create");
  EXPECT_FALSE(service.Last().HasHeader("Authorization"));
}

// The request asks only for what the socket inflates itself, so that nothing else inflates
// a reply before its count.
TEST_F(SocketReplyTest, TheRequestAsksForGzipAndDeflateOnly) {
  service.SetRequireToken(false);
  Ask([this] { socket.ListExchanges(); });
  EXPECT_EQ(service.Last().Header("Accept-Encoding"), "gzip, deflate");
}

struct WithinCase {
  const char* name;
  bool priceBatch;
  qint64 size;
  Packing packing;
};

// A reply compressed at any ratio is read whole when it inflates within its bound (the 11 MB
// comes from some 33 kB, a ratio Qt itself refuses), at its bound exactly too.
TEST_F(SocketReplyTest, ACompressedReplyWithinItsBoundIsReadWhole) {
  service.SetRequireToken(false);
  socket.SetPriceRowTaker([] { return std::make_shared<CountedRows>(); });
  const std::vector<WithinCase> cases = {
      {"price batch of 11 MB, gzip", true, 11 << 20, Packing::Gzip},
      {"price batch at its bound, gzip", true, Socket::PriceReplyBound, Packing::Gzip},
      {"securities list at its bound, deflate", false, Socket::ReplyBound, Packing::Deflate},
      {"securities list at its bound, raw deflate", false, Socket::ReplyBound, Packing::RawDeflate},
  };
  for (const WithinCase& c : cases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    int64_t rows = 0;
    const QByteArray body = c.priceBatch ? PriceReply(c.size, &rows) : TreeReply(c.size);
    if (c.size == 11 << 20) {
      EXPECT_LT(TestSupport::FakeService::Pack(body, c.packing).size(), 100 << 10);
    }
    Serve(EndpointOf(c.priceBatch), body, false, c.packing);
    AskFor(c.priceBatch);
    ExpectReadWhole(c.priceBatch, rows);
  }
}

// A compressed body that cannot be inflated whole, or one in an encoding not asked for, is a
// request without a reply: Error, the token kept, nothing of the body shown.
TEST_F(SocketReplyTest, ACompressedBodyThatCannotBeInflatedEndsInErrorAndKeepsTheToken) {
  const QByteArray held = SignInAndHold();
  const QByteArray body = R"({"success":true,"token":"other","data":[)" + QByteArray(100000, ' ') + "]}";
  const QByteArray gzip = TestSupport::FakeService::Pack(body, Packing::Gzip);
  QByteArray badCheck = gzip;
  badCheck[badCheck.size() - 6] = char(badCheck[badCheck.size() - 6] ^ 0x5a);  // its CRC
  const QString damaged = "The data service's reply arrived damaged; nothing of it was used.";
  const struct {
    const char* name;
    QByteArray bytes;
    QByteArray encoding;
    QString message;
  } cases[] = {
      {"a gzip stream with a wrong check", badCheck, "gzip", damaged},
      {"a gzip stream cut in half", gzip.left(gzip.size() / 2), "gzip", damaged},
      {"a gzip stream with bytes after it", gzip + "trailing", "gzip", damaged},
      {"plain text told as gzip", body, "gzip", damaged},
      {"a deflate stream cut in half", TestSupport::FakeService::Pack(body, Packing::RawDeflate).left(40), "deflate",
       damaged},
      {"an encoding not asked for", body, "br",
       "The data service's reply came in an encoding this program cannot read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    service.RespondRaw("data/exchanges/list", 200, c.bytes, "application/json", 1, c.encoding);
    socket.ListExchanges();
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(responses.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(ErrorMessage(0), c.message);
    EXPECT_EQ(NextAuthorization(), held);
  }
}

// A body cut off before its end is no reply, compressed or not: Error, the token kept.
TEST_F(SocketReplyTest, ABodyCutOffEndsInErrorAndKeepsTheToken) {
  const QByteArray held = SignInAndHold();
  const QByteArray body = TreeReply(1 << 20);
  for (const Packing packing : {Packing::None, Packing::Gzip}) {
    SCOPED_TRACE(TestSupport::FakeService::EncodingName(packing).toStdString());
    responses.clear();
    errors.clear();
    const size_t requests = service.Requests().size();
    const QByteArray sent = TestSupport::FakeService::Pack(body, packing);
    service.Stream("data/securities/list", [sent](int64_t i) { return i == 0 ? sent.left(sent.size() / 2) : QByteArray(); },
                   sent.size(), 200, TestSupport::FakeService::EncodingName(packing));
    socket.ListSecurities(1);
    ASSERT_TRUE(service.WaitForRequests(requests + 1));
    QTest::qWait(300);  // the head and the first part have come
    service.CutConnections();
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(responses.count(), 0);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(NextAuthorization(), held);
  }
}

// A compressed reply that its window no longer takes is dropped after it is inflated, its
// token untaken.
TEST_F(SocketReplyTest, ACompressedReplyOfAClosedWindowIsDropped) {
  const QByteArray held = SignInAndHold();
  Platform::AppState::Get().UpdateWindowOpen = false;
  const QByteArray body = R"({"success":true,"token":"other","data":[]})";
  service.RespondRaw("data/exchanges/list", 200, TestSupport::FakeService::Pack(body, Packing::Gzip),
                     "application/json", 1, "gzip");
  socket.ListExchanges();
  ASSERT_TRUE(service.WaitForRequests(2));
  QTest::qWait(500);
  EXPECT_EQ(responses.count(), 1);  // the sign-in's
  EXPECT_EQ(errors.count(), 0);
  Platform::AppState::Get().FeedbackWindowOpen = true;
  EXPECT_EQ(NextAuthorization(), held);
}

// A gzip body with zero bytes after its last member is read as gzip(1) reads it.
TEST_F(SocketReplyTest, AGzipBodyFollowedByZeroPaddingIsRead) {
  service.SetRequireToken(false);
  const QByteArray first = R"({"success":true,"message":"padded",)";
  const QByteArray second = R"("data":[{"exchangeid":7}]})";
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"one member", TestSupport::FakeService::Pack(first + second, Packing::Gzip) + QByteArray(512, '\0')},
      {"two members", TestSupport::FakeService::Pack(first, Packing::Gzip) +
                          TestSupport::FakeService::Pack(second, Packing::Gzip) + QByteArray(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    service.RespondRaw("data/exchanges/list", 200, c.bytes, "application/json", 1, "gzip");
    socket.ListExchanges();
    ASSERT_TRUE(WaitForOutcomes(1));
    ASSERT_EQ(errors.count(), 0) << ErrorMessage(0).toStdString();
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(LastReply().Message(), "padded");
    EXPECT_EQ(LastReply().Member("data"), Json::parse(R"([{"exchangeid":7}])"));
  }
}

// An empty body told as compressed is an empty body, as one sent as it is: a reply of an
// empty object under any status, handed on.
TEST_F(SocketReplyTest, AnEmptyCompressedBodyIsAnEmptyBody) {
  service.SetRequireToken(false);
  const struct {
    const char* name;
    int status;
    QByteArray encoding;
  } cases[] = {
      {"200, as it is", 200, ""},   {"200, gzip", 200, "gzip"}, {"200, deflate", 200, "deflate"},
      {"401, as it is", 401, ""},   {"401, gzip", 401, "gzip"}, {"404, gzip", 404, "gzip"},
      {"404, deflate", 404, "deflate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    responses.clear();
    errors.clear();
    service.RespondRaw("data/exchanges/list", c.status, QByteArray(), "application/json", 1, c.encoding);
    socket.ListExchanges();
    ASSERT_TRUE(WaitForOutcomes(1));
    ASSERT_EQ(errors.count(), 0) << ErrorMessage(0).toStdString();
    ASSERT_EQ(responses.count(), 1);
    EXPECT_FALSE(LastReply().IsFallback());
    EXPECT_EQ(LastReply().Object(), Json::object());
  }
}

// An HTTP error status with a whole compressed JSON body is a reply like any other.
TEST_F(SocketReplyTest, AnErrorStatusWithACompressedJsonBodyIsAReply) {
  SignIn();
  for (const Packing packing : {Packing::Gzip, Packing::RawDeflate}) {
    SCOPED_TRACE(TestSupport::FakeService::EncodingName(packing).toStdString());
    responses.clear();
    errors.clear();
    const QByteArray body = R"({"success":false,"message":"Token expired.","error_code":1001})";
    service.RespondRaw("data/exchanges/list", 401, TestSupport::FakeService::Pack(body, packing), "application/json",
                       1, TestSupport::FakeService::EncodingName(packing));
    socket.ListExchanges();
    ASSERT_TRUE(WaitForOutcomes(1));
    ASSERT_EQ(errors.count(), 0) << ErrorMessage(0).toStdString();
    ASSERT_EQ(responses.count(), 1);
    EXPECT_FALSE(LastReply().Success());
    EXPECT_EQ(LastReply().Message(), "Token expired.");
  }
}

}  // namespace

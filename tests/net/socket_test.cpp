#include <QLoggingCategory>

#include "net/socket.h"
#include "socket_fixture.h"

namespace {

using TestSupport::FakeService;

class SocketTest : public TestSupport::SocketFixture {};

TEST_F(SocketTest, SignInReachesTheServiceAsTyped) {
  service.AddUser("a&b=c+d%", "p+q %");
  socket.SignIn("a&b=c+d%", "p+q %", 2);
  ASSERT_TRUE(WaitForOutcomes());
  ASSERT_EQ(service.Requests().size(), 1u);
  const TestSupport::RecordedRequest& r = service.Last();
  TestSupport::FormFields expected = {{"username", "a&b=c+d%"}, {"password", "p+q %"}, {"productid", "2"}};
  EXPECT_EQ(r.form, expected);
  ASSERT_EQ(responses.count(), 1);
  EXPECT_TRUE(Reply(0).Success());
}

TEST_F(SocketTest, SmokeList) {
  SignIn();
  socket.ListExchanges();
  ASSERT_TRUE(WaitForOutcomes(2));
  for (const auto& r : service.Requests()) {
    qDebug() << r.method << r.path << r.rawQuery << r.body;
    for (auto& h : r.headers) qDebug() << h.first << h.second;
  }
  qDebug() << QString::fromStdString(LastReply().Object().dump());
}

}  // namespace

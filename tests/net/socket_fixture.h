#pragma once
// A socket pointed at a fresh fake data service, with the Update Data window's flag
// set so that replies pass the delivery gate, and waits for the socket's outcomes.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "net/socket.h"
#include "platform/app_state.h"
#include "support/fake_service.h"

namespace TestSupport {

class SocketFixture : public ::testing::Test {
 protected:
  SocketFixture() {
    service.AddUser("ann", "secret");
    socket.SetApiUrl(service.Url());
    Platform::AppState::Get().UpdateWindowOpen = true;
  }
  ~SocketFixture() override {
    Platform::AppState::Get().UpdateWindowOpen = false;
    Platform::AppState::Get().FeedbackWindowOpen = false;
  }

  // Runs the event loop until `count` outcomes (replies and errors) have arrived.
  bool WaitForOutcomes(qsizetype count = 1, int timeoutMs = 10000) {
    return QTest::qWaitFor([&] { return responses.count() + errors.count() >= count; }, timeoutMs);
  }
  Halvorsk::ApiReply Reply(qsizetype i) const {
    if (i < 0 || i >= responses.count()) {
      ADD_FAILURE() << "no reply " << i;
      return Halvorsk::ApiReply();
    }
    return qvariant_cast<Halvorsk::ApiReply>(responses.at(i).at(1));
  }
  Halvorsk::ApiReply LastReply() const { return Reply(responses.count() - 1); }
  QString ErrorMessage(qsizetype i) const { return errors.at(i).at(1).toString(); }

  // Runs one request and returns its reply (an empty object when it ended in Error).
  template <typename Start>
  Halvorsk::ApiReply Ask(Start start) {
    qsizetype outcomes = responses.count() + errors.count();
    qsizetype before = responses.count();
    start();
    EXPECT_TRUE(WaitForOutcomes(outcomes + 1));
    return responses.count() > before ? LastReply() : Halvorsk::ApiReply();
  }

  // Signs in as ann and waits for the reply.
  void SignIn() {
    qsizetype before = responses.count();
    socket.SignIn("ann", "secret", 2);
    ASSERT_TRUE(WaitForOutcomes(responses.count() + errors.count() + 1));
    ASSERT_EQ(responses.count(), before + 1);
    ASSERT_TRUE(LastReply().Success());
  }

  FakeService service;
  Halvorsk::Socket socket;
  QSignalSpy responses{&socket, &Halvorsk::Socket::Response};
  QSignalSpy errors{&socket, &Halvorsk::Socket::Error};
};

}  // namespace TestSupport

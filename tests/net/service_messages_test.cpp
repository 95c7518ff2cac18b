/*
 * Turns literal reply bodies and client error texts into what the user is shown, with no socket or
 * fake service involved. Each reply comes from ApiReply::FromBody and is put to two questions:
 * whether it clears the stored sign-in, and which text it shows. The two answers are independent,
 * as a reply may have a text to show and still leave the sign-in alone. NetworkErrorBox takes the
 * client's own message instead of a reply.
 */
#include "net/service_messages.h"

#include <gtest/gtest.h>

using Halvorsk::ApiReply;
using Halvorsk::Json;

TEST(ServiceMessages, OnlyTheServicesOwnRefusalClearsTheStoredSignIn) {
  struct Case {
    const char* name;
    ApiReply reply;
    bool clears;
    QString text;
  };
  // Only a boolean false in "success" clears: the text "false", the number 0, a missing member and
  // a body that does not parse all keep the sign-in. A missing "message" gets the default text,
  // while an empty one stays empty.
  const Case cases[] = {
      {"refusal", ApiReply::FromBody(R"({"success":false,"message":"Invalid user name or password."})"), true,
       "Invalid user name or password."},
      {"refusal carrying a response member", ApiReply::FromBody(R"({"success":false,"response":"x","message":"No"})"),
       true, "No"},
      {"refusal without message", ApiReply::FromBody(R"({"success":false})"), true,
       "Unexpected server socket error."},
      {"proxy page", ApiReply::FromBody("<html>Bad gateway</html>"), false, "Invalid JSON response."},
      {"cut-off body", ApiReply::FromBody(R"({"success":false,"mess)"), false, "Invalid JSON response."},
      {"no success", ApiReply::FromBody(R"({"message":"Hello"})"), false, "Hello"},
      {"success as text", ApiReply::FromBody(R"({"success":"false","message":"No"})"), false, "No"},
      {"success as number", ApiReply::FromBody(R"({"success":0})"), false, "Unexpected server socket error."},
      {"accepted", ApiReply::FromBody(R"({"success":true,"message":""})"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Halvorsk::RefusalClearsSignIn(c.reply), c.clears);
    EXPECT_EQ(Halvorsk::RefusalText(c.reply), c.text);
  }
}

TEST(ServiceMessages, ALongMessageIsQuotedCutInTheBox) {
  const std::string huge(5'000'000, 'M');
  const ApiReply reply = ApiReply::FromBody(QByteArray::fromStdString(R"({"success":false,"message":")" + huge + "\"}"));
  // Of 5,000,000 characters 100 stay, followed by one ellipsis character, 101 in all.
  EXPECT_EQ(Halvorsk::RefusalText(reply), QString(100, 'M') + QChar(0x2026));
  const Platform::MessageRequest box = Halvorsk::NetworkErrorBox(QString::fromStdString(huge));
  EXPECT_TRUE(box.text.endsWith("ERROR: " + QString(100, 'M') + QChar(0x2026)));
}

TEST(ServiceMessages, NetworkErrorBoxShowsTheClientsMessageAsItComes) {
  for (const QString& message : {QString("Connection refused"), QString(), QString("\"quoted\" text.")}) {
    SCOPED_TRACE(message.toStdString());
    const Platform::MessageRequest box = Halvorsk::NetworkErrorBox(message);
    EXPECT_EQ(box.title, "Network Error");
    EXPECT_EQ(box.icon, Platform::MessageIcon::Stop);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    // An empty message still leaves "ERROR: " with its trailing space, and quotes are not escaped.
    EXPECT_EQ(box.text,
              "An unexpected network error occured.\nPlease make sure you have a working Internet connection.\n\n"
              "ERROR: " + message);
  }
}

/*
 * Turns the outcomes of data service requests into text for the user. Text from outside, a
 * transport error or the reply's "message", passes through CutForBox first; the fixed fallback
 * does not.
 */
#include "net/service_messages.h"

#include "platform/display_text.h"

namespace Halvorsk {

Platform::MessageRequest NetworkErrorBox(const QString& message) {
  Platform::MessageRequest box;
  box.icon = Platform::MessageIcon::Stop;
  box.title = QStringLiteral("Network Error");
  box.text = QStringLiteral(
                 "An unexpected network error occured.\n"
                 "Please make sure you have a working Internet connection.\n\nERROR: ") +
             Platform::CutForBox(message);
  return box;
}

QString UnexpectedReplyText() { return QStringLiteral("Unexpected server socket error."); }

QString RefusalText(const ApiReply& reply) {
  return reply.Has("message") ? Platform::CutForBox(reply.Message()) : UnexpectedReplyText();
}

bool RefusalClearsSignIn(const ApiReply& reply) {
  // The type is tested before the value is read, so a "success" of 0 or "false" clears nothing.
  const Json& success = reply.Member("success");
  return !reply.IsFallback() && success.is_boolean() && !success.get<bool>();
}

}  // namespace Halvorsk

#pragma once
// What every window that talks to the data service tells the user about its client's
// outcomes, and the one rule on which outcomes clear the stored sign-in details. The
// Update Data, Client Feedback and main windows all go through these.

#include <QString>

#include "net/api_reply.h"
#include "platform/ui.h"

namespace Halvorsk {

// The stop box "Network Error" for a request that ended without a reply; message is the
// client's Error text, shown after "ERROR: " as it comes.
Platform::MessageRequest NetworkErrorBox(const QString& message);

// The text for a reply that does not fit the envelope (no "success", or a refusal
// without a "message").
QString UnexpectedReplyText();
// A refusal's text for the user: its "message", else UnexpectedReplyText().
QString RefusalText(const ApiReply& reply);

// Whether a refused sign-in clears the stored details: only when the service itself sent
// a JSON refusal ("success" false). The fallback reply (a proxy's page, a cut-off body)
// and a reply without a Boolean "success" say nothing about the details.
bool RefusalClearsSignIn(const ApiReply& reply);

}  // namespace Halvorsk

// The synchronisation's poll reply as the main window takes it: the envelope, the server
// time, a refusal's text, and whether its "data" says the watchlists changed. A reply read
// as news must hold a Boolean "changed" that is true, or the run stops.
#include "fuzz_support.h"
#include "main/watchlist_merge.h"
#include "net/api_reply.h"
#include "net/service_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(Fuzz::Bytes(data, size));
  if (!reply.HasSuccess()) return 0;
  (void)reply.ServerTime();
  if (!reply.Success()) {
    (void)reply.ErrorCode();
    (void)Halvorsk::RefusalText(reply);
    return 0;
  }
  const Halvorsk::Json& body = reply.Member("data");
  const std::optional<bool> changed = Quorvant::WatchlistMerge::PollChanged(body);
  if (changed.value_or(false)) {
    const auto it = body.find("changed");
    if (it == body.end() || !it->is_boolean() || !it->get<bool>()) std::abort();
  }
  return 0;
}

// A reply body of the data service: the envelope, the look-ups every owner makes (the
// sign-in, feedback and single-change replies read nothing else), and the update steps
// that check or write a reply without the catalogue (the system watchlists).
#include "fuzz_support.h"
#include "net/api_reply.h"
#include "net/service_messages.h"
#include "update/system_watchlist_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QDir home = Fuzz::Home();
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(Fuzz::Bytes(data, size));
  reply.LookupBool("success", false);
  reply.LookupText("message", QString());
  reply.LookupInt("error_code", 0);
  reply.LookupInt("servertime", 0);
  (void)Halvorsk::RefusalText(reply);
  (void)Halvorsk::RefusalClearsSignIn(reply);
  (void)reply.Member("success").is_boolean();
  const Halvorsk::Json copy = reply.Member("data");
  (void)copy.dump(-1, ' ', false, Halvorsk::Json::error_handler_t::replace);
  namespace Writer = Quorvant::SystemWatchlistWriter;
  if (Writer::CheckList(copy).ok) {
    for (const Halvorsk::Json& item : copy) (void)item;
  }
  Writer::Write(home, 12, QStringLiteral("Fuzz"), copy);
  return 0;
}

// A reply body of the data service: the envelope, the look-ups every owner makes (the
// sign-in, feedback and single-change replies read nothing else), and the update steps
// that check or write a reply without the catalogue (the system watchlists). The JSON
// reader's check of a text, whole and as the elements of an array, is held to the
// parser's own answer for the body.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "net/api_reply.h"
#include "net/service_messages.h"
#include "store/json_check.h"
#include "store/json_read.h"
#include "support/base/sax_calls.h"
#include "update/system_watchlist_writer.h"

namespace {

// The check answers as the parser does and counts the calls it makes before its fault, but
// for a text nested deeper than the reader reads, which it refuses.
void CheckAsTheParser(const Quorvant::JsonRead::TextCheck& check, const std::string& text) {
  const TestSupport::SaxCalls parser = TestSupport::ParserSaxCalls(text);
  if (parser.deepest > static_cast<size_t>(Quorvant::JsonRead::kMaxJsonDepth)) {
    if (check.json) std::abort();
    return;
  }
  if (check.json != Halvorsk::Json::accept(text) || check.calls != parser.calls) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CheckAsTheParser(Quorvant::JsonRead::CheckJsonText(text, text + size), std::string(text, size));
  CheckAsTheParser(Quorvant::JsonRead::CheckJsonElements(text, text + size), "[" + std::string(text, size) + "]");
  const QDir home = Fuzz::EmptyFolder("watchlists");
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

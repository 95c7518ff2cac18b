#pragma once
// What the JSON reader's files share: json_read.cpp builds values (the whole text, or the
// elements between two cuts read as one array), json_read_parts.cpp cuts a long array and
// reads its parts on threads of their own, json_read_service_reply.cpp reads a reply's
// envelope and rows; every text and part is read through ReadChecked. Included by those
// files only.

#include <QByteArray>

#include <cstddef>
#include <string>
#include <vector>

#include "store/json_check.h"
#include "store/json_read.h"

namespace Quorvant::JsonRead {

// A SAX handler that passes the first `calls` calls on to handler and stops the parser
// after the last of them.
template <class Handler>
class StopAfter {
 public:
  using Json = Platform::Json;

  StopAfter(Handler& handler, size_t calls) : mHandler(handler), mLeft(calls) {}

  bool null() { return Go(mHandler.null()); }
  bool boolean(bool v) { return Go(mHandler.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return Go(mHandler.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Go(mHandler.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const std::string& s) { return Go(mHandler.number_float(v, s)); }
  bool string(std::string& v) { return Go(mHandler.string(v)); }
  bool binary(Json::binary_t& v) { return Go(mHandler.binary(v)); }
  bool start_object(size_t n) { return Go(mHandler.start_object(n)); }
  bool start_array(size_t n) { return Go(mHandler.start_array(n)); }
  bool end_object() { return Go(mHandler.end_object()); }
  bool end_array() { return Go(mHandler.end_array()); }
  bool key(std::string& k) { return Go(mHandler.key(k)); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool Go(bool going) { return going && --mLeft > 0; }

  Handler& mHandler;
  size_t mLeft;
};

// Reads [first, last), the text that check was made of, into handler: false when it is no
// JSON (or handler stops the parser). Such a text is read only where handsOn (a handler that
// hands on what it reads), and then only to its fault: the parser is stopped before it
// meets it, and the handler gets what the parser alone would give it.
template <class Iterator, class Handler>
bool ReadChecked(Iterator first, Iterator last, const TextCheck& check, Handler& handler, bool handsOn) {
  if (check.json) return Platform::Json::sax_parse(first, last, &handler);
  if (handsOn && check.calls > 0) {
    StopAfter<Handler> stopping(handler, check.calls);
    Platform::Json::sax_parse(first, last, &stopping);
  }
  return false;
}

// [begin, end) read whole: discarded when it is no JSON text or breaks a bound.
Platform::Json ParseWhole(const char* begin, const char* end, const ElementDrop* drop);
// The elements between two cuts, [begin, end), read as one array under the same bounds:
// discarded when they are not one or more elements.
Platform::Json ReadPart(const char* begin, const char* end, const ElementDrop* drop);
// ParseJsonKeeping's read of the elements between two cuts as one array, handed to take:
// discarded when they are not one or more elements.
Platform::Json KeepPart(const char* begin, const char* end, const std::vector<std::string>& members,
                        const ArrayElementTake& take);
// ParseJson's read: whole when the text is short, else in as many parts as its size and
// the cores allow.
Platform::Json ReadSized(const QByteArray& text, const ElementDrop* drop);

}  // namespace Quorvant::JsonRead

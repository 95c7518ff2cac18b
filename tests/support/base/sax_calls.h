#pragma once
// What nlohmann's parser makes of a text, told through its SAX interface: the calls it makes
// of a handler before it meets a fault (all of them when there is none) and the deepest
// nesting of arrays and objects it reads on the way. The JSON reader's check of a text
// (store/json_check.h) is held to both.

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/settings.h"

namespace TestSupport {

struct SaxCalls {
  size_t calls = 0;
  size_t deepest = 0;
};

inline SaxCalls ParserSaxCalls(const std::string& text) {
  using Json = Platform::Json;
  struct Counter {
    SaxCalls seen;
    size_t open = 0;
    bool null() { return Call(); }
    bool boolean(bool) { return Call(); }
    bool number_integer(Json::number_integer_t) { return Call(); }
    bool number_unsigned(Json::number_unsigned_t) { return Call(); }
    bool number_float(Json::number_float_t, const std::string&) { return Call(); }
    bool string(std::string&) { return Call(); }
    bool binary(Json::binary_t&) { return Call(); }
    bool start_object(size_t) { return Open(); }
    bool start_array(size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string&) { return Call(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
    bool Call() {
      ++seen.calls;
      return true;
    }
    bool Open() {
      seen.deepest = std::max(seen.deepest, ++open);
      return Call();
    }
    bool Close() {
      --open;
      return Call();
    }
  } counter;
  Json::sax_parse(text, &counter);
  return counter.seen;
}

}  // namespace TestSupport

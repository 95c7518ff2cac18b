#pragma once
// What the JSON reader's files share: json_read.cpp builds values (the whole text, or
// the elements between two cuts read as one array), json_read_parts.cpp cuts a long array
// and reads its parts on threads of their own, json_read_service_reply.cpp reads a reply's
// envelope and rows. Included by those files only.

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "store/json_read.h"

namespace Quorvant::JsonRead {

// The characters of a text read in place, as the lexer takes them: [begin, end) itself, or
// those of "[", the text between two cuts, "]", over the places from the one before the
// first character (the "[") to the last one (the "]"); those places lie in the text (at a
// cut, a bracket or a comma), so the pointers stay in it. A type of the reader's own, so
// that the lexer's report of a failed token (below) is the reader's alone.
class TextAt {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  static TextAt First(const char* begin, const char* end) { return {begin, end, begin}; }
  static TextAt Last(const char* begin, const char* end) { return {begin, end, end}; }
  static TextAt FirstBracketed(const char* begin, const char* end) { return {begin, end, begin - 1}; }
  static TextAt LastBracketed(const char* begin, const char* end) { return {begin, end, end + 1}; }

  char operator*() const { return mAt < mBegin ? '[' : mAt == mEnd ? ']' : *mAt; }
  TextAt& operator++() {
    ++mAt;
    return *this;
  }
  TextAt operator++(int) {
    TextAt before = *this;
    ++mAt;
    return before;
  }
  bool operator==(const TextAt& other) const { return mAt == other.mAt; }
  bool operator!=(const TextAt& other) const { return mAt != other.mAt; }

 private:
  TextAt(const char* begin, const char* end, const char* at) : mBegin(begin), mEnd(end), mAt(at) {}

  const char* mBegin;
  const char* mEnd;
  const char* mAt;
};

// The end of a failed token that the lexer's message quotes, control characters written
// as the lexer writes them.
inline std::string TokenTail(const std::vector<char>& token) {
  constexpr size_t kQuoted = 40;
  std::string tail = token.size() > kQuoted ? "..." : "";
  for (auto c = token.end() - std::ptrdiff_t(std::min(token.size(), kQuoted)); c != token.end(); ++c) {
    if (static_cast<unsigned char>(*c) > 0x1F) {
      tail += *c;
    } else {
      char escaped[9];
      std::snprintf(escaped, sizeof escaped, "<U+%.4X>", static_cast<unsigned char>(*c));
      tail += escaped;
    }
  }
  return tail;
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

// The lexer's token is all it read since the last string or number began (every bracket,
// comma and space after it too), and a failed parse quotes it whole in its error, in several
// copies: refusing a text cut off after megabytes of lists, or inside a long string, would
// cost several times the text. Over the reader's own text it quotes the token's end.
template <>
inline std::string nlohmann::detail::lexer<
    Platform::Json, nlohmann::detail::iterator_input_adapter<Quorvant::JsonRead::TextAt>>::get_token_string()
    const {
  return Quorvant::JsonRead::TokenTail(token_string);
}

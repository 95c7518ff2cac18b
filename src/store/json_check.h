#pragma once
// Whether a text is one JSON text as nlohmann's parser accepts it (strict, no comments),
// told in one pass over its bytes, without allocating. The JSON reader asks before its
// parser sees a text, so that the parser never meets a fault: its report of one quotes all
// it read since the last string or number began, in several copies, and so would cost
// several times the text.

#include <cstddef>

namespace Quorvant::JsonRead {

// What the check found of a text: whether it is JSON, and how many calls the parser makes
// of a SAX handler before it meets the fault (all of them when there is none). A handler
// that stops the parser after that many calls gets what the parser alone would give it,
// and the parser never meets the fault.
struct TextCheck {
  bool json = false;
  size_t calls = 0;
};

// Whether [begin, end) is one JSON text of at most kMaxJsonDepth nested arrays and objects
// (a reader refuses a deeper one at its first array or object past that depth, which is
// where the check finds its fault):
// - a UTF-8 byte order mark at the very start, white space (space, tab, LF, CR) between
//   tokens, and nothing after the value but white space; a NUL byte between tokens ends
//   the text, as it ends the parser's reading;
// - true, false, null, and numbers of the JSON grammar that a double holds (one that
//   rounds past the largest double is refused, as the parser refuses it);
// - strings of valid UTF-8 (no overlong form, surrogate or code point past U+10FFFF),
//   without raw control characters, escapes only \" \\ \/ \b \f \n \r \t \uXXXX, a
//   surrogate escape only as a high one followed by a low one.
TextCheck CheckJsonText(const char* begin, const char* end);
// CheckJsonText of "[", [begin, end), "]": the elements between two cuts of an array, read
// as an array of their own.
TextCheck CheckJsonElements(const char* begin, const char* end);

}  // namespace Quorvant::JsonRead

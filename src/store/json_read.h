#pragma once
// The reading of JSON texts into values, for files and data-service replies alike: one
// reader with its bounds, and readers under the same bounds that build only what their
// callers keep (the elements of one array, a few members of each, a reply's envelope and
// rows). The text of a value is written by json_write.h.

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace Quorvant::JsonRead {

// The JSON value of text, or a discarded value when it is not valid JSON, nests deeper than
// kMaxJsonDepth arrays and objects (deeper values would exhaust the stack when copied) or
// holds an object of more than kMaxJsonMembers members (far above the longest price
// history, one member a trading day). Every JSON text read from a file or from the data
// service goes through here; the read takes time linear in the size of the text. A
// repeated key keeps its first place and takes its last value.
inline constexpr int kMaxJsonDepth = 100;
inline constexpr size_t kMaxJsonMembers = 1000000;
// A text of some megabytes whose value is an array is read in parts on several threads
// (ParseJsonInParts), with the same result.
Platform::Json ParseJson(const QByteArray& text);
// ParseJson, where each element of a top array for which drop is true (asked as soon as the
// element is read, maybe on another thread) stands as a discarded value in its place: a
// reader that keeps only some elements holds no more than those.
using ElementDrop = std::function<bool(const Platform::Json&)>;
Platform::Json ParseJson(const QByteArray& text, const ElementDrop& drop);
// ParseJson's read of an array cut into about `parts` parts at commas between its
// elements, each part read on a thread of its own; any other text is read whole. The
// result is ParseJson's (with drop, ParseJson(text, *drop)), for any text and any number
// of parts.
Platform::Json ParseJsonInParts(const QByteArray& text, size_t parts, const ElementDrop* drop = nullptr);
// ParseJson on the calling thread, where each element of a top array (with member, of an
// array that the top object holds as that member) is handed to take as soon as it is read,
// in order, and not kept: that array comes back empty. As each such array opens, take is
// first handed a discarded value: what it took before belongs to an array since replaced
// (a repeated member takes its last value). A text that turns out not to be JSON
// (discarded) may have handed on elements before its fault.
using ElementTake = std::function<void(Platform::Json&&)>;
Platform::Json ParseJsonTaking(const QByteArray& text, const ElementTake& take, const char* member = nullptr);
// The read of a data-service reply, an object of whose members nothing is built but the
// few scalars its envelope reads and the short rows of one array, so that the read holds no more than those, however
// the rest of the text is shaped:
// - each member named in kept is read as a scalar; one that is an array or an object stands
//   as an empty one (a repeated member keeps its first place and takes its last value);
// - the elements of the member named rows, when it is an array, are handed to take as soon
//   as each is read, that array's opening first marked with a discarded value, and it comes
//   back empty (an object there comes back an empty object, a scalar as read): an element
//   that is an array as an array of its first values, rowValues + 1 at most (enough to tell
//   one of rowValues from a longer one), each that is no number standing as null; any
//   other element as null;
// - every other member, and whatever a row holds in arrays, objects and past its first
//   values, is read to check it and passed over.
// A text that is no JSON object, or breaks a bound, comes back discarded (elements may have
// been handed on before the fault). The depth bound applies throughout, and the member
// bound to every object, each key counted as read (a repeated one too).
Platform::Json ParseServiceReply(const QByteArray& text, const std::vector<std::string>& kept, const char* rows,
                                 size_t rowValues, const ElementTake& take);
// ParseJsonTaking for a reader of a few members of each element, where nothing is built
// but what that reader keeps, so that the read holds no more than that (and the element
// being read):
// - the elements of the top array (arrays empty) or of the arrays that the top object holds
//   as the members named in arrays are handed to take with the index of their array (0 for
//   the top array), each array's opening first marked with a discarded value;
// - an element that is an object holds only its members named in members, each a text, a
//   number, true, false or null as read, an array or object there standing as a discarded
//   value; an element that is an array is handed on empty;
// - of the rest only the top value's kind is kept: a top array whose elements are not taken
//   comes back empty, a top object holds each member that is no array taken (which comes
//   back empty) as a discarded value.
// The depth bound applies throughout, the member bound to the objects built.
struct KeptElements {
  std::vector<std::string> arrays;
  std::vector<std::string> members;
};
using ArrayElementTake = std::function<void(size_t array, Platform::Json&&)>;
Platform::Json ParseJsonKeeping(const QByteArray& text, const KeptElements& kept, const ArrayElementTake& take);
// ParseJsonKeeping of a top array read in about `parts` parts (0: as ParseJson chooses
// for the text's size) on threads of their own, cut as ParseJsonInParts cuts it: each
// part's elements are handed, on its thread, to the take that partTake gives for the
// part's index (asked on the calling thread, parts from 0 up, before any is read), each
// part's first marked as an array's opening. The elements handed to the parts, in the
// parts' order, are those ParseJsonKeeping hands on, and so is the value. A part may be
// read again (marked anew); partsRead, when given, receives how many parts the last
// reading had. Any other text, and one with arrays named in kept, is read whole, its
// elements handed to part 0.
using PartTake = std::function<ArrayElementTake(size_t part)>;
Platform::Json ParseJsonKeepingInParts(const QByteArray& text, const KeptElements& kept, const PartTake& partTake,
                                       size_t parts = 0, size_t* partsRead = nullptr);


}  // namespace Quorvant::JsonRead

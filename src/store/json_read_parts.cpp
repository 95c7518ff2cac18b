// ParseJson's read of a long text whose value is an array, in parts on several threads:
// the text is cut at commas, and each part is read as an array of its own, under the same
// bounds.
// When every part reads, the text is that array (the parts' elements in order, each read
// in the same nesting as in the whole), wherever the commas lay. When a part does not,
// neither does the text if the cuts are those of one pass that follows strings and
// nesting, since they lie where a valid text has its separators. So the cuts are first
// guessed, without that pass, at the commas before an element that starts as the first
// one does; the pass runs only when a part fails, and the parts are read again only when
// its cuts differ from the guess.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/in_parts.h"
#include "store/json_read.h"
#include "store/json_read_internal.h"

namespace Quorvant::JsonRead {
namespace {

using Json = Platform::Json;

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The closing quote of a string whose text starts at from, or end: the first quote after
// an even number of backslashes (each pair an escaped backslash).
const char* StringEnd(const char* from, const char* end) {
  for (;;) {
    const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<size_t>(end - from)));
    if (!quote) return end;
    const char* escapes = quote;
    while (escapes > from && escapes[-1] == '\\') --escapes;
    if ((quote - escapes) % 2 == 0) return quote;
    from = quote + 1;
  }
}

// The commas, inside [begin, end) of an array's elements, at which the elements are cut
// into about `parts` parts of even length: each the first comma between two elements at
// or after its share. Strings and nesting are followed as a valid text has them.
std::vector<const char*> Cuts(const char* begin, const char* end, size_t parts) {
  std::vector<const char*> cuts;
  const size_t share = static_cast<size_t>(end - begin) / parts;
  const char* next = begin + share;
  int64_t depth = 0;
  for (const char* p = begin; p < end && cuts.size() + 1 < parts; ++p) {
    switch (*p) {
      case '"':
        p = StringEnd(p + 1, end);
        break;
      case '[':
      case '{':
        ++depth;
        break;
      case ']':
      case '}':
        --depth;
        break;
      case ',':
        if (depth == 0 && p >= next) {
          cuts.push_back(p);
          next = p + share;
        }
        break;
      default:
        break;
    }
  }
  return cuts;
}

// The commas at which the array's elements [begin, end) are cut as Cuts would cut them,
// guessed from where the first element starts as {"name": (a name of letters, digits and
// "_"): each cut the first comma followed by those characters at or after its share. In
// a valid text such a comma is outside any text (a quote opening no text there ends one,
// and a text is never followed by a letter or digit). Nothing when the first element
// starts otherwise.
std::vector<const char*> GuessedCuts(const char* begin, const char* end, size_t parts) {
  std::vector<const char*> cuts;
  const std::string_view text(begin, static_cast<size_t>(end - begin));
  if (text.size() < 4 || text.substr(0, 2) != "{\"") return cuts;
  size_t name = 2;
  const auto nameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (name < text.size() && name < 66 && nameChar(text[name])) ++name;
  if (name == 2 || text.substr(name, 2) != "\":") return cuts;
  const std::string sign = "," + std::string(text.substr(0, name + 2));
  const size_t share = text.size() / parts;
  size_t next = share;
  while (cuts.size() + 1 < parts) {
    const size_t at = text.find(sign, next);
    if (at == std::string_view::npos) break;
    cuts.push_back(begin + at);
    next = at + std::max<size_t>(share, 1);
  }
  return cuts;
}

// The parts between the cuts, each read by readPart(index, begin, end), part 0 here and
// the others on threads of their own; the values read, by part.
template <class ReadPartAt>
std::vector<Json> ReadEachPart(const char* inner, const char* innerEnd, const std::vector<const char*>& cuts,
                               const ReadPartAt& readPart) {
  const size_t parts = cuts.size() + 1;
  return Platform::InParts(
      parts, 1,
      [&](size_t part, size_t) {
        const char* from = part == 0 ? inner : cuts[part - 1] + 1;
        const char* to = part < cuts.size() ? cuts[part] : innerEnd;
        return readPart(part, from, to);
      },
      parts);
}

// The parts between the cuts, read and joined; discarded when any part is.
Json ReadParts(const char* inner, const char* innerEnd, const std::vector<const char*>& cuts, const ElementDrop* drop) {
  std::vector<Json> read =
      ReadEachPart(inner, innerEnd, cuts, [drop](size_t, const char* from, const char* to) { return ReadPart(from, to, drop); });
  size_t count = 0;
  for (const Json& part : read) {
    if (part.is_discarded()) return Json(Json::value_t::discarded);
    count += part.size();
  }
  Json whole = Json::array();
  Json::array_t& elements = *whole.get_ptr<Json::array_t*>();
  elements.reserve(count);
  for (Json& part : read)
    for (Json& element : *part.get_ptr<Json::array_t*>()) elements.push_back(std::move(element));
  return whole;
}

// Texts from this size on are read in parts, each of at least kMinPartBytes.
constexpr qsizetype kPartsFrom = 4 << 20;
constexpr size_t kMinPartBytes = 2 << 20;

// A text whose value is an array read in about `parts` parts: readCuts(inner, innerEnd,
// cuts) reads the elements between the brackets cut at those commas (discarded when a part
// is no array of elements), readWhole() the text whole, which any other text is.
template <class ReadCuts, class ReadWhole>
Json ReadArrayAtCuts(const QByteArray& text, size_t parts, const ReadCuts& readCuts, const ReadWhole& readWhole) {
  const char* begin = text.constData();
  const char* end = begin + text.size();
  const char* first = begin;
  while (first < end && IsJsonSpace(*first)) ++first;
  const char* last = end;
  while (last > first && IsJsonSpace(last[-1])) --last;
  // The reader ends the text at a NUL byte, which no part could know of: such a text is
  // read whole.
  if (parts < 2 || last - first < 2 || *first != '[' || last[-1] != ']' ||
      std::memchr(first, '\0', static_cast<size_t>(last - first)) != nullptr)
    return readWhole();
  const char* inner = first + 1;
  const char* innerEnd = last - 1;
  const std::vector<const char*> guessed = GuessedCuts(inner, innerEnd, parts);
  if (!guessed.empty()) {
    Json read = readCuts(inner, innerEnd, guessed);
    if (!read.is_discarded()) return read;
  }
  const std::vector<const char*> cuts = Cuts(inner, innerEnd, parts);
  if (cuts.empty()) return readWhole();
  if (cuts == guessed) return Json(Json::value_t::discarded);
  return readCuts(inner, innerEnd, cuts);
}

Json ReadInParts(const QByteArray& text, size_t parts, const ElementDrop* drop) {
  return ReadArrayAtCuts(
      text, parts,
      [drop](const char* inner, const char* innerEnd, const std::vector<const char*>& cuts) {
        return ReadParts(inner, innerEnd, cuts, drop);
      },
      [&text, drop] { return ParseWhole(text.constData(), text.constData() + text.size(), drop); });
}

// The parts a text of this size is read in where the reader chooses: one a core, as in
// every other work in parts (Platform::CoreParts), each of at least kMinPartBytes.
size_t PartsFor(const QByteArray& text) {
  if (text.size() < kPartsFrom) return 1;
  return std::min(Platform::CoreParts(), static_cast<size_t>(text.size()) / kMinPartBytes);
}

}  // namespace

Json ReadSized(const QByteArray& text, const ElementDrop* drop) {
  if (text.size() < kPartsFrom) return ParseWhole(text.constData(), text.constData() + text.size(), drop);
  return ReadInParts(text, PartsFor(text), drop);
}

Json ParseJsonInParts(const QByteArray& text, size_t parts, const ElementDrop* drop) {
  return ReadInParts(text, parts, drop);
}

Json ParseJsonKeepingInParts(const QByteArray& text, const KeptElements& kept, const PartTake& partTake, size_t parts,
                             size_t* partsRead) {
  if (parts == 0) parts = PartsFor(text);
  const auto readWhole = [&] {
    if (partsRead) *partsRead = 1;
    return ParseJsonKeeping(text, kept, partTake(0));
  };
  if (!kept.arrays.empty()) return readWhole();
  return ReadArrayAtCuts(
      text, parts,
      [&](const char* inner, const char* innerEnd, const std::vector<const char*>& cuts) {
        // Each part's take asked here, before any part is read.
        std::vector<ArrayElementTake> takes;
        for (size_t part = 0; part <= cuts.size(); ++part) takes.push_back(partTake(part));
        if (partsRead) *partsRead = takes.size();
        const std::vector<Json> read =
            ReadEachPart(inner, innerEnd, cuts, [&](size_t part, const char* from, const char* to) {
              return KeepPart(from, to, kept.members, takes[part]);
            });
        const bool whole = std::none_of(read.begin(), read.end(), [](const Json& part) { return part.is_discarded(); });
        return whole ? Json::array() : Json(Json::value_t::discarded);
      },
      readWhole);
}

}  // namespace Quorvant::JsonRead

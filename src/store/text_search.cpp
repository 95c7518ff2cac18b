/*
 * Tells which texts and needles a byte search in memory can handle, by walking them with a decoder
 * that validates as it goes, and folds ASCII case for that search.
 */
#include "store/text_search.h"

#include <cstdint>
#include <cstring>

namespace Quorvant {
namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The code point starting at text[at] and its length in bytes; 0 bytes when the
// sequence is not valid UTF-8.
struct CodePoint {
  char32_t value;
  size_t bytes;
};

CodePoint ReadCodePoint(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  size_t bytes = 0;
  char32_t value = 0;
  // The smallest value that needs this length; a longer form than needed falls below it, as C0 80
  // decodes to 0, under 0x80.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    bytes = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    bytes = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    bytes = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (at + bytes > text.size()) return {0, 0};
  for (size_t i = 1; i < bytes; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, bytes};
}

}  // namespace

bool IsPlainText(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    // Runs of ASCII, the usual case, go eight bytes at a time.
    while (at + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      const bool ascii = (word & 0x8080808080808080ull) == 0;
      // Subtracting 1 from a zero byte borrows and sets its top bit, and ~word drops bytes whose
      // top bit was already set.
      const bool hasNul = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
      // The word is not refused yet: the decoder below judges one character, then words are tried
      // again.
      if (!ascii || hasNul) break;
      at += 8;
    }
    if (at == text.size()) break;
    const CodePoint point = ReadCodePoint(text, at);
    if (point.bytes == 0 || point.value == 0 || point.value == 0xFFFE || point.value == 0xFFFF) return false;
    at += point.bytes;
  }
  return true;
}

bool SearchableInMemory(std::string_view needle) {
  // The order matters: ReadCodePoint reads the first byte, so the needle must not be empty.
  return !needle.empty() && IsPlainText(needle) && ReadCodePoint(needle, 0).value != 0x80;
}

std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

}  // namespace Quorvant

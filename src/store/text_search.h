#pragma once
// The catalogue's substring search done over texts held in memory. The database's
// `text LIKE '%needle%' ESCAPE '\'` (every wildcard of the needle escaped) compares ASCII
// letters without regard to case and every other character as it is, and reads each
// text up to its first NUL. On plain text (see IsPlainText) that is a byte search with
// ASCII letters folded (FoldAscii); callers leave other texts and needles to the
// database.

#include <string>
#include <string_view>

namespace Quorvant {

// Valid UTF-8 (shortest forms, no surrogates, at most U+10FFFF) without NUL, U+FFFE or
// U+FFFF: the database reads the last two as U+FFFD.
bool IsPlainText(std::string_view text);

// True when the needle can be searched in memory with the database's result: plain,
// not empty, and not starting with U+0080, which the database's LIKE also finds in the
// last byte of other characters.
bool SearchableInMemory(std::string_view needle);

// The text with ASCII capitals made small, every other byte kept: on plain text, a
// byte search of a folded needle in a folded text finds what the database's LIKE finds.
std::string FoldAscii(std::string_view text);

}  // namespace Quorvant

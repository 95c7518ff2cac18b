#pragma once
// What the JSON reader's two files share: json_read.cpp builds values (the whole text, or
// the elements between two cuts read as one array), json_read_parts.cpp cuts a long array
// and reads its parts on threads of their own. Included by those two files only.

#include <QByteArray>

#include <string>
#include <vector>

#include "store/json_read.h"

namespace Quorvant::JsonRead {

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

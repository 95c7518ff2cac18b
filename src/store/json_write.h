#pragma once
// The writing of JSON: the text of a value, as dump() writes it, made in parts on several
// threads where it is long, and members put into an object in order without a search of
// those before them. Texts are read back by json_read.h.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace Quorvant::JsonWrite {

// The text of value as its dump() writes it (no indent; a text that is no UTF-8 throws as
// there). A long array, the value itself or a member of it when it is an object, is
// written in parts on several threads (DumpJsonInParts), with the same bytes.
std::string DumpJson(const Platform::Json& value);
// DumpJson's writing with arrays cut into at most `parts` parts (fewer where an array is
// short); the bytes are dump()'s for any number of parts.
std::string DumpJsonInParts(const Platform::Json& value, size_t parts);
// DumpJson of an array whose elements' texts were made beforehand, each as its dump()
// writes it, an empty text where none was made (that element is written here, in its
// turn, and throws as dump() would): the same bytes as DumpJson when every text given is
// its element's. A value that is no array, or texts not one per element, goes to DumpJson.
std::string DumpJsonArray(const Platform::Json& value, const std::vector<std::string_view>& elementTexts);
// The texts of count elements joined by commas, text(i) giving the i-th: a long list is
// made in parts on several threads (text is called from several at once), with the same
// bytes. A text that throws is thrown, the first in list order, as the list met it.
using ElementText = std::function<std::string(size_t)>;
std::string JoinedInParts(size_t count, const ElementText& text);

// Appends the members of extra after those of object (made an object when it is not one),
// leaving a key that object already holds as it is. Linear in the members of extra as long
// as object starts small, where a member-by-member operator[] would search every member
// before it.
void AppendMembers(Platform::Json& object, const Platform::Json& extra);
// Appends one member whose key the object does not hold yet (a member of another object
// being copied), without looking for it.
void AppendNewMember(Platform::Json& object, const std::string& key, const Platform::Json& value);

}  // namespace Quorvant::JsonWrite

// The JSON text of a value, as nlohmann's dump() writes it without indent. A long array,
// at the top or as a member of a top-level object, is written in parts on several
// threads: its elements' texts joined by commas are the array's text, so the parts put
// side by side give the same bytes. Members appended to an object go onto its storage
// directly.

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/in_parts.h"
#include "store/json_write.h"

namespace Quorvant::JsonWrite {
namespace {

using Json = Platform::Json;
using Members = std::vector<std::pair<const std::string, Json>>;  // ordered_map's storage

// Below this many elements a part costs more to start than it saves.
constexpr size_t kMinPartElements = 256;

size_t Parts() { return Platform::CoreParts(); }

// Texts [from, to) of the list, a comma before each but the list's first.
std::string JoinedText(const ElementText& text, size_t from, size_t to) {
  std::string joined;
  for (size_t i = from; i < to; ++i) {
    if (i > 0) joined += ',';
    joined += text(i);
  }
  return joined;
}

// The texts of count elements joined by commas, in at most parts parts; a part's failure (a
// text that is no UTF-8) is thrown in the order of the parts, as the whole dump meets it.
std::string JoinedInParts(size_t count, const ElementText& text, size_t parts) {
  std::vector<std::string> texts = Platform::InParts(
      count, kMinPartElements, [&text](size_t from, size_t to) { return JoinedText(text, from, to); }, parts);
  if (texts.size() == 1) return std::move(texts.front());
  size_t size = 0;
  for (const std::string& part : texts) size += part.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string& part : texts) joined += part;
  return joined;
}

void AppendArray(std::string& out, const Json& value, size_t parts) {
  const auto& elements = value.get_ref<const Json::array_t&>();
  if (std::min(parts, elements.size() / kMinPartElements) < 2) {
    out += value.dump();
    return;
  }
  out += '[';
  out += JoinedInParts(elements.size(), [&elements](size_t i) { return elements[i].dump(); }, parts);
  out += ']';
}

void AppendValue(std::string& out, const Json& value, size_t parts) {
  if (value.is_array())
    AppendArray(out, value, parts);
  else
    out += value.dump();
}

}  // namespace

std::string DumpJsonInParts(const Json& value, size_t parts) {
  std::string out;
  if (!value.is_object()) {
    AppendValue(out, value, parts);
    return out;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
    if (!first) out += ',';
    first = false;
    out += Json(key).dump();
    out += ':';
    AppendValue(out, member, parts);
  }
  out += '}';
  return out;
}

std::string DumpJsonArray(const Json& value, const std::vector<std::string_view>& elementTexts) {
  if (!value.is_array() || value.size() != elementTexts.size()) return DumpJson(value);
  const auto& elements = value.get_ref<const Json::array_t&>();
  size_t size = elements.size() + 2;
  for (const std::string_view text : elementTexts) size += text.size();
  std::string out;
  out.reserve(size);
  out += '[';
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += ',';
    if (elementTexts[i].empty())
      out += elements[i].dump();
    else
      out += elementTexts[i];
  }
  out += ']';
  return out;
}

std::string DumpJson(const Json& value) { return DumpJsonInParts(value, Parts()); }

std::string JoinedInParts(size_t count, const ElementText& text) { return JoinedInParts(count, text, Parts()); }

void AppendNewMember(Json& object, const std::string& key, const Json& value) {
  if (!object.is_object()) object = Json::object();
  static_cast<Members&>(*object.get_ptr<Json::object_t*>()).emplace_back(key, value);
}

void AppendMembers(Json& object, const Json& extra) {
  if (!object.is_object()) object = Json::object();
  if (!extra.is_object()) return;
  Members& members = *object.get_ptr<Json::object_t*>();
  const size_t own = members.size();
  for (const auto& [key, value] : extra.get_ref<const Json::object_t&>()) {
    bool held = false;
    for (size_t i = 0; i < own && !held; ++i) held = members[i].first == key;
    if (!held) members.emplace_back(key, value);
  }
}

}  // namespace Quorvant::JsonWrite

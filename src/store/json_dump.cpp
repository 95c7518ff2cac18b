// The JSON text of a value, as nlohmann's dump() writes it without indent. A long array,
// at the top or as a member of a top-level object, is written in parts on several
// threads: its elements' texts joined by commas are the array's text, so the parts put
// side by side give the same bytes.

#include <algorithm>
#include <exception>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "store/whole_file.h"

namespace Quorvant::WholeFile {
namespace {

using Json = Platform::Json;

// Below this many elements a part costs more to start than it saves.
constexpr size_t kMinPartElements = 256;
constexpr size_t kMaxParts = 8;

size_t Parts() { return std::min<size_t>(kMaxParts, std::max(1u, std::thread::hardware_concurrency())); }

// Texts [from, to) of the list, a comma before each but the list's first.
std::string JoinedText(const ElementText& text, size_t from, size_t to) {
  std::string joined;
  for (size_t i = from; i < to; ++i) {
    if (i > 0) joined += ',';
    joined += text(i);
  }
  return joined;
}

// The texts of count elements joined by commas, in at most parts parts.
std::string JoinedInParts(size_t count, const ElementText& text, size_t parts) {
  parts = std::min(parts, count / kMinPartElements);
  if (parts < 2) return JoinedText(text, 0, count);
  // Part 0 is written here, the others on threads of their own; a part's failure (a text
  // that is no UTF-8) is thrown in the order of the parts, as the whole dump meets it.
  const size_t step = (count + parts - 1) / parts;
  std::vector<std::future<std::string>> others;
  for (size_t from = step; from < count; from += step) {
    const size_t to = std::min(from + step, count);
    try {
      others.push_back(std::async(std::launch::async, JoinedText, std::cref(text), from, to));
    } catch (const std::system_error&) {  // no thread to be had: written here, after part 0
      others.push_back(std::async(std::launch::deferred, JoinedText, std::cref(text), from, to));
    }
  }
  std::string joined = JoinedText(text, 0, step);
  for (std::future<std::string>& other : others) joined += other.get();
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

}  // namespace Quorvant::WholeFile

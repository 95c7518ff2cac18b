// The one JSON reader of the program: a SAX builder over nlohmann's lexer and parser.
// It refuses nesting deeper than kMaxJsonDepth (a deep value would overflow the stack
// when copied or written) and objects wider than kMaxJsonMembers, and it appends object
// members in order instead of searching the members before them, so a read stays linear
// in the size of the text. A repeated key keeps its first place and takes the last value,
// as nlohmann's own reader does.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/whole_file.h"

namespace Quorvant::WholeFile {
namespace {

using Json = Platform::Json;
using Members = std::vector<std::pair<const std::string, Json>>;  // ordered_map's storage

// Below this many members a repeated key is looked for by scanning the object; from it on
// through an index of the keys, built once and then kept up to date.
constexpr size_t kIndexFrom = 16;

// The places of an object's members by key: open addressing over the member list itself,
// so that no key is copied. Each slot holds a place + 1 (0 for empty) and the upper bits
// of its key's hash; the table is kept at most half full.
class KeyIndex {
 public:
  static size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

  bool Empty() const { return mCount == 0; }

  // Indexes every member.
  void Build(const Members& members) {
    Grow(members, members.size());
    mCount = members.size();
  }

  size_t Find(const Members& members, std::string_view key, size_t hash) const {
    const uint32_t tag = Tag(hash);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = mSlots[i];
      if (slot.place == 0) return members.size();
      if (slot.tag == tag && members[slot.place - 1].first == key) return slot.place - 1;
    }
  }

  // Adds the member at place, whose key is not in the index yet.
  void Add(const Members& members, size_t hash, size_t place) {
    if ((mCount + 1) * 2 > mSlots.size()) Grow(members, place);
    Insert(hash, place);
    ++mCount;
  }

 private:
  struct Slot {
    uint32_t place = 0;
    uint32_t tag = 0;
  };

  static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(hash >> 32); }
  size_t Mask() const { return mSlots.size() - 1; }

  void Insert(size_t hash, size_t place) {
    size_t i = hash & Mask();
    while (mSlots[i].place != 0) i = (i + 1) & Mask();
    mSlots[i] = {static_cast<uint32_t>(place + 1), Tag(hash)};
  }

  // Doubles the table (at least to twice place) and puts back the members before place.
  void Grow(const Members& members, size_t place) {
    size_t size = std::max<size_t>(64, mSlots.size() * 2);
    while (size < place * 2 + 2) size *= 2;
    mSlots.assign(size, Slot());
    for (size_t i = 0; i < place; ++i) Insert(Hash(members[i].first), i);
  }

  std::vector<Slot> mSlots;
  size_t mCount = 0;
};

class Builder {
 public:
  Json Take() { return std::move(mRoot); }

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(std::string& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& k) {
    Level& top = mOpen.back();
    Members& members = *top.value->get_ptr<Json::object_t*>();
    const bool indexed = members.size() >= kIndexFrom;
    if (indexed && top.index.Empty()) top.index.Build(members);
    const size_t hash = indexed ? KeyIndex::Hash(k) : 0;
    const size_t at = indexed ? top.index.Find(members, k, hash) : Scan(members, k);
    if (at != members.size()) {
      mSlot = &members[at].second;
      return true;
    }
    if (members.size() >= kMaxJsonMembers) return false;
    if (indexed) top.index.Add(members, hash, members.size());
    members.emplace_back(std::move(k), Json());
    mSlot = &members.back().second;
    return true;
  }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Level {
    Json* value;
    KeyIndex index;  // used once the object is wide
  };

  static size_t Scan(const Members& members, const std::string& k) {
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].first == k) return i;
    return members.size();
  }

  // Where the next value goes: the root, the end of the open array, or the member whose
  // key came last.
  Json* Place(Json&& v) {
    if (mOpen.empty()) {
      mRoot = std::move(v);
      return &mRoot;
    }
    Json& top = *mOpen.back().value;
    if (top.is_array()) {
      top.get_ptr<Json::array_t*>()->push_back(std::move(v));
      return &top.back();
    }
    *mSlot = std::move(v);
    return mSlot;
  }

  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (mOpen.size() >= static_cast<size_t>(kMaxJsonDepth)) return false;
    mOpen.push_back({Place(std::move(container)), KeyIndex()});
    return true;
  }

  bool Close() {
    mOpen.pop_back();
    return true;
  }

  Json mRoot;
  std::vector<Level> mOpen;
  Json* mSlot = nullptr;
};

}  // namespace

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

Json ParseJson(const QByteArray& text) {
  Builder builder;
  const char* begin = text.constData();
  if (!Json::sax_parse(begin, begin + text.size(), &builder)) return Json(Json::value_t::discarded);
  return builder.Take();
}

}  // namespace Quorvant::WholeFile

// The one JSON reader of the program: a SAX builder over nlohmann's lexer and parser, which
// read a text no further than json_check.h finds it to be JSON.
// It refuses nesting deeper than kMaxJsonDepth (a deep value would overflow the stack
// when copied or written) and objects wider than kMaxJsonMembers, and it appends object
// members in order instead of searching the members before them, so a read stays linear
// in the size of the text. A repeated key keeps its first place and takes the last value,
// as nlohmann's own reader does. A long array is cut and read in parts by
// json_read_parts.cpp, each part here as an array of its own (ReadPart, KeepPart).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/json_read.h"
#include "store/json_read_internal.h"

namespace Quorvant::JsonRead {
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
  explicit Builder(const ElementDrop* drop = nullptr) : mDrop(drop) {}
  // Hands on the elements of the top array, or with arrays those of the top object's
  // members of those names when they are arrays, each with the index of its name. With
  // kept (the members an element keeps), only what ParseJsonKeeping keeps is built.
  Builder(const ArrayElementTake* take, std::vector<std::string> arrays, const std::vector<std::string>* kept)
      : mDrop(nullptr), mTake(take), mTakeArrays(std::move(arrays)), mKept(kept) {}
  Json Take() { return std::move(mRoot); }
  // Whether elements read are handed on before the text is known to be JSON.
  bool HandsOn() const { return mTake != nullptr; }

  bool null() { return Scalar([] { return Json(nullptr); }); }
  bool boolean(bool v) { return Scalar([v] { return Json(v); }); }
  bool number_integer(Json::number_integer_t v) { return Scalar([v] { return Json(v); }); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar([v] { return Json(v); }); }
  bool number_float(Json::number_float_t v, const std::string&) { return Scalar([v] { return Json(v); }); }
  // Copied, not moved: the lexer then keeps its buffer, and a long text is allocated once.
  bool string(std::string& v) { return Scalar([&v] { return Json(v); }); }
  bool binary(Json::binary_t& v) { return Scalar([&v] { return Json::binary(std::move(v)); }); }

  bool start_object(size_t) {
    if (const std::optional<bool> skipped = Skipped(false)) return *skipped;
    if (!Open(Json::object())) return false;
    // Room for as many members as the last object closed at this depth held: the rows of
    // a report or a listing share their shape, so each grows its member list once.
    const size_t depth = mOpen.size();
    if (depth < mShapes.size() && mShapes[depth] > 0)
      mOpen.back().value->get_ptr<Json::object_t*>()->reserve(std::min(mShapes[depth], kMaxShape));
    mOpen.back().follows = depth < mKeys.size() && !mKeys[depth].empty();
    return true;
  }
  bool start_array(size_t) {
    if (const std::optional<bool> skipped = Skipped(true)) return *skipped;
    const size_t taken = TakenHere();
    if (!Open(Json::array())) return false;
    mOpen.back().taken = taken;
    if (taken != kNone) (*mTake)(taken, Json(Json::value_t::discarded));
    return true;
  }
  bool end_object() {
    if (mSkipped > 0) {
      --mSkipped;
      return true;
    }
    const size_t depth = mOpen.size();
    if (mShapes.size() <= depth) {
      mShapes.resize(depth + 1, 0);
      mKeys.resize(depth + 1);
    }
    const Members& members = *mOpen.back().value->get_ptr<Json::object_t*>();
    mShapes[depth] = members.size();
    std::vector<std::string>& keys = mKeys[depth];
    if (!mOpen.back().follows || members.size() != keys.size()) {
      keys.clear();
      if (members.size() <= kMaxShape)
        for (const auto& member : members) keys.push_back(member.first);
    }
    return Close();
  }
  bool end_array() {
    if (mSkipped > 0) {
      --mSkipped;
      return true;
    }
    return Close();
  }

  bool key(std::string& k) {
    if (mSkipped > 0) return true;
    if (!mTakeArrays.empty() && mOpen.size() == 1) {
      const auto at = std::find(mTakeArrays.begin(), mTakeArrays.end(), k);
      mAtArray = at == mTakeArrays.end() ? kNone : static_cast<size_t>(at - mTakeArrays.begin());
    }
    if (mKept) {
      mNext = KeyedNext(k);
      if (mNext == Next::Drop) return true;  // no member made for it
    }
    Level& top = mOpen.back();
    Members& members = *top.value->get_ptr<Json::object_t*>();
    // While the keys so far are the first keys of the last object closed at this depth, a
    // key equal to its next one is new here: that object's keys differ from each other.
    if (top.follows) {
      const std::vector<std::string>& keys = mKeys[mOpen.size()];
      if (members.size() < keys.size() && keys[members.size()] == k) {
        members.emplace_back(std::move(k), Json());
        mSlot = &members.back().second;
        return true;
      }
      top.follows = false;
    }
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
  static constexpr size_t kNone = static_cast<size_t>(-1);

  struct Level {
    Json* value;
    KeyIndex index;  // used once the object is wide
    bool follows = false;  // an object whose keys so far are those of the last one at its depth
    size_t taken = kNone;  // of an array whose elements are handed on, the index of its name
    size_t keys = 0;       // the keys read so far, a member made or not
  };

  // Where only some of the text is kept (ParseJsonKeeping), what becomes of the next value:
  // - Keep: built;
  // - Element: an element of a taken array: built, an array emptied of its elements;
  // - Scalar: a member kept of an element: built when it is no array or object;
  // - Taken: a member of the top object named to be taken: built when it is an array;
  // - Discard: a discarded value in its place, its content read and not kept;
  // - Drop: read and not kept at all.
  // A value that is not built where it may be (Element, Scalar, Taken) is discarded.
  enum class Next { Keep, Element, Scalar, Taken, Discard, Drop };

  // The next value after the key k of the innermost open object, where only some of the
  // text is kept.
  Next KeyedNext(const std::string& k) {
    Level& top = mOpen.back();
    const size_t place = top.keys++;
    if (mOpen.size() == 1) return mAtArray != kNone ? Next::Taken : Next::Discard;
    // An element's member. The elements share their keys' order, so each key is first
    // compared with the key at its place in the elements before.
    if (place < mKeptAt.size() && mKeptAt[place].first == k) return mKeptAt[place].second;
    const Next next = std::find(mKept->begin(), mKept->end(), k) != mKept->end() ? Next::Scalar : Next::Drop;
    if (place < kMaxShape) {
      if (mKeptAt.size() <= place) mKeptAt.resize(place + 1);
      mKeptAt[place] = {k, next};
    }
    return next;
  }

  // What becomes of a value that starts now, an array or not: Keep where everything is
  // built; where only some of it is, that of its place, with those that may not be built
  // in their place resolved to Discard.
  Next NextHere(bool container, bool array) {
    if (!mKept || mOpen.empty()) return Next::Keep;
    Next next = Next::Drop;  // an element of an array that is not taken: kept empty
    const Level& top = mOpen.back();
    if (top.value->is_object()) {
      next = mNext;
      mNext = Next::Keep;
    } else if (top.taken != kNone) {
      next = Next::Element;
    }
    if ((next == Next::Scalar && container) || (next == Next::Taken && !array)) return Next::Discard;
    return next;
  }

  // The index of the name of the array that opens now when its elements are handed on,
  // else kNone.
  size_t TakenHere() const {
    if (!mTake) return kNone;
    if (mTakeArrays.empty()) return mOpen.empty() ? 0 : kNone;
    return mOpen.size() == 1 && mOpen.front().value->is_object() ? mAtArray : kNone;
  }

  // A container that opens now: nothing when it is built; else true (its content read and
  // not kept, a discarded value in its place where one stands), or false when it nests too
  // deep.
  std::optional<bool> Skipped(bool array) {
    if (mSkipped == 0) {
      const Next next = NextHere(true, array);
      if (next != Next::Discard && next != Next::Drop) return std::nullopt;
      if (next == Next::Discard) Place(Json(Json::value_t::discarded));
    }
    if (mOpen.size() + mSkipped >= static_cast<size_t>(kMaxJsonDepth)) return false;
    ++mSkipped;
    return true;
  }

  template <class Make>
  bool Scalar(Make make) {
    if (mSkipped > 0) return true;
    switch (NextHere(false, false)) {
      case Next::Discard: Put(Json(Json::value_t::discarded)); break;
      case Next::Drop: break;
      default: Put(make()); break;
    }
    return true;
  }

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
    Dropped(Place(std::move(v)));
    return true;
  }

  // A value just read into the innermost open container: an element of an array that hands
  // its elements on goes to the taker and off the array (it is the array's last element);
  // an element of the top array is left as a discarded value when it is dropped.
  void Dropped(Json* value) {
    if (mOpen.empty()) return;
    if (mOpen.back().taken != kNone) {
      (*mTake)(mOpen.back().taken, std::move(*value));
      mOpen.back().value->get_ptr<Json::array_t*>()->pop_back();
    } else if (mDrop && mOpen.size() == 1 && mOpen.front().value->is_array() && (*mDrop)(*value)) {
      *value = Json(Json::value_t::discarded);
    }
  }

  bool Open(Json&& container) {
    if (mOpen.size() >= static_cast<size_t>(kMaxJsonDepth)) return false;
    mOpen.push_back({Place(std::move(container)), KeyIndex()});
    return true;
  }

  bool Close() {
    Json* closed = mOpen.back().value;
    mOpen.pop_back();
    Dropped(closed);
    return true;
  }

  // A shape hint never reserves more than this many members.
  static constexpr size_t kMaxShape = 64;

  const ElementDrop* mDrop;
  const ArrayElementTake* mTake = nullptr;
  std::vector<std::string> mTakeArrays;  // the top object's members whose arrays are taken
  const std::vector<std::string>* mKept = nullptr;  // the members an element keeps, or all
  size_t mAtArray = kNone;  // the index in mTakeArrays of the key read last in the top object
  Next mNext = Next::Keep;  // of the value after the key read last
  size_t mSkipped = 0;      // the containers open that are read and not kept
  // By place in an element, the key read there last and what became of its value.
  std::vector<std::pair<std::string, Next>> mKeptAt;
  Json mRoot;
  std::vector<Level> mOpen;
  Json* mSlot = nullptr;
  std::vector<size_t> mShapes;  // by depth, the members of the last object closed there
  // by depth, the keys of the last object closed there, when it had at most kMaxShape
  std::vector<std::vector<std::string>> mKeys;
};

Json BuildWhole(const char* begin, const char* end, Builder&& builder) {
  if (!ReadChecked(begin, end, CheckJsonText(begin, end), builder, builder.HandsOn()))
    return Json(Json::value_t::discarded);
  return builder.Take();
}

// The characters of "[", the text between two cuts, "]", read in place: an iterator over
// the places from the one before the first character (the "[") to the last one (the "]").
// Those places lie in the text (at a cut, a bracket or a comma), so the pointers stay in it.
class Bracketed {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  Bracketed(const char* begin, const char* end, const char* at) : mBegin(begin), mEnd(end), mAt(at) {}
  static Bracketed First(const char* begin, const char* end) { return {begin, end, begin - 1}; }
  static Bracketed Last(const char* begin, const char* end) { return {begin, end, end + 1}; }

  char operator*() const { return mAt < mBegin ? '[' : mAt == mEnd ? ']' : *mAt; }
  Bracketed& operator++() {
    ++mAt;
    return *this;
  }
  Bracketed operator++(int) {
    Bracketed before = *this;
    ++mAt;
    return before;
  }
  bool operator==(const Bracketed& other) const { return mAt == other.mAt; }
  bool operator!=(const Bracketed& other) const { return mAt != other.mAt; }

 private:
  const char* mBegin;
  const char* mEnd;
  const char* mAt;
};

// The elements between two cuts read as one array.
bool ReadElements(const char* begin, const char* end, Builder& builder) {
  return ReadChecked(Bracketed::First(begin, end), Bracketed::Last(begin, end), CheckJsonElements(begin, end), builder,
                     builder.HandsOn());
}

}  // namespace

Json ParseWhole(const char* begin, const char* end, const ElementDrop* drop) {
  return BuildWhole(begin, end, Builder(drop));
}

Json ReadPart(const char* begin, const char* end, const ElementDrop* drop) {
  Builder builder(drop);
  if (!ReadElements(begin, end, builder)) return Json(Json::value_t::discarded);
  Json read = builder.Take();
  if (!read.is_array() || read.empty()) return Json(Json::value_t::discarded);
  return read;
}

Json KeepPart(const char* begin, const char* end, const std::vector<std::string>& members,
              const ArrayElementTake& take) {
  size_t elements = 0;
  const ArrayElementTake counted = [&](size_t array, Json&& element) {
    if (!element.is_discarded()) ++elements;
    take(array, std::move(element));
  };
  Builder builder(&counted, {}, &members);
  if (!ReadElements(begin, end, builder) || elements == 0) return Json(Json::value_t::discarded);
  return builder.Take();
}

Json ParseJson(const QByteArray& text) { return ReadSized(text, nullptr); }

Json ParseJson(const QByteArray& text, const ElementDrop& drop) { return ReadSized(text, &drop); }

Json ParseJsonTaking(const QByteArray& text, const ElementTake& take, const char* member) {
  const ArrayElementTake each = [&take](size_t, Json&& element) { take(std::move(element)); };
  std::vector<std::string> arrays;
  if (member) arrays.emplace_back(member);
  return BuildWhole(text.constData(), text.constData() + text.size(), Builder(&each, std::move(arrays), nullptr));
}

Json ParseJsonKeeping(const QByteArray& text, const KeptElements& kept, const ArrayElementTake& take) {
  return BuildWhole(text.constData(), text.constData() + text.size(), Builder(&take, kept.arrays, &kept.members));
}

}  // namespace Quorvant::JsonRead

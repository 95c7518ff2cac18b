#include "store/drawing_items.h"

#include <cstdint>
#include <algorithm>
#include <vector>

#include "store/json_read.h"
#include "store/json_write.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// A point member: an object with numeric "x" and "y"; the bar index truncates toward zero,
// and keepFraction keeps what it dropped.
bool ReadPoint(const Json& object, const char* key, DrawingPoint& point, bool keepFraction = false) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return false;
  auto x = it->find("x");
  auto y = it->find("y");
  if (x == it->end() || y == it->end() || !x->is_number() || !y->is_number()) return false;
  if (!Platform::ToInt64(*x, point.x)) return false;
  point.y = y->get<double>();
  // Exact: a double with a fraction is below 2^52, where taking off its whole part loses nothing.
  point.fraction = keepFraction && x->is_number_float() ? x->get<double>() - static_cast<double>(point.x) : 0;
  return true;
}

// The anchor of a note object.
bool ReadAnchor(const Json& value, DrawingPoint& pos) { return value.is_object() && ReadPoint(value, "pos", pos, true); }

Json PointJson(const DrawingPoint& point) {
  Json p = Json::object();
  if (point.fraction != 0)
    p["x"] = point.RealX();
  else
    p["x"] = point.x;
  p["y"] = point.y;
  return p;
}

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool IsKnown(const std::string& key, std::initializer_list<const char*> known) {
  return key == "type" || key == "color" ||
         std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
}

}  // namespace

void DrawingItem::ReadCommon(const Json& object, std::initializer_list<const char*> known) {
  if (auto it = object.find("type"); it != object.end() && it->is_string()) Type = it->get<std::string>();
  if (auto it = object.find("color"); it != object.end() && it->is_string())
    Color = QString::fromStdString(it->get<std::string>());
  for (auto it = object.begin(); it != object.end(); ++it)
    if (!IsKnown(it.key(), known)) JsonWrite::AppendNewMember(Extra, it.key(), it.value());
}

bool DrawingItem::ReadFrom(const Json& object) {
  if (!ReadFields(object)) return false;
  mSource = Dump(object);
  return true;
}

DrawingItem::AsRead DrawingItem::ReadSource() const {
  AsRead asRead;
  asRead.source = JsonRead::ParseJson(QByteArray::fromRawData(mSource.data(), static_cast<qsizetype>(mSource.size())));
  asRead.item = Blank();
  asRead.item->ReadFields(asRead.source);
  return asRead;
}

Json DrawingItem::ToJson() const {
  if (mSource.empty()) {
    Json fields = FieldsJson();
    TrimNewJson(fields);
    if (Extra.is_object()) JsonWrite::AppendMembers(fields, Extra);
    return fields;
  }
  return ToJson(ReadSource());
}

Json DrawingItem::ToJson(const AsRead& asRead) const {
  // The members as read, a known one replaced when its field changed since; then the known
  // members that changed and were not in the object. Members this program does not know
  // stay as read unless a caller changed Extra. Linear in the members of the object.
  const Json fields = FieldsJson();
  const Json fieldsAsRead = asRead.item->FieldsJson();
  const bool extraAsRead = Extra == asRead.item->Extra;
  std::vector<bool> placed(fields.size(), false);
  auto fieldIndex = [&fields](const std::string& key) {
    size_t i = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it, ++i)
      if (it.key() == key) return i;
    return fields.size();
  };
  auto changed = [&fieldsAsRead](const std::string& key, const Json& now) {
    auto before = fieldsAsRead.find(key);
    return before == fieldsAsRead.end() || *before != now;
  };
  Json out = Json::object();
  for (auto it = asRead.source.begin(); it != asRead.source.end(); ++it) {
    const size_t i = fieldIndex(it.key());
    if (i < fields.size()) {
      const Json& now = fields[it.key()];
      JsonWrite::AppendNewMember(out, it.key(), changed(it.key(), now) ? now : it.value());
      placed[i] = true;
    } else if (extraAsRead) {
      JsonWrite::AppendNewMember(out, it.key(), it.value());
    }
  }
  size_t i = 0;
  for (auto it = fields.begin(); it != fields.end(); ++it, ++i)
    if (!placed[i] && changed(it.key(), it.value())) JsonWrite::AppendNewMember(out, it.key(), it.value());
  if (!extraAsRead && Extra.is_object()) JsonWrite::AppendMembers(out, Extra);
  return out;
}

std::string DrawingItem::JsonText() const {
  if (mSource.empty()) return Dump(ToJson());
  // Unchanged, ToJson() gives every member of the source as read, in its order: the text kept.
  const AsRead asRead = ReadSource();
  if (SameFields(*asRead.item)) return mSource;
  return Dump(ToJson(asRead));
}

Json LineItem::LineJson(const bool* horizontal) const {
  Json o = Json::object();
  o["type"] = Type;
  o["start"] = PointJson(Start);
  o["end"] = PointJson(End);
  if (horizontal) o["horizontal"] = *horizontal;
  o["color"] = Color.toStdString();
  o["linewidth"] = LineWidth;
  return o;
}

bool LineItem::ReadPoints(const Json& object, DrawingPoint& start, DrawingPoint& end) {
  return object.is_object() && ReadPoint(object, "start", start) && ReadPoint(object, "end", end);
}

bool LineItem::ReadLine(const Json& object, bool horizontalKnown) {
  if (!ReadPoints(object, Start, End)) return false;
  if (auto it = object.find("linewidth"); it != object.end()) Platform::ToInt64(*it, LineWidth);
  if (horizontalKnown)
    ReadCommon(object, {"start", "end", "horizontal", "linewidth"});
  else
    ReadCommon(object, {"start", "end", "linewidth"});
  return true;
}

bool LineItem::SameFields(const DrawingItem& other) const {
  const auto& line = static_cast<const LineItem&>(other);
  return DrawingItem::SameFields(other) && Start == line.Start && End == line.End && LineWidth == line.LineWidth;
}

bool TrendlineItem::Readable(const Json& value) {
  DrawingPoint start, end;
  return ReadPoints(value, start, end);
}

bool TrendlineItem::ReadFields(const Json& object) {
  if (!ReadLine(object, true)) return false;
  if (auto it = object.find("horizontal"); it != object.end()) Platform::ToBool(*it, Horizontal);
  return true;
}

bool GainRulerItem::Readable(const Json& value) {
  DrawingPoint start, end;
  return ReadPoints(value, start, end);
}

Json NoteItem::FieldsJson() const {
  Json o = Json::object();
  o["type"] = Type;
  o["pos"] = PointJson(Pos);
  o["text"] = Text.toStdString();
  o["color"] = Color.toStdString();
  return o;
}

bool NoteItem::SameFields(const DrawingItem& other) const {
  const auto& note = static_cast<const NoteItem&>(other);
  return DrawingItem::SameFields(other) && Pos == note.Pos && Text == note.Text;
}

bool NoteItem::Readable(const Json& value) {
  DrawingPoint pos;
  return ReadAnchor(value, pos);
}

bool NoteItem::ReadFields(const Json& object) {
  if (!ReadAnchor(object, Pos)) return false;
  if (auto it = object.find("text"); it != object.end()) Platform::ToText(*it, Text);
  ReadCommon(object, {"pos", "text"});
  return true;
}

template <class Item>
DrawingListRead ReadDrawingList(const QByteArray& text, std::vector<std::shared_ptr<Item>>& list) {
  list.clear();
  DrawingListRead read;
  if (text.trimmed().isEmpty()) return read;
  // Each element becomes an item as soon as it is read, so the parsed text is never held whole.
  const Json parsed = JsonRead::ParseJsonTaking(text, [&](Json&& element) {
    if (element.is_discarded()) return;  // the array opens
    if (auto item = Item::FromJson(element)) list.push_back(std::move(item));
    else ++read.skipped;
  });
  if (parsed.is_discarded() || !parsed.is_array()) {
    list.clear();
    return {false, 0};
  }
  return read;
}

template <class Item>
QByteArray DrawingListText(const std::vector<std::shared_ptr<Item>>& list, const QByteArray& readFrom,
                           bool* readFromParsed) {
  // Of the old text only the elements that are no item are kept, each as read.
  const bool blank = readFrom.trimmed().isEmpty();
  const Json old = blank ? Json() : JsonRead::ParseJson(readFrom, [](const Json& e) { return Item::Readable(e); });
  if (readFromParsed) *readFromParsed = blank || old.is_array();
  QByteArray out;
  out.reserve(readFrom.size() + 2);
  out += '[';
  size_t written = 0;
  const auto put = [&](const std::string& element) {
    if (written++ > 0) out += ',';
    out.append(element.data(), static_cast<qsizetype>(element.size()));
  };
  // Each unreadable old element i goes in at place i, or at the end while the list is
  // shorter; the places grow with i, so the list's items fill the gaps in one pass.
  auto item = list.begin();
  const auto fillTo = [&](size_t place) {
    for (; written < place && item != list.end(); ++item)
      if (*item) put((*item)->JsonText());
  };
  if (old.is_array()) {
    const Json::array_t& elements = old.get_ref<const Json::array_t&>();
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].is_discarded()) continue;
      fillTo(i);
      put(Dump(elements[i]));
    }
  }
  fillTo(SIZE_MAX);
  out += ']';
  return out;
}

template DrawingListRead ReadDrawingList(const QByteArray&, TrendlineList&);
template DrawingListRead ReadDrawingList(const QByteArray&, GainRulerList&);
template DrawingListRead ReadDrawingList(const QByteArray&, NoteList&);
template QByteArray DrawingListText(const TrendlineList&, const QByteArray&, bool*);
template QByteArray DrawingListText(const GainRulerList&, const QByteArray&, bool*);
template QByteArray DrawingListText(const NoteList&, const QByteArray&, bool*);

}  // namespace Quorvant

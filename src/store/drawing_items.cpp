#include "store/drawing_items.h"

#include <algorithm>

#include "store/whole_file.h"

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

Json PointJson(const DrawingPoint& point) {
  Json p = Json::object();
  if (point.fraction != 0)
    p["x"] = point.RealX();
  else
    p["x"] = point.x;
  p["y"] = point.y;
  return p;
}

}  // namespace

void DrawingItem::ReadCommon(const Json& object, std::initializer_list<const char*> known) {
  if (auto it = object.find("type"); it != object.end() && it->is_string()) Type = it->get<std::string>();
  if (auto it = object.find("color"); it != object.end() && it->is_string())
    Color = QString::fromStdString(it->get<std::string>());
  for (auto it = object.begin(); it != object.end(); ++it) {
    const bool isKnown = it.key() == "type" || it.key() == "color" ||
                         std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
    if (!isKnown) Extra[it.key()] = it.value();
  }
}

void DrawingItem::WriteExtra(Json& object) const {
  if (!Extra.is_object()) return;
  for (auto it = Extra.begin(); it != Extra.end(); ++it)
    if (!object.contains(it.key())) object[it.key()] = it.value();
}

Json LineItem::LineJson(bool horizontal) const {
  Json o = Json::object();
  o["type"] = Type;
  o["start"] = PointJson(Start);
  o["end"] = PointJson(End);
  if (horizontal) o["horizontal"] = true;
  o["color"] = Color.toStdString();
  o["linewidth"] = LineWidth;
  WriteExtra(o);
  return o;
}

bool LineItem::ReadLine(const Json& object, bool horizontalKnown) {
  if (!ReadPoint(object, "start", Start) || !ReadPoint(object, "end", End)) return false;
  if (auto it = object.find("linewidth"); it != object.end()) Platform::ToInt64(*it, LineWidth);
  if (horizontalKnown)
    ReadCommon(object, {"start", "end", "horizontal", "linewidth"});
  else
    ReadCommon(object, {"start", "end", "linewidth"});
  return true;
}

std::shared_ptr<TrendlineItem> TrendlineItem::FromJson(const Json& value) {
  if (!value.is_object()) return nullptr;
  auto item = std::make_shared<TrendlineItem>();
  if (!item->ReadLine(value, true)) return nullptr;
  if (auto it = value.find("horizontal"); it != value.end()) Platform::ToBool(*it, item->Horizontal);
  return item;
}

std::shared_ptr<GainRulerItem> GainRulerItem::FromJson(const Json& value) {
  if (!value.is_object()) return nullptr;
  auto item = std::make_shared<GainRulerItem>();
  if (!item->ReadLine(value, false)) return nullptr;
  return item;
}

Json NoteItem::ToJson() const {
  Json o = Json::object();
  o["type"] = Type;
  o["pos"] = PointJson(Pos);
  o["text"] = Text.toStdString();
  o["color"] = Color.toStdString();
  WriteExtra(o);
  return o;
}

std::shared_ptr<NoteItem> NoteItem::FromJson(const Json& value) {
  if (!value.is_object()) return nullptr;
  auto item = std::make_shared<NoteItem>();
  if (!ReadPoint(value, "pos", item->Pos, true)) return nullptr;
  if (auto it = value.find("text"); it != value.end()) Platform::ToText(*it, item->Text);
  item->ReadCommon(value, {"pos", "text"});
  return item;
}

template <class Item>
DrawingListRead ReadDrawingList(const QByteArray& text, std::vector<std::shared_ptr<Item>>& list) {
  list.clear();
  DrawingListRead read;
  if (text.trimmed().isEmpty()) return read;
  const Json parsed = WholeFile::ParseJson(text);
  if (parsed.is_discarded() || !parsed.is_array()) {
    read.parsed = false;
    read.lossless = false;
    return read;
  }
  for (const Json& element : parsed) {
    auto item = Item::FromJson(element);
    if (!item) {
      ++read.skipped;
      read.lossless = false;
      continue;
    }
    if (read.lossless && !SameJsonValue(item->ToJson(), element)) read.lossless = false;
    list.push_back(std::move(item));
  }
  return read;
}

template <class Item>
QByteArray DrawingListText(const std::vector<std::shared_ptr<Item>>& list) {
  Json array = Json::array();
  for (const auto& item : list)
    if (item) array.push_back(item->ToJson());
  return QByteArray::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
}

template DrawingListRead ReadDrawingList(const QByteArray&, TrendlineList&);
template DrawingListRead ReadDrawingList(const QByteArray&, GainRulerList&);
template DrawingListRead ReadDrawingList(const QByteArray&, NoteList&);
template QByteArray DrawingListText(const TrendlineList&);
template QByteArray DrawingListText(const GainRulerList&);
template QByteArray DrawingListText(const NoteList&);

bool SameJsonValue(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !SameJsonValue(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameJsonValue(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace Quorvant

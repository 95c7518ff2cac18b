#pragma once
// The drawings of a chart: trendlines (sloped and horizontal), gain rulers and notes.
// Each item is a shared object: the chart's lists, the editors and the selection hold the
// very same item. At the file boundary an item is one JSON object. A new item writes its
// keys in a fixed order; an item read from a file writes the object it was read from,
// every key and value as it stood (a line width of 2.5, "horizontal":false, numbers as
// numbers, in their order), with only the members changed since the read replaced. Of that
// object an item keeps only its compact text, which a write reads again to learn what
// changed, so that a long file costs its items and little more.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace Quorvant {

// A point of a drawing: a bar index in the series of the item's period (0 = oldest bar,
// may lie beyond the newest) and a price.
struct DrawingPoint {
  int64_t x = 0;
  double y = 0;
  // What a stored "x" held beyond its whole bar (x + fraction is the number as read, the
  // fraction in (-1, 1)); 0 for every point the chart places. Only a note's anchor keeps
  // it, since the note hit test reads the anchor as a real number. Written back with x.
  double fraction = 0;

  // "x" as a real number.
  double RealX() const { return static_cast<double>(x) + fraction; }
  bool operator==(const DrawingPoint& other) const = default;
  // The editor's writes of "x": a whole bar, dropping any stored fraction.
  void SetBar(int64_t bar) {
    x = bar;
    fraction = 0;
  }
};

class DrawingItem {
 public:
  virtual ~DrawingItem() = default;

  std::string Type;                         // "type"; names the kind, never read to decide it
  QString Color = QStringLiteral("000000");  // six hex digits RRGGBB, no prefix
  Platform::Json Extra = Platform::Json::object();  // members not listed above, in file order

  // The object to store: the new item's keys in their order, or the object as read with
  // the members that changed since.
  Platform::Json ToJson() const;
  // ToJson() as compact text; an item unchanged since its read writes the text of its
  // source object as kept.
  std::string JsonText() const;
  // Whether the object to store holds the member: false for one that the object read
  // from the file lacked and that no change has set since.
  bool Stores(const char* key) const { return ToJson().contains(key); }

 protected:
  explicit DrawingItem(std::string type) : Type(std::move(type)) {}
  // Every member this program knows, from the fields, in the order a new item writes them.
  virtual Platform::Json FieldsJson() const = 0;
  // A new item's form of FieldsJson (a member written only when set is dropped here).
  virtual void TrimNewJson(Platform::Json&) const {}
  // Sets the fields from an object; false when it is no item of the kind.
  virtual bool ReadFields(const Platform::Json& object) = 0;
  // A new item of the same kind.
  virtual std::unique_ptr<DrawingItem> Blank() const = 0;
  // Whether the fields and Extra equal those of an item of the same kind, so that
  // FieldsJson() and Extra are equal too.
  virtual bool SameFields(const DrawingItem& other) const {
    return Type == other.Type && Color == other.Color && Extra == other.Extra;
  }
  // Reads "type" and "color" and keeps every key not in known as Extra.
  void ReadCommon(const Platform::Json& object, std::initializer_list<const char*> known);
  // The item of object, nothing when it is none; ToJson then writes object back.
  template <class Item>
  static std::shared_ptr<Item> Read(const Platform::Json& object);
  // ReadFields, then the object's text kept; false when it is no item of the kind.
  bool ReadFrom(const Platform::Json& object);

 private:
  // The source object read again, and the item read from it.
  struct AsRead {
    Platform::Json source;
    std::unique_ptr<DrawingItem> item;
  };
  AsRead ReadSource() const;
  Platform::Json ToJson(const AsRead& asRead) const;

  std::string mSource;  // the compact text of the object as read; empty for a new item
};

// A drawing between two points with a line width: trendlines and gain rulers, which the
// line-properties dialog edits alike.
class LineItem : public DrawingItem {
 public:
  DrawingPoint Start, End;
  int64_t LineWidth = 1;

 protected:
  using DrawingItem::DrawingItem;
  // "type", "start", "end", "horizontal" (when it is a known member), "color", "linewidth".
  Platform::Json LineJson(const bool* horizontal) const;
  // False when the object is none or a point is missing or not numeric.
  bool ReadLine(const Platform::Json& object, bool horizontalKnown);
  bool SameFields(const DrawingItem& other) const override;
  // The two points of an object, false when either is missing or not numeric.
  static bool ReadPoints(const Platform::Json& object, DrawingPoint& start, DrawingPoint& end);
};

class TrendlineItem : public LineItem {
 public:
  TrendlineItem() : LineItem("trendline") {}
  bool Horizontal = false;  // a new item writes it only when true

  // Nothing when the value is not an object or a point is missing or not numeric.
  static std::shared_ptr<TrendlineItem> FromJson(const Platform::Json& value) { return Read<TrendlineItem>(value); }
  // Whether FromJson gives an item, without making it.
  static bool Readable(const Platform::Json& value);

 protected:
  Platform::Json FieldsJson() const override { return LineJson(&Horizontal); }
  bool ReadFields(const Platform::Json& object) override;
  std::unique_ptr<DrawingItem> Blank() const override { return std::make_unique<TrendlineItem>(); }
  bool SameFields(const DrawingItem& other) const override {
    return LineItem::SameFields(other) && Horizontal == static_cast<const TrendlineItem&>(other).Horizontal;
  }
  void TrimNewJson(Platform::Json& object) const override {
    if (!Horizontal) object.erase("horizontal");
  }
};

class GainRulerItem : public LineItem {
 public:
  GainRulerItem() : LineItem("gainruler") {}

  static std::shared_ptr<GainRulerItem> FromJson(const Platform::Json& value) { return Read<GainRulerItem>(value); }
  static bool Readable(const Platform::Json& value);

 protected:
  Platform::Json FieldsJson() const override { return LineJson(nullptr); }
  bool ReadFields(const Platform::Json& object) override { return ReadLine(object, false); }
  std::unique_ptr<DrawingItem> Blank() const override { return std::make_unique<GainRulerItem>(); }
};

class NoteItem : public DrawingItem {
 public:
  NoteItem() : DrawingItem("note") {}
  DrawingPoint Pos;
  QString Text = QStringLiteral("Untitled");

  static std::shared_ptr<NoteItem> FromJson(const Platform::Json& value) { return Read<NoteItem>(value); }
  static bool Readable(const Platform::Json& value);

 protected:
  // Keys: "type", "pos", "text", "color".
  Platform::Json FieldsJson() const override;
  bool ReadFields(const Platform::Json& object) override;
  std::unique_ptr<DrawingItem> Blank() const override { return std::make_unique<NoteItem>(); }
  bool SameFields(const DrawingItem& other) const override;
};

template <class Item>
std::shared_ptr<Item> DrawingItem::Read(const Platform::Json& object) {
  auto item = std::make_shared<Item>();
  if (!static_cast<DrawingItem&>(*item).ReadFrom(object)) return nullptr;
  return item;
}

using TrendlineList = std::vector<std::shared_ptr<TrendlineItem>>;
using GainRulerList = std::vector<std::shared_ptr<GainRulerItem>>;
using NoteList = std::vector<std::shared_ptr<NoteItem>>;

// What reading the text of a drawing file found.
struct DrawingListRead {
  bool parsed = true;   // false: not JSON, or JSON that is not an array
  int64_t skipped = 0;  // elements that are no item of the kind (no points, say)
};

// Fills list (emptied first) from the text of a drawing file. Empty or blank text is an
// empty list.
template <class Item>
DrawingListRead ReadDrawingList(const QByteArray& text, std::vector<std::shared_ptr<Item>>& list);

// The compact JSON text of a list, "[]" when empty, no line end; empty slots are left out.
// With the text the list was read from, the elements of that text that are no item of
// the kind go back in at their places (by index, as far as the list reaches), unchanged.
// readFromParsed, when given, receives ReadDrawingList(readFrom).parsed.
template <class Item>
QByteArray DrawingListText(const std::vector<std::shared_ptr<Item>>& list, const QByteArray& readFrom = {},
                           bool* readFromParsed = nullptr);

}  // namespace Quorvant

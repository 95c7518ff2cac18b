#pragma once
// The drawings of a chart: trendlines (sloped and horizontal), gain rulers and notes.
// Each item is a shared object: the chart's lists, the editors and the selection hold the
// very same item. At the file boundary an item is one JSON object whose keys are written
// in a fixed order; members this program does not know are kept, after the known ones.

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
  // The editor's writes of "x": a whole bar, dropping any stored fraction.
  void SetBar(int64_t bar) {
    x = bar;
    fraction = 0;
  }
};

class DrawingItem {
 public:
  virtual ~DrawingItem() = default;

  std::string Type;            // "type"; names the kind, never read to decide it
  QString Color = "000000";    // six hex digits RRGGBB, no prefix
  Platform::Json Extra = Platform::Json::object();  // members not listed above, in file order

  virtual Platform::Json ToJson() const = 0;

 protected:
  explicit DrawingItem(std::string type) : Type(std::move(type)) {}
  // Reads "type" and "color" and keeps every key not in known as Extra.
  void ReadCommon(const Platform::Json& object, std::initializer_list<const char*> known);
  void WriteExtra(Platform::Json& object) const;
};

// A drawing between two points with a line width: trendlines and gain rulers, which the
// line-properties dialog edits alike.
class LineItem : public DrawingItem {
 public:
  DrawingPoint Start, End;
  int64_t LineWidth = 1;

 protected:
  using DrawingItem::DrawingItem;
  // "type", "start", "end", "horizontal" when horizontal, "color", "linewidth", the rest.
  Platform::Json LineJson(bool horizontal) const;
  // False when a point is missing or not numeric.
  bool ReadLine(const Platform::Json& object, bool horizontalKnown);
};

class TrendlineItem : public LineItem {
 public:
  TrendlineItem() : LineItem("trendline") {}
  bool Horizontal = false;  // written only when true

  Platform::Json ToJson() const override { return LineJson(Horizontal); }
  // Nothing when the value is not an object or a point is missing or not numeric.
  static std::shared_ptr<TrendlineItem> FromJson(const Platform::Json& value);
};

class GainRulerItem : public LineItem {
 public:
  GainRulerItem() : LineItem("gainruler") {}

  Platform::Json ToJson() const override { return LineJson(false); }
  static std::shared_ptr<GainRulerItem> FromJson(const Platform::Json& value);
};

class NoteItem : public DrawingItem {
 public:
  NoteItem() : DrawingItem("note") {}
  DrawingPoint Pos;
  QString Text = "Untitled";

  // Keys: "type", "pos", "text", "color".
  Platform::Json ToJson() const override;
  static std::shared_ptr<NoteItem> FromJson(const Platform::Json& value);
};

using TrendlineList = std::vector<std::shared_ptr<TrendlineItem>>;
using GainRulerList = std::vector<std::shared_ptr<GainRulerItem>>;
using NoteList = std::vector<std::shared_ptr<NoteItem>>;

// What reading the text of a drawing file found.
struct DrawingListRead {
  bool parsed = true;   // false: not JSON, or JSON that is not an array
  int64_t skipped = 0;  // elements that are no item of the kind
  bool lossless = true;  // writing the list back gives the same values as the text
};

// Fills list (emptied first) from the text of a drawing file. Empty or blank text is an
// empty list.
template <class Item>
DrawingListRead ReadDrawingList(const QByteArray& text, std::vector<std::shared_ptr<Item>>& list);

// The compact JSON text of a list, "[]" when empty, no line end; empty slots are left out.
template <class Item>
QByteArray DrawingListText(const std::vector<std::shared_ptr<Item>>& list);

// Equal values, object keys in any order, integers equal to the same floating number.
bool SameJsonValue(const Platform::Json& a, const Platform::Json& b);

}  // namespace Quorvant

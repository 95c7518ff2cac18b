#pragma once
// What a selection references, as plain pointers to compare and print: the point, the
// trendline, the gain-ruler end point, the gain ruler and the note.

#include <ostream>

#include "store/drawing_items.h"

namespace ChartTestSupport {

struct Refs {
  const Quorvant::DrawingPoint* point;
  const Quorvant::TrendlineItem* line;
  const Quorvant::DrawingPoint* rulerPoint;
  const Quorvant::GainRulerItem* ruler;
  const Quorvant::NoteItem* note;
  bool operator==(const Refs&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Refs& r) {
  return out << "{" << r.point << ", " << r.line << ", " << r.rulerPoint << ", " << r.ruler << ", " << r.note << "}";
}

}  // namespace ChartTestSupport

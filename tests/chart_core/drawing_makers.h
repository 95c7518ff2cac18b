/*
 * Builds a single trendline, gain ruler or note from bar and price pairs and returns it in a
 * shared pointer, ready to go into a list. Points are stored in the order given, so a drawing can
 * run leftwards. No argument is checked, which lets tests pass a price that is not a number.
 */
#pragma once
// Drawing items made in memory as the store reads them.

#include <QString>
#include <cstdint>
#include <memory>

#include "store/drawing_items.h"

namespace ChartTestSupport {

inline std::shared_ptr<Quorvant::TrendlineItem> Line(int64_t x1, double y1, int64_t x2, double y2,
                                                     const char* color = "000000", bool horizontal = false) {
  auto item = std::make_shared<Quorvant::TrendlineItem>();
  item->Start = {x1, y1};
  item->End = {x2, y2};
  item->Color = color;
  item->Horizontal = horizontal;
  return item;
}

inline std::shared_ptr<Quorvant::GainRulerItem> Ruler(int64_t x1, double y1, int64_t x2, double y2,
                                                      const char* color = "000000") {
  auto item = std::make_shared<Quorvant::GainRulerItem>();
  item->Start = {x1, y1};
  item->End = {x2, y2};
  item->Color = color;
  return item;
}

inline std::shared_ptr<Quorvant::NoteItem> Note(int64_t x, double y, const QString& text,
                                                const char* color = "000000") {
  auto item = std::make_shared<Quorvant::NoteItem>();
  // Sets bar and price only; a caller that needs a fraction of a bar sets it afterwards.
  item->Pos = {x, y};
  item->Text = text;
  item->Color = color;
  return item;
}

}  // namespace ChartTestSupport

#pragma once
// Where bars and prices of a price pane lie on its clipped surface: the one mapping that
// the candles, the overlays and the drawings of all three price panes share. Built once
// per paint of a pane from the visible bars, the bar width and the pane's price range.
// Bar indexes are int64 bars, prices doubles, results pixels as doubles (never rounded
// except where a name says so).

#include <cmath>
#include <cstdint>

namespace Quorvant {

// A stored line width of an overlay or a drawing as it is drawn: held to 1 to 99 pixels,
// the widths the dialogs admit. The record keeps the value it holds.
inline int64_t DrawnLineWidth(int64_t width) { return width < 1 ? 1 : width > 99 ? 99 : width; }

struct PriceMapping {
  int64_t firstBar = 0;   // mStartIndex
  int64_t lastBar = 0;    // mEndIndex, inclusive
  double dayWidth = 0;    // pixels per bar slot
  double lowest = 0;      // price on the bottom edge (y = height)
  double highest = 0;     // price on the top edge (y = 0)
  double height = 0;      // of the pane's surface
  double bodyWidth = 0;   // ceil(dayWidth - 2); zero or negative for narrow slots
  double half = 0;        // half the body width: a candle's wick lies this far right of its left edge
  double scale = 0;       // pixels per unit of price

  // Nothing is drawn on a pane whose range is empty (or not a number).
  static bool Drawable(double lowest, double highest) { return highest > lowest; }

  static PriceMapping Make(int64_t firstBar, int64_t lastBar, double dayWidth, double lowest, double highest,
                           double height) {
    PriceMapping m;
    m.firstBar = firstBar;
    m.lastBar = lastBar;
    m.dayWidth = dayWidth;
    m.lowest = lowest;
    m.highest = highest;
    m.height = height;
    m.bodyWidth = std::ceil(dayWidth - 2);
    m.half = 0.5 * m.bodyWidth;
    m.scale = height / (highest - lowest);
    return m;
  }

  // Bars apart from the first visible one, as a double (a stored bar may lie anywhere).
  double Offset(int64_t bar) const { return static_cast<double>(bar) - static_cast<double>(firstBar); }
  // Left edge of the slot's candle before truncation.
  double SlotX(int64_t bar) const { return Offset(bar) * dayWidth + 1; }
  // A candle's left edge, truncated toward zero to a whole pixel.
  double CandleLeft(int64_t bar) const { return std::trunc(SlotX(bar)); }
  // x of a line or drawing point on the bar: over the candle's wick, up to a pixel right of it.
  double X(int64_t bar) const { return SlotX(bar) + half; }
  double FirstX() const { return X(firstBar); }
  double LastX() const { return X(lastBar); }
  double Y(double price) const { return height - (price - lowest) * scale; }
};

}  // namespace Quorvant

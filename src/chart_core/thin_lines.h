#pragma once
// One-pixel segments set straight into an image's pixels, as the painter's aliased,
// square-capped pen of width 1 sets them on a painter that only translates: the same
// pixels, for an opaque colour, without going through the painter.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace Quorvant::ThinLines {

// The pixels a segment may be set in: a 32-bit image of the given size, stride pixels a
// row, the part of it the painter's clip leaves (image pixels, inside the image), and the
// painter's translation onto the image.
struct Target {
  uint32_t* bits = nullptr;
  int64_t stride = 0;
  QSize image;
  QRect clip;
  QPoint offset;
  uint32_t value = 0;
};

// Sets the pixels of the segment from (x1, y1) to (x2, y2), in the painter's coordinates.
// False, with nothing set, for a segment this does not cover (ends nearly but not quite
// equal, ends beyond the range it is checked for, an image too large); the painter
// draws that one.
bool Draw(const Target& target, double x1, double y1, double x2, double y2);

}  // namespace Quorvant::ThinLines

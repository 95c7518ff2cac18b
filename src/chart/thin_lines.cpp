#include "chart/thin_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quorvant::ThinLines {

namespace {

// Images up to this size keep every fixed-point value of a segment cut to the image well
// inside 32 bits, as the painter computes them.
constexpr int kLargestImage = 8192;
// Ends farther out than this are left to the painter.
constexpr double kFarthest = 1e12;

// Whether a and b are so close that the painter may take them for one coordinate: a
// generous bound around its fuzzy comparison, so that every pair it calls equal is near.
bool Near(double a, double b) {
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= scale * 1e-11;
}

// The painter cuts a segment to its image widened by a pixel at the left and top and by
// two at the right and bottom (past the last pixel's left edge), in floating point: the
// first end, then the second, along x, then the same along y, each moved along the
// segment as it stands after the cut before. False where nothing of it is left.
bool CutToImage(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                double bottom) {
  if (x1 < left) {
    if (x2 <= left) return false;
    y1 += (y2 - y1) / (x2 - x1) * (left - x1);
    x1 = left;
  } else if (x1 > right) {
    if (x2 >= right) return false;
    y1 += (y2 - y1) / (x2 - x1) * (right - x1);
    x1 = right;
  }
  if (x2 < left) {
    y2 += (y2 - y1) / (x2 - x1) * (left - x2);
    x2 = left;
  } else if (x2 > right) {
    y2 += (y2 - y1) / (x2 - x1) * (right - x2);
    x2 = right;
  }
  if (y1 < top) {
    if (y2 <= top) return false;
    x1 += (x2 - x1) / (y2 - y1) * (top - y1);
    y1 = top;
  } else if (y1 > bottom) {
    if (y2 >= bottom) return false;
    x1 += (x2 - x1) / (y2 - y1) * (bottom - y1);
    y1 = bottom;
  }
  if (y2 < top) {
    x2 += (x2 - x1) / (y2 - y1) * (top - y2);
    y2 = top;
  } else if (y2 > bottom) {
    x2 += (x2 - x1) / (y2 - y1) * (bottom - y2);
    y2 = bottom;
  }
  return true;
}

// A coordinate in 1/64 pixels, its fraction cut off towards zero.
int64_t Sixtyfourths(double v) { return static_cast<int64_t>(v * 64.0); }

// The pixels of one segment along its longer axis: from its first end a to its second b
// (a <= b, in 1/64 pixels along that axis), the other axis at `across` (1/64 pixels) at a
// and moving by `rise` (1/64 pixels, across) over the length. Each step of the long axis
// sets one pixel, its row or column found in 16.16 fixed point. `set(along, across)`
// sets a pixel inside [lo, hi) along and [acrossLo, acrossHi) across.
template <typename Set>
void Walk(int64_t a, int64_t b, int64_t across, int64_t rise, int64_t lo, int64_t hi, int64_t acrossLo,
          int64_t acrossHi, Set set) {
  // The slope, 16.16, cut towards zero.
  const int64_t slope = (rise * 65536) / (b - a);
  // Square caps: half a pixel more at each end, the other axis moved back by half a step.
  int64_t position = across * 1024 - (slope >> 1);
  a -= 32;
  b += 32;
  int64_t step = (a + 32) >> 6;
  const int64_t end = (b + 32) >> 6;
  if (step == end) return;
  // To the first step's centre, rounded towards the line's direction.
  position += ((step * 64) + (slope > 0 ? 32 : 0) - a) * slope >> 6;
  if (step < lo) {
    position += (lo - step) * slope;
    step = lo;
  }
  const int64_t last = std::min(end, hi);
  for (; step < last; ++step, position += slope) {
    const int64_t at = position >> 16;
    if (at >= acrossLo && at < acrossHi) set(step, at);
  }
}

}  // namespace

bool Draw(const Target& target, double x1, double y1, double x2, double y2) {
  const int width = target.image.width(), height = target.image.height();
  if (!target.bits || width <= 0 || height <= 0 || width > kLargestImage || height > kLargestImage) return false;
  for (double v : {x1, y1, x2, y2})
    if (!(std::fabs(v) < kFarthest)) return false;
  const QRect clip = target.clip.intersected(QRect(0, 0, width, height));
  const auto set = [&](int64_t x, int64_t y) { target.bits[y * target.stride + x] = target.value; };
  // The painter takes ends it finds equal for a point: the pixel nearest to it. Ends only
  // nearly equal are left to it, as its comparison is fuzzy.
  if (x1 == x2 && y1 == y2) {
    // Rounded half away from zero.
    const auto nearest = [](double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); };
    const int64_t x = nearest(x1 + target.offset.x()), y = nearest(y1 + target.offset.y());
    if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom()) set(x, y);
    return true;
  }
  if (Near(x1, x2) && Near(y1, y2)) return false;
  x1 += target.offset.x();
  x2 += target.offset.x();
  y1 += target.offset.y();
  y2 += target.offset.y();
  if (!CutToImage(x1, y1, x2, y2, -1, -1, width + 1, height + 1)) return true;
  for (double v : {x1, y1, x2, y2})
    if (!(std::fabs(v) < 2 * kLargestImage)) return false;
  int64_t ax = Sixtyfourths(x1), ay = Sixtyfourths(y1), bx = Sixtyfourths(x2), by = Sixtyfourths(y2);
  if (clip.isEmpty()) return true;
  const int64_t left = clip.left(), top = clip.top(), right = left + clip.width(), bottom = top + clip.height();
  if (std::abs(bx - ax) < std::abs(by - ay)) {
    // Steep: one pixel per row, from the upper end.
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    Walk(ay, by, ax, bx - ax, top, bottom, left, right, [&](int64_t y, int64_t x) { set(x, y); });
  } else {
    // Flat: one pixel per column, from the left end; nothing where the ends share their
    // 1/64 pixel.
    if (ax == bx) return true;
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    Walk(ax, bx, ay, by - ay, left, right, top, bottom, set);
  }
  return true;
}

}  // namespace Quorvant::ThinLines

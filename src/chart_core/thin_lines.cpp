#include "chart_core/thin_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart_core/segment_cut.h"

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
  const double scale = std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= scale * 1e-11;
}

// A coordinate in 1/64 pixels, its fraction cut off towards zero.
int64_t Sixtyfourths(double v) { return static_cast<int64_t>(v * 64.0); }

}  // namespace

bool Draw(const Target& target, double x1, double y1, double x2, double y2) {
  const int width = target.image.width(), height = target.image.height();
  const QRect& clip = target.clip;
  if (!target.bits || width <= 0 || height <= 0 || width > kLargestImage || height > kLargestImage ||
      clip.left() < 0 || clip.top() < 0 || clip.right() >= width || clip.bottom() >= height) {
    return false;
  }
  if (!(std::fabs(x1) < kFarthest && std::fabs(y1) < kFarthest && std::fabs(x2) < kFarthest &&
        std::fabs(y2) < kFarthest)) {
    return false;
  }
  // Copies, so that the stores into the image need not read them again.
  uint32_t* const bits = target.bits;
  const int64_t stride = target.stride;
  const uint32_t value = target.value;
  // The painter takes ends it finds equal for a point: the pixel nearest to it. Ends only
  // nearly equal are left to it, as its comparison is fuzzy.
  if (x1 == x2 && y1 == y2) {
    // Rounded half away from zero.
    const auto nearest = [](double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); };
    const int64_t x = nearest(x1 + target.offset.x()), y = nearest(y1 + target.offset.y());
    if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom()) bits[y * stride + x] = value;
    return true;
  }
  if (Near(x1, x2) && Near(y1, y2)) return false;
  x1 += target.offset.x();
  x2 += target.offset.x();
  y1 += target.offset.y();
  y2 += target.offset.y();
  // The painter first cuts a segment to its image widened by a pixel at the left and top
  // and by two at the right and bottom (past the last pixel's left edge), along x, then
  // along y.
  if (CutAlongAxis(x1, y1, x2, y2, -1, width + 1) || CutAlongAxis(y1, x1, y2, x2, -1, height + 1)) return true;
  // The cut leaves the ends on the widened image, give or take its rounding.
  constexpr double kNear = 2 * kLargestImage;
  if (!(std::fabs(x1) < kNear && std::fabs(y1) < kNear && std::fabs(x2) < kNear && std::fabs(y2) < kNear)) return false;
  const int64_t ax = Sixtyfourths(x1), ay = Sixtyfourths(y1), bx = Sixtyfourths(x2), by = Sixtyfourths(y2);
  if (clip.isEmpty()) return true;
  // One pixel per step along the longer axis (along x where both are as long), from the
  // end that lies first on it. The choices are made as selections rather than branches:
  // the chart's segments turn every way.
  const bool steep = std::abs(bx - ax) < std::abs(by - ay);
  const int64_t along1 = steep ? ay : ax, along2 = steep ? by : bx;
  const int64_t across1 = steep ? ax : ay, across2 = steep ? bx : by;
  const bool back = along1 > along2;
  int64_t a = back ? along2 : along1, b = back ? along1 : along2;
  const int64_t from = back ? across2 : across1, to = back ? across1 : across2;
  // Nothing where the ends share their 1/64 pixel.
  if (a == b) return true;
  const int64_t lo = steep ? clip.top() : clip.left(), hi = lo + (steep ? clip.height() : clip.width());
  const int64_t acrossLo = steep ? clip.left() : clip.top();
  const uint64_t acrossSpan = static_cast<uint64_t>(steep ? clip.width() : clip.height());
  const int64_t alongStride = steep ? stride : 1, acrossStride = steep ? 1 : stride;
  // The slope, 16.16, cut towards zero. Dividing in floating point gives the same: both
  // numbers are whole and below 2^53, and a quotient that is not whole lies at least
  // 1 / (b - a) >= 2^-21 from the next whole number, far more than its rounding error.
  const int64_t slope = static_cast<int64_t>(static_cast<double>((to - from) * 65536) / static_cast<double>(b - a));
  // Square caps: half a pixel more at each end, the other axis moved back by half a step.
  int64_t position = from * 1024 - (slope >> 1);
  a -= 32;
  b += 32;
  int64_t step = (a + 32) >> 6;
  const int64_t end = (b + 32) >> 6;
  // To the first step's centre, rounded towards the line's direction.
  position += ((step * 64) + (slope > 0 ? 32 : 0) - a) * slope >> 6;
  if (step < lo) {
    position += (lo - step) * slope;
    step = lo;
  }
  const int64_t last = std::min(end, hi);
  for (; step < last; ++step, position += slope) {
    const int64_t at = position >> 16;
    if (static_cast<uint64_t>(at - acrossLo) < acrossSpan) bits[step * alongStride + at * acrossStride] = value;
  }
  return true;
}

}  // namespace Quorvant::ThinLines

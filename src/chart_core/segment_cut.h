#pragma once
// The painter's cut of a segment to a range along one axis, in floating point, before its
// raster engine steps along the segment in fixed point. Code that sets the pixels of the
// engine's pens must cut exactly so, the same operations in the same order, to land on
// the same pixels.

namespace Quorvant {

// Cuts the segment (u1, v1) to (u2, v2) to min <= u <= max: the first end, then the
// second, each moved along the segment as it stands after the cut before. True when
// nothing of it is left.
inline bool CutAlongAxis(double& u1, double& v1, double& u2, double& v2, double min, double max) {
  if (u1 < min) {
    if (u2 <= min) return true;
    v1 += (v2 - v1) / (u2 - u1) * (min - u1);
    u1 = min;
  } else if (u1 > max) {
    if (u2 >= max) return true;
    v1 += (v2 - v1) / (u2 - u1) * (max - u1);
    u1 = max;
  }
  if (u2 < min) {
    v2 += (v2 - v1) / (u2 - u1) * (min - u2);
    u2 = min;
  } else if (u2 > max) {
    v2 += (v2 - v1) / (u2 - u1) * (max - u2);
    u2 = max;
  }
  return false;
}

}  // namespace Quorvant

/*
 * Finds the swing pivots of a price series and writes them out as one value per bar. The first
 * loop compares bars with bar 0 until one has moved by percentage, which fixes the direction of
 * the first leg. The second loop then extends the current leg or turns it. The collected bar
 * indices drive both the output and the optional straight lines.
 */
#include "core/zig_zag.h"

#include <cstddef>
#include <vector>

namespace Quorvant {

Series ZigZag(const Series& high, const Series& low, double percentage, bool interpolate) {
  const size_t count = high.size();
  // Pivots alternate in kind; firstIsHigh tells the kind of pivots[0].
  std::vector<size_t> pivots;
  bool firstIsHigh = false;
  bool legUp = false;
  size_t next = count;
  for (size_t i = 1; i < count; ++i) {
    if ((high[i] - low[0]) / low[0] * 100 >= percentage) {
      pivots = {0, i};
      legUp = true;
    } else if ((high[0] - low[i]) / high[0] * 100 >= percentage) {
      pivots = {0, i};
      firstIsHigh = true;
    } else {
      continue;
    }
    next = i + 1;
    break;
  }
  for (size_t j = next; j < count; ++j) {
    const size_t last = pivots.back();
    if (legUp) {
      // A further extreme moves the pivot instead of adding one. With percentage 5 and the pivot
      // high at 200, a low of 190 turns the leg: (200 - 190) / 200 * 100 = 5.
      if (high[j] > high[last]) {
        pivots.back() = j;
      } else if ((high[last] - low[j]) / high[last] * 100 >= percentage) {
        pivots.push_back(j);
        legUp = false;
      }
    } else if (low[j] < low[last]) {
      pivots.back() = j;
    } else if ((high[j] - low[last]) / low[last] * 100 >= percentage) {
      pivots.push_back(j);
      legUp = true;
    }
  }

  Series r;
  r.reserve(count);
  auto isHigh = [firstIsHigh](size_t p) { return (p % 2 == 0) == firstIsHigh; };
  for (size_t p = 0; p < pivots.size(); ++p) {
    r.push_back(isHigh(p) ? high[pivots[p]] : low[pivots[p]]);
    // Padding up to the next pivot's index makes the next push_back land on that bar.
    if (p + 1 < pivots.size()) r.resize(pivots[p + 1], NoValue);
  }
  if (r.size() < count) {
    const bool lastIsLow = !pivots.empty() && !isHigh(pivots.size() - 1);
    r.resize(count, NoValue);
    r.back() = lastIsLow ? high[count - 1] : low[count - 1];
    pivots.push_back(count - 1);
  }

  if (interpolate) {
    for (size_t p = 0; p + 1 < pivots.size(); ++p) {
      const size_t a = pivots[p];
      const size_t b = pivots[p + 1];
      const double step = (r[b] - r[a]) / static_cast<double>(b - a);
      for (size_t j = a + 1; j < b; ++j) r[j] = r[j - 1] + step;
    }
  }
  return r;
}

}  // namespace Quorvant

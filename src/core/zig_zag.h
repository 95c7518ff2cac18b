#pragma once
// Swings of a price series: pivots where the price turned by at least a percentage.

#include "core/series.h"

namespace Quorvant {

// One element per bar: the pivot's price (high or low) at each pivot bar and NoValue
// between them, or straight lines between pivots when interpolate is set. The last bar
// closes the unconfirmed leg. high and low have the same length; prices are plain
// numbers.
Series ZigZag(const Series& high, const Series& low, double percentage, bool interpolate);

}  // namespace Quorvant

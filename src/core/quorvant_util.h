#pragma once
// Array helpers shared by the indicators, the chart and the scanners. An element is
// present when it is above NoValue; each helper says how it treats missing ones.

#include <cstdint>

#include "core/series.h"

namespace QuorvantUtil {

using Quorvant::Series;

// Element-wise first + second, as long as the longer argument. NoValue where both have
// an element and either is missing; past the shorter one the other's elements are
// copied as they are.
Series AddArrays(const Series& first, const Series& second);
// Element-wise first - second, as AddArrays; past the end of first, -second (NoValue
// where second is missing).
Series SubtractArrays(const Series& first, const Series& second);

// Largest / smallest present element; 0 when there is none.
double ArrayMaxValue(const Series& x);
double ArrayMinValue(const Series& x);

// Smallest and largest present element of start..end (both included); both 0 when the
// range is empty or holds no present element. The range is clipped to the array.
void ArrayRangeMinMaxValues(const Series& x, int64_t start, int64_t end, double& minValue,
                            double& maxValue);

// Rescales the present elements in place so that the smallest becomes 0 and the largest
// 100. Missing elements keep their value; so does everything when the present values
// span no range (one present value, or all equal).
void ScaleArray(Series& x);

}  // namespace QuorvantUtil

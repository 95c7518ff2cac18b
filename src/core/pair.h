#pragma once
// Two doubles side by side for the kernels: two bars, or two averages of one bar, go
// through one instruction, each lane rounding as a lone double would. The divider in
// particular takes a pair in the time of one.

#include <cstdint>
#include <cstring>

namespace Quorvant {

typedef double Pair __attribute__((vector_size(16)));
typedef long long PairMask __attribute__((vector_size(16)));

inline Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StorePair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

// The first lanes of a and b side by side, and their second lanes.
inline Pair FirstLanes(Pair a, Pair b) { return __builtin_shufflevector(a, b, 0, 2); }
inline Pair SecondLanes(Pair a, Pair b) { return __builtin_shufflevector(a, b, 1, 3); }

}  // namespace Quorvant

#include "core/averages.h"

#include <algorithm>

namespace Quorvant {

namespace {

// Steps shared by SMA and EMA: the missing run, the seed and the first value.
struct Seed {
  Series r;     // NoValue up to the first value, which ends it
  size_t from;  // first position after the seed
  double sum;   // sum of the seed's elements
};

Seed SeedAverage(const Series& x, int64_t n) {
  Seed seed;
  const size_t s = static_cast<size_t>(LeadingMissing(x));
  seed.r.reserve(x.size());
  seed.r.assign(s, NoValue);
  seed.from = std::min(x.size(), s + static_cast<size_t>(n));
  seed.sum = 0;
  for (size_t i = s; i < seed.from; ++i) {
    seed.r.push_back(NoValue);
    seed.sum += x[i];
  }
  if (!seed.r.empty()) seed.r.back() = seed.sum / static_cast<double>(n);
  return seed;
}

// Elements where both inputs are present combine; leading positions where either is
// missing are NoValue.
template <typename Combine>
Series CombineFromFirstPair(const Series& a, const Series& b, Combine combine) {
  Series r;
  r.reserve(a.size());
  size_t i = 0;
  for (; i < a.size() && (!IsPresent(a[i]) || !IsPresent(b[i])); ++i) r.push_back(NoValue);
  for (; i < a.size(); ++i) r.push_back(combine(a[i], b[i]));
  return r;
}

}  // namespace

int64_t LeadingMissing(const Series& x) {
  int64_t s = 0;
  while (s < static_cast<int64_t>(x.size()) && !IsPresent(x[static_cast<size_t>(s)])) ++s;
  return s;
}

Series AllMissing(const Series& x) { return Series(x.size(), NoValue); }

Series SMA(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  auto [r, from, sum] = SeedAverage(x, n);
  const auto un = static_cast<size_t>(n);
  for (size_t i = from; i < x.size(); ++i) {
    sum = (sum - x[i - un]) + x[i];
    r.push_back(sum / static_cast<double>(n));
  }
  return r;
}

Series EMA(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  auto [r, from, sum] = SeedAverage(x, n);
  if (from >= x.size()) return r;
  const double alpha = 2.0 / (static_cast<double>(n) + 1);
  const double keep = 1 - alpha;
  double previous = r.back();
  r.resize(x.size());
  for (size_t i = from; i < x.size(); ++i) {
    previous = previous * keep + x[i] * alpha;
    r[i] = previous;
  }
  return r;
}

Series Dema(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  const Series e1 = EMA(x, n);
  const Series e2 = EMA(e1, n);
  return CombineFromFirstPair(e1, e2, [](double a, double b) { return a + a - b; });
}

Series MACD(const Series& x) {
  const Series e12 = EMA(x, 12);
  const Series e26 = EMA(x, 26);
  return CombineFromFirstPair(e12, e26, [](double a, double b) { return a - b; });
}

}  // namespace Quorvant

#include "core/composite_indicators.h"

#include <algorithm>

#include "core/averages.h"
#include "core/momentum.h"
#include "core/oscillators.h"
#include "core/pair.h"
#include "core/quorvant_util.h"

namespace Quorvant {

Series DerivativeOscillatorOfGuts(const Series& guts) {
  return DerivativeOscillatorOfRSI(RSI(guts, 9));
}

namespace {

// The derivative oscillator by its definition, step by step.
Series ComposedDerivativeOscillator(const Series& rsi) {
  const Series e3 = EMA(EMA(rsi, 5), 3);
  return QuorvantUtil::SubtractArrays(e3, SMA(e3, 9));
}

}  // namespace

// The two averages and the simple average of the second run in one pass, each step as
// EMA and SMA take it, so that their three chains overlap in the processor. Where a seed
// would be short or a first value at or below NoValue would move a warm-up, the
// definition decides.
Series DerivativeOscillatorOfRSI(const Series& rsi) {
  constexpr size_t kInner = 5, kOuter = 3, kSimple = 9;
  const size_t count = rsi.size();
  const auto s = static_cast<size_t>(LeadingMissing(rsi));
  // The inner average's first value at s + 4, the outer's at s + 6, the simple one's at s + 14.
  const size_t innerFirst = s + kInner - 1, outerFirst = innerFirst + kOuter - 1, simpleFirst = outerFirst + kSimple - 1;
  if (simpleFirst >= count) return ComposedDerivativeOscillator(rsi);
  const double* in = rsi.data();
  const double innerAlpha = 2.0 / (static_cast<double>(kInner) + 1), innerKeep = 1 - innerAlpha;
  const double outerAlpha = 2.0 / (static_cast<double>(kOuter) + 1), outerKeep = 1 - outerAlpha;
  const double simpleInverse = 1 / static_cast<double>(kSimple);
  double sum = 0;
  for (size_t i = s; i <= innerFirst; ++i) sum += in[i];
  double inner = sum / static_cast<double>(kInner);
  if (!IsPresent(inner)) return ComposedDerivativeOscillator(rsi);
  // The outer seed: the inner average's first three values.
  double innerValues[kOuter] = {inner};
  for (size_t i = innerFirst + 1; i <= outerFirst; ++i) {
    inner = inner * innerKeep + in[i] * innerAlpha;
    innerValues[i - innerFirst] = inner;
  }
  sum = 0;
  for (double v : innerValues) sum += v;
  double outer = sum / static_cast<double>(kOuter);
  if (!IsPresent(outer)) return ComposedDerivativeOscillator(rsi);
  // The last nine values of the outer average, for the simple one's window.
  double outers[16];
  outers[outerFirst % 16] = outer;
  double simple = 0;
  simple += outer;
  for (size_t i = outerFirst + 1; i <= simpleFirst; ++i) {
    inner = inner * innerKeep + in[i] * innerAlpha;
    outer = outer * outerKeep + inner * outerAlpha;
    outers[i % 16] = outer;
    simple += outer;
  }
  Series r = LeadingMissingSeries(count, simpleFirst);
  double* out = r.data();
  auto put = [out](size_t i, double average, double simpleSum, double inverse) {
    const double simpleAverage = simpleSum * inverse;
    out[i] = IsPresent(average) & IsPresent(simpleAverage) ? average - simpleAverage : NoValue;
  };
  put(simpleFirst, outer, simple, simpleInverse);
  for (size_t i = simpleFirst + 1; i < count; ++i) {
    inner = inner * innerKeep + in[i] * innerAlpha;
    outer = outer * outerKeep + inner * outerAlpha;
    simple += outer - outers[(i - kSimple) % 16];
    outers[i % 16] = outer;
    put(i, outer, simple, simpleInverse);
  }
  return r;
}

Series Guts(const Series& open, const Series& high, const Series& low, const Series& close) {
  // Two bars at a time.
  Series r(close.size());
  const double *o = open.data(), *h = high.data(), *l = low.data(), *c = close.data();
  double* out = r.data();
  const Pair missing{NoValue, NoValue};
  size_t i = 0;
  for (; i + 2 <= r.size(); i += 2) {
    const Pair po = LoadPair(o + i), ph = LoadPair(h + i), pl = LoadPair(l + i), pc = LoadPair(c + i);
    const PairMask present = (po > missing) & (ph > missing) & (pl > missing) & (pc > missing);
    const Pair guts = (((po + po) + ph + pl) + (pc + pc)) / 6;
    const Pair value = present ? guts : missing;
    StorePair(out + i, value);
  }
  for (; i < r.size(); ++i) {
    const bool present = IsPresent(o[i]) & IsPresent(h[i]) & IsPresent(l[i]) & IsPresent(c[i]);
    out[i] = present ? (((o[i] + o[i]) + h[i] + l[i]) + (c[i] + c[i])) / 6 : NoValue;
  }
  return r;
}

Series DerivativeOscillator(const Series& open, const Series& high, const Series& low,
                            const Series& close) {
  return DerivativeOscillatorOfGuts(Guts(open, high, low, close));
}

Series Rudiruzirir(const Series& open, const Series& high, const Series& low,
                   const Series& close) {
  return RudiruzirirWithRSI(high, low, close, RSI(close, kRudiruzirirPeriod));
}

Series RudiruzirirWithRSI(const Series& high, const Series& low, const Series& close,
                          const Series& r) {
  constexpr int64_t kPeriod = kRudiruzirirPeriod;
  const Series k = Stochastic(close, high, low, kPeriod, 3);
  const Series m = MO(close, kPeriod);
  const Series c = CCI(high, low, close, kPeriod);
  const size_t count = std::min({r.size(), k.size(), m.size(), c.size()});
  Series result(count);
  for (size_t i = 0; i < count; ++i) {
    const bool present = IsPresent(r[i]) && IsPresent(k[i]) && IsPresent(m[i]) && IsPresent(c[i]);
    result[i] = present ? ((r[i] + k[i]) + m[i]) + c[i] : NoValue;
  }
  return result;
}

}  // namespace Quorvant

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

Series DerivativeOscillatorOfRSI(const Series& rsi) {
  const Series e3 = EMA(EMA(rsi, 5), 3);
  return QuorvantUtil::SubtractArrays(e3, SMA(e3, 9));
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

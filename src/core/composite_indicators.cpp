#include "core/composite_indicators.h"

#include <algorithm>

#include "core/averages.h"
#include "core/momentum.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"

namespace Quorvant {

Series DerivativeOscillatorOfGuts(const Series& guts) {
  const Series e3 = EMA(EMA(RSI(guts, 9), 5), 3);
  return QuorvantUtil::SubtractArrays(e3, SMA(e3, 9));
}

Series Guts(const Series& open, const Series& high, const Series& low, const Series& close) {
  Series r;
  r.reserve(close.size());
  for (size_t i = 0; i < close.size(); ++i) {
    const double o = open[i], h = high[i], l = low[i], c = close[i];
    const bool present = IsPresent(o) && IsPresent(h) && IsPresent(l) && IsPresent(c);
    r.push_back(present ? (((o + o) + h + l) + (c + c)) / 6 : NoValue);
  }
  return r;
}

Series DerivativeOscillator(const Series& open, const Series& high, const Series& low,
                            const Series& close) {
  return DerivativeOscillatorOfGuts(Guts(open, high, low, close));
}

Series Rudiruzirir(const Series& open, const Series& high, const Series& low,
                   const Series& close) {
  constexpr int64_t kPeriod = 21;
  const Series r = RSI(close, kPeriod);
  const Series k = Stochastic(close, high, low, kPeriod, 3);
  const Series m = MO(close, kPeriod);
  const Series c = CCI(high, low, close, kPeriod);
  const size_t count = std::min({r.size(), k.size(), m.size(), c.size()});
  Series result;
  result.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const bool present = IsPresent(r[i]) && IsPresent(k[i]) && IsPresent(m[i]) && IsPresent(c[i]);
    result.push_back(present ? ((r[i] + k[i]) + m[i]) + c[i] : NoValue);
  }
  return result;
}

}  // namespace Quorvant

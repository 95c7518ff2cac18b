#include "core/composite_indicators.h"

#include <algorithm>

#include "core/averages.h"
#include "core/momentum.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"
#include "core/window_extremes.h"
#include "platform/settings.h"

namespace Quorvant {

namespace {

constexpr double kFlatRange = 0.000001;

int64_t Setting(const char* key, int64_t def) {
  return Platform::Settings::Get().LookupInt(key, def);
}

// Element i of x, NoValue past its end: components of one line can differ in length.
double At(const Series& x, size_t i) { return i < x.size() ? x[i] : NoValue; }

Series DerivativeOscillatorOfGuts(const Series& guts) {
  const Series e3 = EMA(EMA(RSI(guts, 9), 5), 3);
  return QuorvantUtil::SubtractArrays(e3, SMA(e3, 9));
}

// The sum that RQ2 to RQ4 share: stochastic(13, 4) + RSI(9), computed once for the
// three lines of RQC1.
class OscillatorTerms {
 public:
  OscillatorTerms(const Series& close, const Series& high, const Series& low)
      : mBars(close.size()) {
    const Series s = Stochastic(close, high, low, 13, 4);
    const Series r = RSI(close, 9);
    mValid = s.size() == r.size();
    if (mValid) mSum = QuorvantUtil::AddArrays(s, r);
  }

  // The sum as a stochastic over P bars; empty when the two terms differ in length.
  Series Line(int64_t P) const {
    if (P < 1) return Series(mBars, NoValue);
    if (!mValid) return {};
    P = CapToBars(P, mBars);
    const int64_t first = LeadingMissing(mSum) + P;
    const auto count = static_cast<int64_t>(mBars);
    Series result(static_cast<size_t>(first), NoValue);
    result.reserve(std::max(mBars, result.size()));
    if (first >= count) return result;
    WindowExtremes window(mSum, P);
    for (int64_t k = first; k < count; ++k) {
      window.MoveTo(k);
      const double hh = window.Highest();
      const double ll = window.Lowest();
      const double value = mSum[static_cast<size_t>(k)] - ll;
      result.push_back(hh != ll ? value / (hh - ll) * 100 : value / kFlatRange * 100);
    }
    return result;
  }

 private:
  size_t mBars;
  bool mValid = false;
  Series mSum;
};

// K of RQC2: the stochastic of the 9-bar RSI over 9 bars. A flat window repeats the
// previous value.
Series StochasticRSI(const Series& rsi) {
  constexpr size_t kWindow = 9;
  Series k(kWindow, NoValue);
  k.reserve(rsi.size());
  size_t j = kWindow;
  while (j < rsi.size() && !IsPresent(rsi[j - (kWindow - 1)])) {
    k.push_back(NoValue);
    ++j;
  }
  WindowExtremes window(rsi, kWindow);
  for (; j < rsi.size(); ++j) {
    window.MoveTo(static_cast<int64_t>(j));
    const double hh = window.Highest();
    const double ll = window.Lowest();
    k.push_back(hh != ll ? (rsi[j] - ll) / (hh - ll) * 100 : k[j - 1]);
  }
  return k;
}

}  // namespace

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

Series DemaRSI(const Series& x, int64_t p, int64_t d) {
  if (p < 1 || d < 1) return AllMissing(x);
  const Series b = RSI(x, p);
  const int64_t count = static_cast<int64_t>(x.size());
  // The first window of p RSI values starts at the first one.
  const int64_t k0 = LeadingMissing(b) + CapToBars(p, x.size()) - 1;
  Series stoch;
  if (k0 < count) {
    stoch.reserve(static_cast<size_t>(count - k0));
    WindowExtremes window(b, p);
    for (int64_t k = k0; k < count; ++k) {
      window.MoveTo(k);
      const double hh = window.Highest();
      const double ll = window.Lowest();
      stoch.push_back(hh != ll ? (b[static_cast<size_t>(k)] - ll) / (hh - ll) * 100 : 0);
    }
  }
  const Series dema = Dema(stoch, d);
  Series r(x.size() - dema.size(), NoValue);
  r.insert(r.end(), dema.begin(), dema.end());
  return r;
}

Series RQ1(const Series& close) {
  Series r = DemaRSI(close, Setting("rq1rsiperiod", 9), Setting("rq1demaperiod", 14));
  QuorvantUtil::ScaleArray(r);
  return r;
}

Series OSC(const Series& close, const Series& high, const Series& low, int64_t P) {
  return OscillatorTerms(close, high, low).Line(P);
}

Series RQ5(const Series& open, const Series& high, const Series& low, const Series& close) {
  return RMI(Guts(open, high, low, close), Setting("rq5period", 4),
             Setting("rq5lookbackperiod", 4));
}

Series RQC1(const Series& open, const Series& high, const Series& low, const Series& close) {
  const Series rq1 = RQ1(close);
  const OscillatorTerms terms(close, high, low);
  const Series rq2 = terms.Line(Setting("rq2period", 8));
  const Series rq3 = terms.Line(Setting("rq3period", 16));
  const Series rq4 = terms.Line(Setting("rq4period", 44));
  const Series rq5 = RQ5(open, high, low, close);
  const Series stoch = Stochastic(close, high, low, 14, 5);
  Series r;
  r.reserve(rq1.size());
  size_t i = 0;
  for (; i < rq1.size(); ++i) {
    if (IsPresent(rq1[i]) && IsPresent(At(rq2, i)) && IsPresent(At(rq3, i)) &&
        IsPresent(At(rq4, i)) && IsPresent(At(rq5, i)) && IsPresent(At(stoch, i))) {
      break;
    }
    r.push_back(NoValue);
  }
  for (; i < rq1.size(); ++i) {
    r.push_back((((((rq1[i] + At(rq2, i)) + At(rq3, i)) + At(rq4, i)) + At(rq5, i)) +
                 At(stoch, i)) / 6);
  }
  return r;
}

Series RQC2(const Series& open, const Series& high, const Series& low, const Series& close) {
  const Series guts = Guts(open, high, low, close);
  const Series dO = DerivativeOscillatorOfGuts(guts);
  const Series t = Dema(StochasticRSI(RSI(close, 9)), 14);
  const Series st = Stochastic(close, high, low, 14, 3);
  const Series rm = RMI(guts, 3, 3);
  constexpr size_t kWarmUp = 26;
  Series s(kWarmUp, NoValue);
  s.reserve(st.size());
  for (size_t l = kWarmUp; l < st.size(); ++l) {
    const bool present = IsPresent(st[l]) && IsPresent(At(dO, l)) && IsPresent(At(t, l)) &&
                         IsPresent(At(rm, l));
    s.push_back(present ? (((st[l] + dO[l]) + t[l]) + rm[l]) * 0.25 : NoValue);
  }
  QuorvantUtil::ScaleArray(s);
  return s;
}

}  // namespace Quorvant

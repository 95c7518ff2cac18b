#include "core/rq_indicators.h"

#include <algorithm>
#include <optional>

#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"
#include "core/window_extremes.h"
#include "platform/settings.h"

namespace Quorvant {

namespace {

constexpr double kFlatRange = 0.000001;
constexpr int64_t kRsiPeriod = 9;  // the fixed RSI period of OSC and RQC2

int64_t Setting(const char* key, int64_t def) {
  return Platform::Settings::Get().LookupInt(key, def);
}

// Element i of x, NoValue past its end: components of one line can differ in length.
double At(const Series& x, size_t i) { return i < x.size() ? x[i] : NoValue; }

// The bars of one computation and the terms that several lines read, each computed on
// first use. Lives for one call.
class PriceTerms {
 public:
  PriceTerms(const Series& open, const Series& high, const Series& low, const Series& close)
      : open(open), high(high), low(low), close(close) {}

  const Series& CloseRSI() {
    if (!mCloseRSI) mCloseRSI = RSI(close, kRsiPeriod);
    return *mCloseRSI;
  }
  const Series& GutsPrice() {
    if (!mGuts) mGuts = Guts(open, high, low, close);
    return *mGuts;
  }

  const Series& open;
  const Series& high;
  const Series& low;
  const Series& close;

 private:
  std::optional<Series> mCloseRSI;
  std::optional<Series> mGuts;
};

// DemaRSI from its RSI series b of the bars.
Series DemaOfStochasticRSI(const Series& b, size_t bars, int64_t p, int64_t d) {
  const auto count = static_cast<int64_t>(bars);
  // The first window of p RSI values starts at the first one.
  const int64_t k0 = LeadingMissing(b) + CapToBars(p, bars) - 1;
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
  Series r(bars - dema.size(), NoValue);
  r.insert(r.end(), dema.begin(), dema.end());
  return r;
}

Series RQ1Of(PriceTerms& terms) {
  const int64_t p = Setting("rq1rsiperiod", 9);
  const int64_t d = Setting("rq1demaperiod", 14);
  if (p < 1 || d < 1) return AllMissing(terms.close);
  Series r = p == kRsiPeriod
                 ? DemaOfStochasticRSI(terms.CloseRSI(), terms.close.size(), p, d)
                 : DemaRSI(terms.close, p, d);
  QuorvantUtil::ScaleArray(r);
  return r;
}

Series RQ5Of(PriceTerms& terms) {
  return RMI(terms.GutsPrice(), Setting("rq5period", 4), Setting("rq5lookbackperiod", 4));
}

// The sum that RQ2 to RQ4 share: stochastic(13, 4) + RSI(9).
class OscillatorSum {
 public:
  explicit OscillatorSum(PriceTerms& terms) : mBars(terms.close.size()) {
    const Series s = Stochastic(terms.close, terms.high, terms.low, 13, 4);
    const Series& r = terms.CloseRSI();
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

Series RQC1Of(PriceTerms& terms) {
  const Series rq1 = RQ1Of(terms);
  const OscillatorSum sum(terms);
  const Series rq2 = sum.Line(Setting("rq2period", 8));
  const Series rq3 = sum.Line(Setting("rq3period", 16));
  const Series rq4 = sum.Line(Setting("rq4period", 44));
  const Series rq5 = RQ5Of(terms);
  const Series stoch = Stochastic(terms.close, terms.high, terms.low, 14, 5);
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

Series RQC2Of(PriceTerms& terms) {
  const Series& guts = terms.GutsPrice();
  const Series dO = DerivativeOscillatorOfGuts(guts);
  const Series t = Dema(StochasticRSI(terms.CloseRSI()), 14);
  const Series st = Stochastic(terms.close, terms.high, terms.low, 14, 3);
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

}  // namespace

Series DemaRSI(const Series& x, int64_t p, int64_t d) {
  if (p < 1 || d < 1) return AllMissing(x);
  return DemaOfStochasticRSI(RSI(x, p), x.size(), p, d);
}

Series RQ1(const Series& close) {
  PriceTerms terms(close, close, close, close);
  return RQ1Of(terms);
}

Series OSC(const Series& close, const Series& high, const Series& low, int64_t P) {
  if (P < 1) return AllMissing(close);
  PriceTerms terms(close, high, low, close);
  return OscillatorSum(terms).Line(P);
}

Series RQ5(const Series& open, const Series& high, const Series& low, const Series& close) {
  PriceTerms terms(open, high, low, close);
  return RQ5Of(terms);
}

Series RQC1(const Series& open, const Series& high, const Series& low, const Series& close) {
  PriceTerms terms(open, high, low, close);
  return RQC1Of(terms);
}

Series RQC2(const Series& open, const Series& high, const Series& low, const Series& close) {
  PriceTerms terms(open, high, low, close);
  return RQC2Of(terms);
}

void RQCLines(const Series& open, const Series& high, const Series& low, const Series& close,
              Series& rqc1, Series& rqc2) {
  PriceTerms terms(open, high, low, close);
  rqc1 = RQC1Of(terms);
  rqc2 = RQC2Of(terms);
}

}  // namespace Quorvant

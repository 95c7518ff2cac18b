#include "core/rq_indicators.h"

#include <algorithm>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/oscillators.h"
#include "core/pair.h"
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

// The RSI and RMI lines of one computation, of the closes or of the Guts price.
enum class Input { Close, Guts };
struct StrengthKey {
  Input input;
  int64_t period;
  bool momentum = false;
  int64_t lookback = 1;
  auto operator<=>(const StrengthKey&) const = default;
};

// The bars of one computation and the terms that several lines read, each computed once:
// the strength lines that Prepare names together in one pass, any other on first use.
// Lives for one call.
class PriceTerms {
 public:
  PriceTerms(const Series& open, const Series& high, const Series& low, const Series& close)
      : open(open), high(high), low(low), close(close) {}

  void Prepare(const std::vector<StrengthKey>& keys) {
    std::vector<StrengthKey> missing;
    std::vector<StrengthLine> lines;
    for (const StrengthKey& key : keys) {
      if (mStrength.count(key) || std::find(missing.begin(), missing.end(), key) != missing.end())
        continue;
      missing.push_back(key);
      lines.push_back({&InputSeries(key.input), key.period, key.momentum, key.lookback});
    }
    std::vector<Series> computed = StrengthLines(lines);
    for (size_t i = 0; i < missing.size(); ++i) mStrength[missing[i]] = std::move(computed[i]);
  }
  const Series& Strength(const StrengthKey& key) {
    auto it = mStrength.find(key);
    if (it == mStrength.end()) {
      Prepare({key});
      it = mStrength.find(key);
    }
    return it->second;
  }
  const Series& CloseRSI() { return Strength({Input::Close, kRsiPeriod}); }
  const Series& GutsPrice() {
    if (!mGuts) mGuts = Guts(open, high, low, close);
    return *mGuts;
  }

  const Series& open;
  const Series& high;
  const Series& low;
  const Series& close;
  // Set where RQC2 follows RQC1 on these terms: RQC1's stochastic walk then also gives
  // RQC2's stochastic(14, 3), kept here until RQC2 takes it.
  bool rqc2Follows = false;
  std::optional<Series> stochastic14x3;
  // RQC2's Dema of its stochastic RSI, made beside RQ1's when RQC2 follows.
  std::optional<Series> rqc2Dema;

 private:
  const Series& InputSeries(Input input) { return input == Input::Close ? close : GutsPrice(); }

  std::map<StrengthKey, Series> mStrength;
  std::optional<Series> mGuts;
};

// What RQ1, RQ5 and RQC1 read of the settings.
struct RQSettings {
  int64_t rq1Rsi = Setting("rq1rsiperiod", 9);
  int64_t rq1Dema = Setting("rq1demaperiod", 14);
  int64_t rq5 = Setting("rq5period", 4);
  int64_t rq5Lookback = Setting("rq5lookbackperiod", 4);
};

// The strength lines of the RQC1 terms, of the RQC2 terms, of the Rudiruzirir.
std::vector<StrengthKey> RQC1Strength(const RQSettings& settings) {
  std::vector<StrengthKey> keys{{Input::Close, kRsiPeriod},
                                {Input::Guts, settings.rq5, true, settings.rq5Lookback}};
  if (settings.rq1Rsi >= 1) keys.push_back({Input::Close, settings.rq1Rsi});
  return keys;
}
std::vector<StrengthKey> RQC2Strength() {
  return {{Input::Close, kRsiPeriod}, {Input::Guts, kRsiPeriod}, {Input::Guts, 3, true, 3}};
}

// DemaRSI from its RSI series b of the bars. The stochastic values stand at their bars
// from k0 on, behind NoValue: the average skips that run as it would skip the start of a
// compact series, so the values land where aligning them would put them.
// The stochastic of DemaRSI; empty when no window is whole.
Series StochasticOfRSI(const Series& b, size_t bars, int64_t p) {
  const auto count = static_cast<int64_t>(bars);
  // The first window of p RSI values starts at the first one.
  const int64_t k0 = LeadingMissing(b) + CapToBars(p, bars) - 1;
  if (k0 >= count) return {};
  Series stoch = LeadingMissingSeries(bars, static_cast<size_t>(k0));
  VisitWindows(b, b, p, k0, count,
               [out = stoch.data(), in = b.data()](int64_t k, double hh, double ll) {
                 out[k] = hh != ll ? (in[k] - ll) / (hh - ll) * 100 : 0;
               });
  return stoch;
}

Series DemaOfStochasticRSI(const Series& b, size_t bars, int64_t p, int64_t d) {
  const Series stoch = StochasticOfRSI(b, bars, p);
  return stoch.empty() ? Series(bars, NoValue) : Dema(stoch, d);
}

Series StochasticRSI(const Series& rsi);

Series RQ1Of(PriceTerms& terms, const RQSettings& settings) {
  const int64_t p = settings.rq1Rsi;
  const int64_t d = settings.rq1Dema;
  if (p < 1 || d < 1) return AllMissing(terms.close);
  const size_t bars = terms.close.size();
  const Series& b = terms.Strength({Input::Close, p});
  Series r;
  if (terms.rqc2Follows) {
    // RQC2's Dema of its stochastic RSI steps beside this one.
    const Series stoch = StochasticOfRSI(b, bars, p);
    if (stoch.empty()) {
      r = Series(bars, NoValue);
      terms.rqc2Dema = Dema(StochasticRSI(terms.CloseRSI()), 14);
    } else {
      auto [mine, theirs] = DemaPair(stoch, d, StochasticRSI(terms.CloseRSI()), 14);
      r = std::move(mine);
      terms.rqc2Dema = std::move(theirs);
    }
  } else {
    r = DemaOfStochasticRSI(b, bars, p, d);
  }
  QuorvantUtil::ScaleArray(r);
  return r;
}

// The sum that RQ2 to RQ4 share: stochastic(13, 4) + RSI(9).
class OscillatorSum {
 public:
  // stochastic is the stochastic(13, 4) of the bars.
  OscillatorSum(PriceTerms& terms, const Series& s) : mBars(terms.close.size()) {
    const Series& r = terms.CloseRSI();
    mValid = s.size() == r.size();
    if (mValid) mSum = QuorvantUtil::AddArrays(s, r);
    mHasNaN = HoldsNaN(mSum.data(), mSum.size());
    if (!mHasNaN) mLevels = std::make_unique<WindowLevels>(mSum.data(), static_cast<int64_t>(mSum.size()));
  }

  // The sum as a stochastic over P bars; empty when the two terms differ in length.
  Series Line(int64_t P) const {
    if (P < 1) return Series(mBars, NoValue);
    if (!mValid) return {};
    P = CapToBars(P, mBars);
    const int64_t first = LeadingMissing(mSum) + P;
    const auto count = static_cast<int64_t>(mBars);
    Series result = LeadingMissingSeries(static_cast<size_t>(std::max(first, count)), static_cast<size_t>(first));
    // A flat window divides by the flat range instead of its zero range.
    const auto visit = [out = result.data(), in = mSum.data()](int64_t k, double hh, double ll) {
      out[k] = (in[k] - ll) / (hh != ll ? hh - ll : kFlatRange) * 100;
    };
    if (first >= count) return result;
    // The sum was searched for a NaN once for all its lines.
    if (mHasNaN) {
      VisitWindows(mSum, mSum, P, first, count, visit);
    } else if (P > WindowLevels::kLongest) {
      VisitWindowRanges(mSum.data(), mSum.data(), count, P, first, visit);
    } else {
      // Two bars at a time, each lane as the visit would round it.
      const WindowLevels::Windows windows = mLevels->Of(P);
      const Pair flat{kFlatRange, kFlatRange};
      int64_t k = first;
      for (; k + 2 <= count; k += 2) {
        const Pair hh = windows.Highest2(k), ll = windows.Lowest2(k);
        StorePair(result.data() + k, (LoadPair(mSum.data() + k) - ll) / (hh != ll ? hh - ll : flat) * 100);
      }
      if (k < count) visit(k, windows.Highest(k), windows.Lowest(k));
    }
    return result;
  }

 private:
  size_t mBars;
  bool mValid = false;
  bool mHasNaN = false;
  Series mSum;
  std::unique_ptr<WindowLevels> mLevels;  // the windows of the sum, built as its lines ask
};

// K of RQC2: the stochastic of the 9-bar RSI over 9 bars. A flat window repeats the
// previous value.
Series StochasticRSI(const Series& rsi) {
  constexpr size_t kWindow = 9;
  Series k(std::max(kWindow, rsi.size()), NoValue);
  size_t first = kWindow;
  while (first < rsi.size() && !IsPresent(rsi[first - (kWindow - 1)])) ++first;
  VisitWindows(rsi, rsi, kWindow, static_cast<int64_t>(first), static_cast<int64_t>(rsi.size()),
               [out = k.data(), in = rsi.data()](int64_t j, double hh, double ll) {
                 out[j] = hh != ll ? (in[j] - ll) / (hh - ll) * 100 : out[j - 1];
               });
  return k;
}

Series RQC1Of(PriceTerms& terms) {
  const RQSettings settings;
  terms.Prepare(RQC1Strength(settings));
  const Series rq1 = RQ1Of(terms, settings);
  Series oscillatorStochastic, stoch;
  if (terms.rqc2Follows) {
    auto [a, b, c] = AdjacentStochastics(terms.close, terms.high, terms.low, 13, 4, 5, 3);
    oscillatorStochastic = std::move(a);
    stoch = std::move(b);
    terms.stochastic14x3 = std::move(c);
  } else {
    auto [a, b] = AdjacentStochastics(terms.close, terms.high, terms.low, 13, 4, 5);
    oscillatorStochastic = std::move(a);
    stoch = std::move(b);
  }
  const OscillatorSum sum(terms, oscillatorStochastic);
  const Series rq2 = sum.Line(Setting("rq2period", 8));
  const Series rq3 = sum.Line(Setting("rq3period", 16));
  const Series rq4 = sum.Line(Setting("rq4period", 44));
  const Series& rq5 = terms.Strength({Input::Guts, settings.rq5, true, settings.rq5Lookback});
  const size_t count = rq1.size();
  // Where every term has an element; past the shortest the missing ones read as NoValue.
  const size_t common = std::min({count, rq2.size(), rq3.size(), rq4.size(), rq5.size(), stoch.size()});
  size_t i = 0;
  for (; i < count; ++i) {
    if (IsPresent(rq1[i]) && IsPresent(At(rq2, i)) && IsPresent(At(rq3, i)) &&
        IsPresent(At(rq4, i)) && IsPresent(At(rq5, i)) && IsPresent(At(stoch, i))) {
      break;
    }
  }
  Series r = LeadingMissingSeries(count, i);
  // Two bars at a time while every term has both.
  auto at = [](const Series& term, size_t j) { return LoadPair(term.data() + j); };
  for (; i + 2 <= common; i += 2) {
    StorePair(r.data() + i,
              (((((at(rq1, i) + at(rq2, i)) + at(rq3, i)) + at(rq4, i)) + at(rq5, i)) + at(stoch, i)) / 6);
  }
  for (; i < common; ++i) {
    r[i] = (((((rq1[i] + rq2[i]) + rq3[i]) + rq4[i]) + rq5[i]) + stoch[i]) / 6;
  }
  for (; i < count; ++i) {
    r[i] = (((((rq1[i] + At(rq2, i)) + At(rq3, i)) + At(rq4, i)) + At(rq5, i)) + At(stoch, i)) / 6;
  }
  return r;
}

Series RQC2Of(PriceTerms& terms) {
  terms.Prepare(RQC2Strength());
  const Series dO = DerivativeOscillatorOfRSI(terms.Strength({Input::Guts, kRsiPeriod}));
  Series t;
  if (terms.rqc2Dema) {
    t = std::move(*terms.rqc2Dema);
    terms.rqc2Dema.reset();
  } else {
    t = Dema(StochasticRSI(terms.CloseRSI()), 14);
  }
  Series st;
  if (terms.stochastic14x3) {
    st = std::move(*terms.stochastic14x3);
    terms.stochastic14x3.reset();
  } else {
    st = Stochastic(terms.close, terms.high, terms.low, 14, 3);
  }
  const Series& rm = terms.Strength({Input::Guts, 3, true, 3});
  constexpr size_t kWarmUp = 26;
  Series s(std::max(kWarmUp, st.size()), NoValue);
  // Two bars at a time while every term has both.
  const size_t common = std::min({st.size(), dO.size(), t.size(), rm.size()});
  const Pair missing{NoValue, NoValue};
  size_t l = kWarmUp;
  for (; l + 2 <= common; l += 2) {
    const Pair a = LoadPair(st.data() + l), b = LoadPair(dO.data() + l), c = LoadPair(t.data() + l),
               e = LoadPair(rm.data() + l);
    const PairMask present = (a > missing) & (b > missing) & (c > missing) & (e > missing);
    StorePair(s.data() + l, present ? (((a + b) + c) + e) * 0.25 : missing);
  }
  for (; l < st.size(); ++l) {
    const bool present = IsPresent(st[l]) && IsPresent(At(dO, l)) && IsPresent(At(t, l)) &&
                         IsPresent(At(rm, l));
    if (present) s[l] = (((st[l] + dO[l]) + t[l]) + rm[l]) * 0.25;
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
  return RQ1Of(terms, RQSettings());
}

Series OSC(const Series& close, const Series& high, const Series& low, int64_t P) {
  if (P < 1) return AllMissing(close);
  PriceTerms terms(close, high, low, close);
  return OscillatorSum(terms, Stochastic(close, high, low, 13, 4)).Line(P);
}

Series RQ5(const Series& open, const Series& high, const Series& low, const Series& close) {
  PriceTerms terms(open, high, low, close);
  const RQSettings settings;
  return terms.Strength({Input::Guts, settings.rq5, true, settings.rq5Lookback});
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
  std::vector<StrengthKey> keys = RQC1Strength(RQSettings());
  for (const StrengthKey& key : RQC2Strength()) keys.push_back(key);
  terms.rqc2Follows = true;
  terms.Prepare(keys);
  rqc1 = RQC1Of(terms);
  rqc2 = RQC2Of(terms);
}

void PowerSignalLines(const Series& open, const Series& high, const Series& low,
                      const Series& close, Series& rqc1, Series& rqc2, Series& rudiruzirir) {
  PriceTerms terms(open, high, low, close);
  std::vector<StrengthKey> keys = RQC1Strength(RQSettings());
  for (const StrengthKey& key : RQC2Strength()) keys.push_back(key);
  keys.push_back({Input::Close, kRudiruzirirPeriod});
  terms.rqc2Follows = true;
  terms.Prepare(keys);
  rqc1 = RQC1Of(terms);
  rqc2 = RQC2Of(terms);
  rudiruzirir = RudiruzirirWithRSI(high, low, close, terms.Strength({Input::Close, kRudiruzirirPeriod}));
}

}  // namespace Quorvant

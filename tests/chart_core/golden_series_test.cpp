// Every indicator, security series and pane series over a generated market, held against
// the values the library gave when golden/indicator_series.txt was written: one hash of
// the exact bit patterns per series over the whole market, and the full values of one
// short security. A faster kernel must give the same bits.
//
// QUORVANT_WRITE_GOLDEN=<file> writes the file from the library as it stands instead.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart_core/chart_calculation.h"
#include "core/indicators.h"
#include "core/security.h"
#include "platform/settings.h"
#include "store/market_generator.h"

namespace {

using Quorvant::NoValue;
using Quorvant::Security;
using Quorvant::SecurityPtr;
using Quorvant::Series;

// Part of what each hash covers: every security feeds the same running hashes, so another count
// here changes them all and calls for a newly written golden file.
constexpr int kSecurities = 240;
constexpr int kShortSecurities = 70;  // lengths 0 to 69, one of each
// Below kShortSecurities, so it asks for exactly 64 bars, and 64 % 10 = 4 matches no special case
// in MarketSecurity: the fully stored values come from plain prices.
constexpr int kFullValuesSecurity = 64;

// Compared as bits, 0.0 and -0.0 differ and a NaN equals itself, neither of which holds for ==.
uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The inverse of Bits, so a value read from the golden file is the very double that was written,
// with no rounding through decimal text.
double FromBits(uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Word-wise FNV-1a over mixed words: any single changed value changes the hash.
class SeriesHash {
 public:
  // Every step can be undone: x ^= x >> 33 is reversible, and a multiplication by an odd number is
  // too, modulo 2^64. Two different words therefore never mix to the same one, and a difference in
  // the state lives on through equal later words. Order counts as well.
  void Add(uint64_t word) {
    word ^= word >> 33;
    word *= 0xFF51AFD7ED558CCDull;
    word ^= word >> 33;
    mHash = (mHash ^ word) * 0x100000001B3ull;
  }
  // The length goes in first, so an empty series still moves the hash, and the bounds between
  // securities count: {1} then {2, 3} differs from {1, 2} then {3}.
  void Add(const Series& x) {
    Add(static_cast<uint64_t>(x.size()));
    for (double v : x) Add(Bits(v));
  }
  uint64_t Value() const { return mHash; }

 private:
  uint64_t mHash = 0xCBF29CE484222325ull;
};

// Lengths 0 to 69, then log-uniform up to about 6,000 bars. Some securities carry what
// the kernels must treat with care: a leading run of missing prices, a missing close
// after the first bar, a flat stretch, a zero price.
Security MarketSecurity(int index) {
  int bars = index;
  if (index >= kShortSecurities) {
    // 7919 shares no factor with 1000, so the indices 70 to 239 each get their own u, scattered
    // over 0 to 0.999 without a random source. Index 70 gives 554330 % 1000 = 330, so u = 0.33 and
    // 70 * exp(0.33 * ln(85.7)) is cut to 304 bars.
    const double u = static_cast<double>((index * 7919) % 1000) / 1000.0;
    bars = static_cast<int>(70 * std::exp(u * std::log(6000.0 / 70)));
  }
  // Everything passed here follows from the index, as the same security is built anew for each
  // settings set and again by the special cases test.
  std::vector<Quorvant::PriceRecord> records =
      Quorvant::GeneratePriceHistory(static_cast<uint64_t>(1000 + index), bars, 20241231);
  Security s;
  s.ID = index + 1;
  s.Symbol = QStringLiteral("G%1").arg(index);
  for (const Quorvant::PriceRecord& r : records) {
    s.Date.push_back(r.date);
    s.Open.push_back(r.open);
    s.High.push_back(r.high);
    s.Low.push_back(r.low);
    s.Close.push_back(r.close);
    s.Volume.push_back(static_cast<double>(r.volume));
  }
  const auto count = s.Close.size();
  // Too short for the cases below: count - 2 would wrap around for fewer than two bars. Index 3 is
  // therefore left as generated, although it falls under case 3.
  if (count < 4) return s;
  const size_t middle = count / 2;
  switch (index % 10) {
    case 3: {  // leading missing prices: all four, or only the close
      // One to seven bars, but never all of them, so at least the last bar keeps its prices. Index
      // 83 gives 83 % 7 + 1 = 7 bars, index 93 gives 3.
      const size_t run = std::min<size_t>(count - 1, static_cast<size_t>(index % 7 + 1));
      for (size_t i = 0; i < run; ++i) {
        s.Close[i] = NoValue;
        // Splits the indices ending in 3 in two: 23, 43, 83 lose all four prices, 13, 33, 93 only
        // the close.
        if (index % 20 == 3) s.Open[i] = s.High[i] = s.Low[i] = NoValue;
      }
      break;
    }
    case 5:  // a missing close, and a missing high, inside the series
      s.Close[middle] = NoValue;
      s.High[count - 2] = NoValue;
      break;
    case 7:  // a flat stretch of up to 40 bars
      // The first pass writes the middle close onto itself, so all later bars copy an unchanged
      // value. Short securities stop at their end: 47 bars have their middle at 23 and get 24 flat
      // bars.
      for (size_t i = middle; i < std::min(count, middle + 40); ++i) {
        s.Open[i] = s.High[i] = s.Low[i] = s.Close[i] = s.Close[middle];
      }
      break;
    case 9:  // a zero close and low
      s.Close[middle] = 0;
      s.Low[middle] = 0;
      break;
    default:
      break;
  }
  return s;
}

// The series of one period record under one settings set, each under its key.
using SeriesSink = std::function<void(const std::string& key, const Series& x)>;

void KernelSeries(const Security& s, bool weekly, bool monthly, const SeriesSink& sink) {
  using namespace Quorvant;
  // Builds keys such as "RMI(9,5)". They must hold no blank, because Read splits the lines of the
  // golden file at white space.
  auto name = [](const char* f, std::initializer_list<int64_t> args) {
    std::string key = f;
    key += '(';
    bool first = true;
    for (int64_t a : args) {
      if (!first) key += ',';
      key += std::to_string(a);
      first = false;
    }
    return key + ')';
  };
  const Series &o = s.Open, &h = s.High, &l = s.Low, &c = s.Close;
  for (const char* field : {"Date", "Open", "High", "Low", "Close", "Volume"}) {
    const std::string f = field;
    if (f == "Date") {
      // Dates become doubles so that they pass through the same sink and hash as the prices.
      sink("bars:Date", Series(s.Date.begin(), s.Date.end()));
    } else {
      sink("bars:" + f, f == "Open"    ? o
                        : f == "High"  ? h
                        : f == "Low"   ? l
                        : f == "Close" ? c
                                       : s.Volume);
    }
  }
  // Read as the record holds them, not computed here; for the daily record Compute has to run
  // CalculateHeikinAshi first.
  sink("HAOpen", s.HAOpen);
  sink("HAHigh", s.HAHigh);
  sink("HALow", s.HALow);
  sink("HAClose", s.HAClose);
  // The periods run from 1, a window of a single bar, to 200, which is longer than all the short
  // securities.
  for (int64_t n : {1, 2, 4, 5, 9, 20, 50, 200}) sink(name("SMA", {n}), SMA(c, n));
  for (int64_t n : {1, 3, 8, 9, 12, 20, 26, 50}) sink(name("EMA", {n}), EMA(c, n));
  for (int64_t n : {3, 14, 30}) sink(name("Dema", {n}), Dema(c, n));
  // Kept to serve as input below: one kernel run on another's output meets series that are not raw
  // prices.
  const Series macd = MACD(c);
  sink("MACD", macd);
  sink("EMA(MACD,9)", EMA(macd, 9));
  sink("SMA(EMA(close,5),9)", SMA(EMA(c, 5), 9));
  for (int64_t n : {1, 10, 21}) sink(name("MO", {n}), MO(c, n));
  for (int64_t n : {5, 14, 21}) sink(name("CCI", {n}), CCI(h, l, c, n));
  sink("TrendFactor(daily)", TrendFactor(c, false, false));
  sink("TrendFactor(weekly)", TrendFactor(c, true, false));
  sink("TrendFactor(monthly)", TrendFactor(c, false, true));
  sink("TrendFactor(period)", TrendFactor(c, weekly, monthly));
  for (int64_t n : {2, 9, 14, 21}) sink(name("RSI", {n}), RSI(c, n));
  sink("RSI(guts,9)", RSI(Guts(o, h, l, c), 9));
  for (auto [n, m] : {std::pair<int64_t, int64_t>{9, 5}, {3, 3}, {4, 4}, {2, 3}})
    sink(name("RMI", {n, m}), RMI(c, n, m));
  for (auto [p, q] : {std::pair<int64_t, int64_t>{14, 4}, {13, 4}, {14, 5}, {14, 3}, {21, 3},
                      {5, 1}, {2, 2}})
    sink(name("Stochastic", {p, q}), Stochastic(c, h, l, p, q));
  sink("Guts", Guts(o, h, l, c));
  sink("DerivativeOscillator", DerivativeOscillator(o, h, l, c));
  sink("Rudiruzirir", Rudiruzirir(o, h, l, c));
  for (auto [p, d] : {std::pair<int64_t, int64_t>{9, 14}, {5, 10}})
    sink(name("DemaRSI", {p, d}), DemaRSI(c, p, d));
  for (int64_t p : {3, 8, 16, 44}) sink(name("OSC", {p}), OSC(c, h, l, p));
  sink("ZigZag(5)", ZigZag(h, l, 5, false));
  sink("ZigZag(8,lines)", ZigZag(h, l, 8, true));
}

// What reads the settings: the RQ lines, the signal series of every generator.
void SettingsSeries(const Security& s, const SeriesSink& sink) {
  using namespace Quorvant;
  const Series &o = s.Open, &h = s.High, &l = s.Low, &c = s.Close;
  sink("RQ1", RQ1(c));
  sink("RQ5", RQ5(o, h, l, c));
  sink("RQC1", RQC1(o, h, l, c));
  sink("RQC2", RQC2(o, h, l, c));
  Series rqc1, rqc2;
  // Both lines from a single call, held beside RQC1 and RQC2 under keys of their own, so that each
  // way of getting them is pinned separately.
  RQCLines(o, h, l, c, rqc1, rqc2);
  sink("RQCLines.1", rqc1);
  sink("RQCLines.2", rqc2);
  for (const char* generator : {"rqc1", "rqc2", "macd", "powersignals", "powersignals2"}) {
    Platform::Settings::Get().Set("signalgenerator", generator);
    // Works on a copy, as s is const. The fields are emptied before the calculation so that a
    // series the generator leaves alone shows up as empty, not as the result of an earlier
    // CalculateRQC.
    Security record = s;
    record.RQC.clear();
    record.RQC2.clear();
    record.FR.clear();
    record.FRMA.clear();
    record.MACD.clear();
    record.MACDMA.clear();
    record.CalculateRQC();
    const std::string g = std::string("signals.") + generator + ".";
    sink(g + "RQC", record.RQC);
    sink(g + "RQC2", record.RQC2);
    sink(g + "FR", record.FR);
    sink(g + "FRMA", record.FRMA);
    sink(g + "MACD", record.MACD);
    sink(g + "MACDMA", record.MACDMA);
  }
  // Takes the key out altogether and does not bring back the value of the current settings set;
  // Compute resets the settings afterwards for that reason.
  Platform::Settings::Get().Remove("signalgenerator");
}

void PaneSeries(const std::shared_ptr<const Security>& s, bool weekly, bool monthly,
                const SeriesSink& sink) {
  static const char* const kTypes[] = {
      "candlesticks", "trendcandles", "heikinashi", "volume", "rqc1",  "rqc2",      "rqoscillator",
      "trendfactor",  "derosc",       "rudiruzirir", "rsi", "rmi",   "macd", "stochastic"};
  Quorvant::ChartItemList items;
  for (const char* type : kTypes)
    items.push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 0.1}));
  Quorvant::PaneFaultReport faults;
  const Quorvant::ChartLayoutPtr layout = Quorvant::CalculateChartData(s, items, weekly, monthly, faults);
  for (size_t pane = 0; pane < layout->Data.size(); ++pane) {
    const auto& stack = *layout->Data[pane];
    const std::string key = "pane:" + layout->Type[pane];
    // The number of series in the pane, stored as a series of one value. A pane that gains or
    // loses a series changes this key, and a pane with none still leaves a trace.
    sink(key + "#", Series{static_cast<double>(stack.Sequence.size())});
    for (size_t i = 0; i < stack.Sequence.size(); ++i)
      sink(key + "[" + std::to_string(i) + "]", *stack.Sequence[i]);
  }
}

struct SettingsSet {
  const char* name;
  Platform::Json settings;
  bool kernels;  // the settings-free kernels are run under the first set only
};

// Each name starts the keys of its set, so renaming one orphans its lines in the golden file. Only
// the first set runs the kernels, and Compute keeps full values only for such a set.
std::vector<SettingsSet> SettingsSets() {
  return {
      {"default", Platform::Json::object(), true},
      {"rqc2", Platform::Json{{"signalgenerator", "rqc2"}}, false},
      {"tuned",
       Platform::Json{{"rq1rsiperiod", 5},     {"rq1demaperiod", 10}, {"rq2period", 6},
                      {"rq3period", 12},       {"rq4period", 30},     {"rq5period", 6},
                      {"rq5lookbackperiod", 3}, {"rsiperiod", 14},     {"rmiperiod", 14},
                      {"rmilookbackperiod", 3}, {"stochperiod", 9},    {"stochsmoothperiod", 3}},
       false},
  };
}

// Serves both for what is computed and for what is read back. The maps keep their keys sorted, so
// the written file has a stable order of lines.
struct Golden {
  std::map<std::string, uint64_t> hashes;
  std::map<std::string, Series> values;  // of the full-values security
};

// The library's output over the whole market.
Golden Compute() {
  Golden golden;
  // One hash per key runs on through all the securities in index order. A mismatch therefore names
  // the settings set, period and series, but not the security.
  std::map<std::string, SeriesHash> hashes;
  for (const SettingsSet& set : SettingsSets()) {
    for (int index = 0; index < kSecurities; ++index) {
      // The settings are shared by the whole process, so this set must be in force before
      // CalculateRQC reads them.
      Platform::Settings::Get().Reset(set.settings);
      auto daily = std::make_shared<Security>(MarketSecurity(index));
      // Index 0 has no bars and skips the Heikin-Ashi calculation, while CalculateRQC and all that
      // follows do run on the empty security.
      if (!daily->Close.empty()) daily->CalculateHeikinAshi();
      daily->CalculateRQC();
      struct Period {
        const char* name;
        SecurityPtr security;
        bool weekly, monthly;
      };
      const Period periods[] = {{"daily", daily, false, false},
                                {"weekly", daily->WeekData(), true, false},
                                {"monthly", daily->MonthData(), false, true}};
      for (const Period& p : periods) {
        const std::string prefix = std::string(set.name) + "/" + p.name + "/";
        // The pointer comparison picks the daily record, so weekly and monthly series of the
        // chosen security are only hashed.
        const bool full = set.kernels && index == kFullValuesSecurity && p.security == daily;
        // Captures prefix and full by reference, so it must not outlive this pass of the loop. The
        // first use of a key starts its hash.
        SeriesSink sink = [&](const std::string& key, const Series& x) {
          hashes[prefix + key].Add(x);
          if (full) golden.values[prefix + key] = x;
        };
        if (set.kernels) KernelSeries(*p.security, p.weekly, p.monthly, sink);
        SettingsSeries(*p.security, sink);
        // SettingsSeries has removed "signalgenerator"; without this the panes under the "rqc2"
        // set would be calculated without that set's generator.
        Platform::Settings::Get().Reset(set.settings);
        PaneSeries(p.security, p.weekly, p.monthly, sink);
      }
    }
  }
  // Keeps the last set, "tuned", from staying in force for tests that run later in the same
  // process.
  Platform::Settings::Get().Reset();
  for (const auto& [key, hash] : hashes) golden.hashes[key] = hash.Value();
  return golden;
}

// Always sixteen digits with leading zeros, plus the closing null: 255 gives "00000000000000ff".
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// "hash <key> <hex>" per series; "values <key> <count> <items>" per full series, where an
// item is a value's bit pattern in hex or "~k" for a run of k NoValue.
std::string Write(const Golden& golden) {
  std::ostringstream out;
  out << "# Indicator and pane series of a generated market; see golden_series_test.cpp.\n";
  for (const auto& [key, hash] : golden.hashes) out << "hash " << key << ' ' << Hex(hash) << '\n';
  for (const auto& [key, x] : golden.values) {
    out << "values " << key << ' ' << x.size();
    // The header has no increment because both branches move i themselves, by the length of the
    // run or by one.
    for (size_t i = 0; i < x.size();) {
      if (x[i] == NoValue && Bits(x[i]) == Bits(NoValue)) {
        size_t run = 0;
        while (i < x.size() && Bits(x[i]) == Bits(NoValue)) ++i, ++run;
        out << " ~" << run;
      } else {
        out << ' ' << Hex(Bits(x[i++]));
      }
    }
    out << '\n';
  }
  return out.str();
}

// The lines may come in any order. An unknown kind of line or a wrong count gives false, with
// golden already holding the lines read before it.
bool Read(const std::string& text, Golden& golden) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, key;
    fields >> kind >> key;
    if (kind == "hash") {
      std::string hex;
      fields >> hex;
      golden.hashes[key] = std::stoull(hex, nullptr, 16);
    } else if (kind == "values") {
      size_t count = 0;
      fields >> count;
      Series x;
      std::string item;
      while (fields >> item) {
        if (item[0] == '~') {
          // "~3" appends three NoValue; the run length is decimal, whereas the other items are
          // hexadecimal.
          x.insert(x.end(), std::stoull(item.substr(1)), NoValue);
        } else {
          x.push_back(FromBits(std::stoull(item, nullptr, 16)));
        }
      }
      // Runs count at their full length here, so a line cut short or a damaged run is noticed.
      if (x.size() != count) return false;
      golden.values[key] = std::move(x);
    } else {
      return false;
    }
  }
  return true;
}

// The macro must be a string literal, since the path is joined at compile time.
const char* GoldenPath() { return QUORVANT_TEST_GOLDEN_DIR "/indicator_series.txt"; }

TEST(GoldenSeries, EverySeriesKeepsItsBits) {
  const Golden actual = Compute();
  // Write mode compares nothing. The skip leaves the test at once and reports it as skipped, so a
  // run that wrote the file can't be taken for a pass.
  if (const char* target = std::getenv("QUORVANT_WRITE_GOLDEN")) {
    QFile file(QString::fromLocal8Bit(target));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(Write(actual)));
    GTEST_SKIP() << "golden series written to " << target;
  }
  QFile file(QString::fromLatin1(GoldenPath()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GoldenPath();
  Golden expected;
  ASSERT_TRUE(Read(file.readAll().toStdString(), expected)) << "unreadable golden file";
  // Read accepts a file with nothing but comments, so an empty result has to be caught separately.
  ASSERT_FALSE(expected.hashes.empty());

  for (const auto& [key, hash] : expected.hashes) {
    SCOPED_TRACE(key);
    const auto it = actual.hashes.find(key);
    ASSERT_NE(it, actual.hashes.end()) << "series no longer computed";
    // An expectation, not an assertion, so one run lists all the changed series; a key that is
    // missing altogether ends the test above.
    EXPECT_EQ(Hex(it->second), Hex(hash)) << "some security's series changed";
  }
  // The loop walks the expected keys only; a series that is computed but absent from the file
  // shows up just here.
  EXPECT_EQ(actual.hashes.size(), expected.hashes.size());

  // The first differing position of each fully stored series.
  for (const auto& [key, x] : expected.values) {
    SCOPED_TRACE(key);
    const auto it = actual.values.find(key);
    ASSERT_NE(it, actual.values.end());
    const Series& y = it->second;
    EXPECT_EQ(y.size(), x.size());
    // Covers the common length, since a difference in size has already been reported and must not
    // lead past the end of either.
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      if (Bits(x[i]) != Bits(y[i])) {
        // Seventeen significant digits tell any two different doubles apart, so the message shows
        // even a change in the last bit.
        ADD_FAILURE() << "index " << i << ": " << std::setprecision(17) << y[i] << " instead of "
                      << x[i];
        break;
      }
    }
  }
}

// The market holds the cases the kernels treat apart, so the hashes cover them.
TEST(GoldenSeries, MarketHoldsTheSpecialCases) {
  struct Case {
    const char* name;
    int index;
    std::function<bool(const Security&)> holds;
  };
  const std::vector<Case> cases = {
      {"empty security", 0, [](const Security& s) { return s.Close.empty(); }},
      {"leading missing prices", 83,
       [](const Security& s) { return s.Close[0] == NoValue && s.High[0] == NoValue; }},
      {"leading missing close only", 93,
       [](const Security& s) { return s.Close[0] == NoValue && s.High[0] > NoValue; }},
      {"missing close inside", 85,
       [](const Security& s) { return s.Close[s.Close.size() / 2] == NoValue; }},
      {"flat stretch", 87,
       [](const Security& s) {
         // Twenty bars into the stretch of 40. Index 87 has u = 0.953 and asks for 4867 bars, so
         // the stretch fits whole.
         const size_t m = s.Close.size() / 2;
         return s.High[m + 20] == s.Low[m + 20] && s.Close[m + 20] == s.Close[m];
       }},
      {"zero close", 89, [](const Security& s) { return s.Close[s.Close.size() / 2] == 0; }},
      {"long security", 0, [](const Security&) {
         // Ignores the security it is given and builds all the longer ones, because the claim is
         // about the market as a whole.
         int longest = 0;
         for (int i = kShortSecurities; i < kSecurities; ++i)
           longest = std::max(longest, static_cast<int>(MarketSecurity(i).Close.size()));
         // Needs an index with u above about 0.909; index 87 alone is enough.
         return longest > 4000;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.holds(MarketSecurity(c.index)));
  }
}

}  // namespace

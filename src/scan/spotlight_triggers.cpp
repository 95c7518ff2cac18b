/*
 * Turns indicator lines and price bars into votes for the positive or the negative side of one
 * SpotlightReadings. The functions keep no state of their own: results gather in the readings, and
 * the cyclic extremes travel from ScanCyclicExtremes to RudiruzirirTrigger through the caller. The
 * caller therefore clears the readings first, and the order of its calls is the order of the
 * tokens.
 */
#include "scan/spotlight_triggers.h"

#include <algorithm>

#include "core/window_extremes.h"
#include "scan/security_scan.h"
#include "scan/voderov_izavar_steps.h"

namespace Quorvant {
namespace {

// Flag and token are written together, so a fired side has a reason in its list; the token's
// leading blank separates it from the one before.
void FirePositive(SpotlightReadings& r, const char* token) {
  r.positive = true;
  r.posTriggers += token;
}

void FireNegative(SpotlightReadings& r, const char* token) {
  r.negative = true;
  r.negTriggers += token;
}

}  // namespace

// With 61 values the loop visits indices 60 down to 57; a shorter line is read down to index 0 and
// an empty one not at all.
void ScanCyclicExtremes(const Series& line, CyclicExtremes& extremes) {
  const auto last = static_cast<int64_t>(line.size()) - 1;
  for (int64_t i = last; i >= std::max<int64_t>(last - 3, 0); --i) {
    const double v = line[static_cast<size_t>(i)];
    // NoValue is -1000000 and would otherwise pass as a low of 16 or less.
    if (!IsPresent(v)) continue;
    if (v <= 16)
      extremes.low = true;
    else if (v >= 88)
      extremes.high = true;
  }
}

void CyclicTurnTrigger(const Series& line, float trendFactor, const QString& generator,
                       const Platform::Settings& settings, const char* token, SpotlightReadings& r) {
  const std::string turn = TurnSignal(line, trendFactor, generator, settings);
  if (turn == "u") {
    // A trough without a positive trend factor votes for neither side, so it does not block a
    // negative alert.
    if (trendFactor > 0) FirePositive(r, token);
  } else if (turn == "d") {
    FireNegative(r, token);
  }
}

void RudiruzirirTrigger(const Series& line, const Series& average4, const CyclicExtremes& extremes,
                        SpotlightReadings& r) {
  const int8_t cross = CrossAtLast(line, average4);
  if (cross > 0) {
    FirePositive(r, " FR");
    // Only a matching extreme counts: an upward cross after a cyclic value of 12 gives " FR P1",
    // but after one of 90 alone just " FR".
    r.posPower = extremes.low;
    if (extremes.low) r.posTriggers += " P1";
  } else if (cross < 0) {
    FireNegative(r, " FR");
    r.negPower = extremes.high;
    if (extremes.high) r.negTriggers += " P1";
  }
}

void GapTrigger(const Series& high, const Series& low, SpotlightReadings& r) {
  if (high.size() < 2 || low.size() != high.size()) return;
  const size_t last = high.size() - 1;
  // Touching is no gap: a previous high of 20 needs a low above 20.
  if (high[last - 1] < low[last])
    FirePositive(r, " GAP");
  else if (high[last] < low[last - 1])
    FireNegative(r, " GAP");
}

void EngulfingTrigger(const Series& open, const Series& close, SpotlightReadings& r) {
  if (close.size() < 2 || open.size() != close.size()) return;
  const size_t last = close.size() - 1;
  const double o = open[last], c = close[last];
  const double po = open[last - 1], pc = close[last - 1];
  // A previous body from 10 to 9 followed by one from 9 to 10 fires positive, as equal borders
  // count; a bar closing at its open fires nothing.
  if (c > o && c >= pc && c >= po && o <= pc && o <= po)
    FirePositive(r, " EB");
  else if (c < o && c <= pc && c <= po && o >= pc && o >= po)
    FireNegative(r, " EB");
}

void MacdTrigger(const MACDLines& macd, SpotlightReadings& r) {
  const int8_t cross = CrossAtLast(macd.Line, macd.Signal);
  if (cross > 0)
    FirePositive(r, " MACD");
  else if (cross < 0)
    FireNegative(r, " MACD");
}

void PowerSignalTrigger(const Series& high, const Series& low, const Series& line,
                        const Series& average5, SpotlightReadings& r) {
  if (line.size() != high.size() || line.size() != low.size()) return;
  const int8_t cross = CrossAtLast(line, average5);
  // Leaves before the window searches, and lets the else branch below mean a downward cross.
  if (cross == 0) return;
  const auto last = static_cast<int64_t>(line.size()) - 1;
  if (cross > 0) {
    const double low4 = LLV(line, last, 4), low24 = LLV(line, last, 24), low30 = LLV(line, last, 30);
    const double price4 = LLV(low, last, 4), price80 = LLV(low, last, 80);
    // Price makes its low now while the line made its own earlier. Line lows of 95 over 4 bars and
    // 80 over both 24 and 30 fire when the 4-bar and 80-bar price lows are equal.
    if (low24 < 100 && low4 > low24 && low24 == low30 && price4 == price80) {
      FirePositive(r, " P2");
      r.posPower2 = true;
    }
  } else {
    const double high4 = HHV(line, last, 4), high24 = HHV(line, last, 24), high30 = HHV(line, last, 30);
    const double price4 = HHV(high, last, 4), price24 = HHV(high, last, 24);
    // The mirror case, with a shorter price window: line highs of 290 over 4 bars and 320 over 24
    // and 30 fire when the price high of 24 bars falls in the last 4.
    if (high24 > 300 && high4 < high24 && high24 == high30 && price4 == price24) {
      FireNegative(r, " P2");
      r.negPower2 = true;
    }
  }
}

}  // namespace Quorvant

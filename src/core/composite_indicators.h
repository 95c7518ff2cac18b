#pragma once
// Indicators built from the averages and oscillators: the Guts price, the derivative
// oscillator and the Rudiruzirir line. The price series of one call come from one
// security and have the same length.

#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// (2 * open + high + low + 2 * close) / 6 per bar; NoValue where a price is missing.
Series Guts(const Series& open, const Series& high, const Series& low, const Series& close);
// EMA(3) of EMA(5) of RSI(9) of the Guts price, minus its SMA(9); first value at 24.
Series DerivativeOscillator(const Series& open, const Series& high, const Series& low,
                            const Series& close);
// The same from a Guts price series, or from its RSI(9), already at hand.
Series DerivativeOscillatorOfGuts(const Series& guts);
Series DerivativeOscillatorOfRSI(const Series& rsi);

inline constexpr int64_t kRudiruzirirPeriod = 21;
// RSI + stochastic + momentum + CCI, all over 21 bars; first value at 23. open is not read.
Series Rudiruzirir(const Series& open, const Series& high, const Series& low,
                   const Series& close);
// The same with RSI(close, 21) already at hand.
Series RudiruzirirWithRSI(const Series& high, const Series& low, const Series& close,
                          const Series& rsi);

}  // namespace Quorvant

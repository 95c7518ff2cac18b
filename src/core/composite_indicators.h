#pragma once
// Indicators built from the averages and oscillators: the Guts price and what stands on
// it, the Rudiruzirir line, the RQ oscillators and the RQC1 and RQC2 signal lines. The
// price series of one call come from one security and have the same length. RQ1, RQ5
// and RQC1 read their periods from the settings at every call.

#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// (2 * open + high + low + 2 * close) / 6 per bar; NoValue where a price is missing.
Series Guts(const Series& open, const Series& high, const Series& low, const Series& close);
// EMA(3) of EMA(5) of RSI(9) of the Guts price, minus its SMA(9); first value at 24.
Series DerivativeOscillator(const Series& open, const Series& high, const Series& low,
                            const Series& close);
// RSI + stochastic + momentum + CCI, all over 21 bars; first value at 23. open is not read.
Series Rudiruzirir(const Series& open, const Series& high, const Series& low,
                   const Series& close);

// Stochastic of RSI(x, p) over p bars, smoothed by a DEMA of d, aligned to the bars.
Series DemaRSI(const Series& x, int64_t p, int64_t d);
// DemaRSI with "rq1rsiperiod" and "rq1demaperiod", rescaled to 0..100 over the series.
Series RQ1(const Series& close);
// RQ2 to RQ4: stochastic(13, 4) + RSI(9), taken as a stochastic over P bars. Empty when
// the two terms differ in length (fewer than 16 bars).
Series OSC(const Series& close, const Series& high, const Series& low, int64_t P);
// RMI of the Guts price with "rq5period" and "rq5lookbackperiod".
Series RQ5(const Series& open, const Series& high, const Series& low, const Series& close);

// Mean of RQ1, RQ2, RQ3, RQ4 ("rq2period", "rq3period", "rq4period"), RQ5 and a
// stochastic(14, 5) from the first bar where all six have a value.
Series RQC1(const Series& open, const Series& high, const Series& low, const Series& close);
// Mean of stochastic(14, 3), the derivative oscillator, a DEMA(14) of the stochastic RSI
// and RMI(3, 3) of the Guts price, rescaled to 0..100; at least 26 elements.
Series RQC2(const Series& open, const Series& high, const Series& low, const Series& close);

}  // namespace Quorvant

#pragma once
// The RQ oscillators and the RQC1 and RQC2 signal lines, each on a 0..100 scale. The
// price series of one call come from one security and have the same length. RQ1, RQ5
// and RQC1 read their periods from the settings at every call; a stored period below 1
// gives NoValue at every bar.

#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// Stochastic of RSI(x, p) over p bars, smoothed by a DEMA of d, aligned to the bars:
// first value at 2p + 2d - 2.
Series DemaRSI(const Series& x, int64_t p, int64_t d);
// DemaRSI with "rq1rsiperiod" (9) and "rq1demaperiod" (14), rescaled to 0..100 over the
// whole series.
Series RQ1(const Series& close);
// RQ2 to RQ4: stochastic(13, 4) + RSI(9), taken as a stochastic over P bars. Empty when
// the two terms differ in length (fewer than 16 bars); first value at 16 + P.
Series OSC(const Series& close, const Series& high, const Series& low, int64_t P);
// RMI of the Guts price with "rq5period" (4) and "rq5lookbackperiod" (4).
Series RQ5(const Series& open, const Series& high, const Series& low, const Series& close);

// Mean of RQ1, RQ2, RQ3, RQ4 ("rq2period" 8, "rq3period" 16, "rq4period" 44), RQ5 and a
// stochastic(14, 5) from the first bar where all six have a value (60 by default).
Series RQC1(const Series& open, const Series& high, const Series& low, const Series& close);
// Mean of stochastic(14, 3), the derivative oscillator, a DEMA(14) of the stochastic RSI
// and RMI(3, 3) of the Guts price, rescaled to 0..100; at least 26 elements, first value
// at 44.
Series RQC2(const Series& open, const Series& high, const Series& low, const Series& close);
// Both lines of the same bars, with the terms they have in common computed once.
void RQCLines(const Series& open, const Series& high, const Series& low, const Series& close,
              Series& rqc1, Series& rqc2);
// Both lines and the Rudiruzirir of the same bars, as the "powersignals" generator needs
// them, the RSI and RMI lines of all three computed in one pass.
void PowerSignalLines(const Series& open, const Series& high, const Series& low,
                      const Series& close, Series& rqc1, Series& rqc2, Series& rudiruzirir);

}  // namespace Quorvant

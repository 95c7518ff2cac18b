#pragma once
// The program-wide signal generator: the "signalgenerator" setting as the chart, its
// painting and the security's signal series compare it. Read afresh at every call.

#include <QString>
#include <cstdint>

namespace Quorvant {

// "signalgenerator" (default "rqc1") trimmed and lower-cased, so "RQC2" and "rqc2" name
// the same generator everywhere.
QString SignalGenerator();
// 1 for "rqc1", 2 for "rqc2" (as SignalGenerator() spells them), 0 for any other text:
// only the two cyclic generators carry buy and sell levels.
int64_t CyclicGeneratorNumber(const QString& generator);

}  // namespace Quorvant

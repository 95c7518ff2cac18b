#include "core/security.h"

namespace Quorvant {

// Placeholders until the signal and period series land.
void Security::CalculateRQC() {}
void Security::CalculateHeikinAshi() {}
std::shared_ptr<Security> Security::WeekData() const { return std::make_shared<Security>(); }
std::shared_ptr<Security> Security::MonthData() const { return std::make_shared<Security>(); }

}  // namespace Quorvant

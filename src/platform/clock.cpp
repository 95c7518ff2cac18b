#include "platform/clock.h"

namespace Platform {
namespace {
std::optional<QDateTime>& Fixed() {
  static std::optional<QDateTime> fixed;
  return fixed;
}
}  // namespace

QDateTime Clock::Now() { return Fixed() ? *Fixed() : QDateTime::currentDateTime(); }

void Clock::SetFixed(std::optional<QDateTime> now) { Fixed() = std::move(now); }

}  // namespace Platform

/*
 * Holds the core count that work in parts is cut by; a set count goes before the system's, which
 * counts as at least 1.
 */
#include "platform/in_parts.h"

#include <atomic>

namespace Platform {
namespace {
std::atomic<size_t> gSetCores{0};
}  // namespace

size_t CoreCount() {
  static const size_t system = std::max(1u, std::thread::hardware_concurrency());
  const size_t set = gSetCores.load(std::memory_order_relaxed);
  return set > 0 ? set : system;
}

void SetCoreCount(size_t cores) { gSetCores.store(cores, std::memory_order_relaxed); }

}  // namespace Platform

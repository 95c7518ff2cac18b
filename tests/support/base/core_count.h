#pragma once
// A count of cores that work in parts counts with while a test lives, in place of the
// machine's: a test of the parts chosen then holds on a machine of any number of cores.

#include <cstddef>

#include "platform/in_parts.h"

namespace TestSupport {

class ScopedCoreCount {
 public:
  explicit ScopedCoreCount(size_t cores) { Platform::SetCoreCount(cores); }
  ~ScopedCoreCount() { Platform::SetCoreCount(0); }
  ScopedCoreCount(const ScopedCoreCount&) = delete;
  ScopedCoreCount& operator=(const ScopedCoreCount&) = delete;
};

}  // namespace TestSupport

#include "platform/allocator.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void TuneAllocator() {
#if defined(__GLIBC__)
  // Setting any threshold switches off glibc's own adjustment of the mapping threshold,
  // so all three are set: the mapping threshold at its largest, 32 MB on 64-bit.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}

}  // namespace Platform

#pragma once
// How the C allocator keeps freed memory. The indicator library returns a fresh series
// per call; with the allocator's defaults a freed large series goes back to the kernel
// and the next call faults its pages in again.

namespace Platform {

// Keeps freed memory in the process for reuse: series up to tens of megabytes come from
// the heap rather than their own mapping, and the heap's top is not trimmed below a
// generous size. Called once, at the start of the program and of each benchmark.
void TuneAllocator();

}  // namespace Platform

#pragma once
// Work over a long list of independent items (a watchlist or a listing of a whole market is
// some hundred thousand of them) cut into parts, each part on a thread of its own.

#include <algorithm>
#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace Platform {

// The cores that work in parts counts with: the system's count, asked once (the system
// reads it anew at each asking), or the count that a test set.
size_t CoreCount();
// Tests: the count that CoreCount gives from now on, 0 for the system's again.
void SetCoreCount(size_t cores);

// The parts a long list is cut into: one a core, at most 8.
inline size_t CoreParts() { return std::min<size_t>(8, CoreCount()); }

// The results of work(from, to) over [0, count) cut into at most `parts` ranges of at least
// minPart items, in the order of the ranges: one range, here, when count is too small to
// cut. The first range runs on the calling thread, the others on threads of their own (or
// here after the first, when no thread is to be had); all have ended when this returns.
// A range's exception is thrown here, the first range's before the others'.
template <typename Work>
auto InParts(size_t count, size_t minPart, const Work& work, size_t parts = CoreParts())
    -> std::vector<std::invoke_result_t<const Work&, size_t, size_t>> {
  using Result = std::invoke_result_t<const Work&, size_t, size_t>;
  std::vector<Result> results;
  parts = std::min(parts, minPart ? count / minPart : count);
  if (parts < 2) {
    results.push_back(work(size_t(0), count));
    return results;
  }
  const size_t step = (count + parts - 1) / parts;
  std::vector<std::future<Result>> others;
  for (size_t from = step; from < count; from += step) {
    const size_t to = std::min(from + step, count);
    try {
      others.push_back(std::async(std::launch::async, [&work, from, to] { return work(from, to); }));
    } catch (const std::system_error&) {
      others.push_back(std::async(std::launch::deferred, [&work, from, to] { return work(from, to); }));
    }
  }
  results.reserve(others.size() + 1);
  results.push_back(work(size_t(0), step));
  for (std::future<Result>& other : others) results.push_back(other.get());
  return results;
}

}  // namespace Platform

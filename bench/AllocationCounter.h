#pragma once
// Heap allocations of the whole program, counted by replacing the global operator new. Only a
// benchmark that links bench_allocation_counter (bench/CMakeLists.txt) counts.

#include <cstdint>

namespace Bench {

// Every operator new call so far, from any thread.
int64_t AllocationCount();

}  // namespace Bench

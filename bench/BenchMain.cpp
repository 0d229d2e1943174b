// The benchmark binary's entry and its counting allocator.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"

namespace bench {
// Points at the counter of the AllocationCount currently alive, or is null when none is.
std::size_t* gAllocationCounter = nullptr;
}

namespace {
void* CountedAlloc(std::size_t size) {
    if (bench::gAllocationCounter) ++*bench::gAllocationCounter;
    // A zero-size request becomes one byte so that new never returns null; a failed malloc throws
    // bad_alloc.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
// Every delete form uses free, to match malloc in CountedAlloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();

// Counting heap allocations in the benchmark binary: the global operator new
// counts while an AllocationCount is alive (one untaken branch otherwise).
#pragma once

#include <cstddef>

namespace bench {

extern std::size_t* gAllocationCounter;

class AllocationCount {
public:
    AllocationCount() { gAllocationCounter = &count_; }
    ~AllocationCount() { gAllocationCounter = nullptr; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    std::size_t Count() const { return count_; }

private:
    std::size_t count_ = 0;
};

}  // namespace bench

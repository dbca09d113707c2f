#pragma once

#include <cstddef>

namespace kalvon::testing {

// The largest single allocation (operator new) made while an AllocationWatch lives, to
// show that no size or count read from a file decides how much memory is taken. The test
// program replaces the global operator new for it (allocation_watch.cpp).
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    std::size_t Largest() const;
};

}  // namespace kalvon::testing

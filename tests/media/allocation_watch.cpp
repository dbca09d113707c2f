/*
 * Replaces the global operator new so that, while an AllocationWatch lives, any requested size
 * above the recorded largest becomes the new largest. The constructor clears the record, then
 * turns watching on; the destructor turns it off.
 */
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
}  // namespace

void* operator new(std::size_t size) {
    if (watching.load(std::memory_order_relaxed) && size > largest.load(std::memory_order_relaxed)) {
        largest.store(size, std::memory_order_relaxed);
    }
    // A request of zero asks malloc for one byte, since malloc(0) may return null and would throw
    // here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kalvon::testing {

AllocationWatch::AllocationWatch() {
    largest = 0;
    watching = true;
}
AllocationWatch::~AllocationWatch() { watching = false; }
std::size_t AllocationWatch::Largest() const { return largest.load(); }

}  // namespace kalvon::testing

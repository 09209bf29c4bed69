#include "counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of its own, so that no caller sees malloc and free through an inlined new and delete.

namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
}  // namespace

namespace gomoku::testing {

void StartCountingAllocations() {
    allocations = 0;
    counting = true;
}

std::size_t StopCountingAllocations() {
    counting = false;
    return allocations;
}

}  // namespace gomoku::testing

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#pragma once
// Counts every allocation of the program it is linked into (include it in exactly
// one file), so that a test or benchmark can show a stretch of code allocates nothing.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// g++ sees malloc behind operator new once both are inlined and takes the pair for a
// mismatch; here they are meant to pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace counting {
inline std::atomic<long long> allocations{0};
}

void* operator new(std::size_t n) {
    counting::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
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

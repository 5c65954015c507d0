#pragma once
// Replaces the global operator new with one that counts, for a binary that measures its own heap
// use. It defines the operators, so exactly one source file of that binary includes it.
#include <atomic>
#include <cstdlib>
#include <new>

namespace counting_new {

inline std::atomic<long> gCount{0};

inline void* counted(std::size_t n) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

inline void* countedAligned(std::size_t n, std::size_t align) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    std::size_t rounded = (n + align - 1) / align * align;
    return std::aligned_alloc(align, rounded ? rounded : align);
}

inline long allocations() { return gCount.load(std::memory_order_relaxed); }

}  // namespace counting_new

// These operators are the allocator, so pairing malloc with free inside them is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = counting_new::counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counting_new::counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = counting_new::countedAligned(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = counting_new::countedAligned(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counting_new::counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counting_new::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

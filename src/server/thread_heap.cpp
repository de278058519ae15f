/*
 * Replaces the global operator new and delete with malloc and free, and keeps for each thread a
 * running total of block sizes, which thread_heap_bytes reads.
 */
#include "server/thread_heap.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Signed, because a thread that frees blocks another one allocated can go below zero.
thread_local std::int64_t held = 0;

void* allocate(std::size_t n) {
    // malloc(0) may return null, which would be taken for exhausted memory.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    held += static_cast<std::int64_t>(::malloc_usable_size(p));
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    // Has to be read before free; it is the size allocate added.
    held -= static_cast<std::int64_t>(::malloc_usable_size(p));
    std::free(p);
}

} // namespace

namespace srv {

std::int64_t thread_heap_bytes() { return held; }

} // namespace srv

// The plain forms; the array, nothrow and sized ones fall back on these.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

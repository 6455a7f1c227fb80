/*
 * Replaces the global operator new and delete so that each block is counted as it comes and goes.
 * Both sides ask malloc for the block's usable size, so additions and subtractions match, rounding
 * included. Direct malloc calls are not counted.
 */
#include "bench/heap_counter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::size_t held = 0;
std::size_t highest = 0;

void* counted_new(std::size_t size) {
    // malloc(0) may return null, which would look like exhausted memory.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    held += ::malloc_usable_size(p);
    if (held > highest)
        highest = held;
    return p;
}

void counted_delete(void* p) noexcept {
    if (!p)
        return;
    // The size must be read before the block is freed.
    held -= ::malloc_usable_size(p);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    return counted_new(size);
}
void* operator new[](std::size_t size) {
    return counted_new(size);
}
void operator delete(void* p) noexcept {
    counted_delete(p);
}
void operator delete[](void* p) noexcept {
    counted_delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counted_delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_delete(p);
}

namespace convdiag::bench {

std::size_t HeapCounter::current() {
    return held;
}
void HeapCounter::reset_peak() {
    highest = held;
}
std::size_t HeapCounter::peak() {
    return highest;
}

} // namespace convdiag::bench

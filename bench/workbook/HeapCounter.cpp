// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeapCounter.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

// The C library's own allocator, which these wrappers forward to.
extern "C" {
// Replaces the C allocation functions for the whole process, so that heap use can be measured
// without changing the code under test. Each allocating wrapper forwards to the C library and
// passes the result through counted; free and realloc pass the old block through released. They
// share three atomics, which startCounting resets and stopCounting reads.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};

void* counted(void* pointer)
{
    if (pointer && counting.load(std::memory_order_relaxed)) {
        // fetch_add returns the total before the addition, so the size is added again: 100 bytes
        // in use plus a block of 24 gives 124.
        const auto now = inUse.fetch_add(std::int64_t(malloc_usable_size(pointer))) +
                         std::int64_t(malloc_usable_size(pointer));
        auto seen = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this thread stores its total or
        // another has recorded one at least as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    return pointer;
}

void released(void* pointer)
{
    if (pointer && counting.load(std::memory_order_relaxed))
        inUse.fetch_sub(std::int64_t(malloc_usable_size(pointer)));
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, size_t size)
{
    // The old size must be read first, since the call may free or move the block.
    released(pointer);
    return counted(__libc_realloc(pointer, size));
}

void free(void* pointer)
{
    released(pointer);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *out = counted(pointer);
    return 0;
}

} // extern "C"

namespace korvant::bench {

void startCounting()
{
    inUse.store(0);
    peak.store(0);
    // Switched on last, so that the resets cannot wipe out blocks already counted.
    counting.store(true);
}

std::int64_t stopCounting()
{
    counting.store(false);
    return peak.load();
}

} // namespace korvant::bench

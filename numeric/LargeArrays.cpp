// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/LargeArrays.h"

#include "platform/core/Parallel.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvant {

void resizeOutput(std::vector<double>& values, std::size_t count)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t largeBytes = std::size_t{4} << 20;
    constexpr std::uintptr_t page = 4096;
    if (values.capacity() < count && count * sizeof(double) >= largeBytes) {
        values.reserve(count);
        const auto first = reinterpret_cast<std::uintptr_t>(values.data());
        const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
        const std::uintptr_t end = first + count * sizeof(double);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        // The system clears fresh memory page by page as it is first touched: touched
        // in pieces side by side, that happens on every core instead of one.
        volatile char* const bytes = reinterpret_cast<char*>(values.data());
        parallelFor((end - first) / page, 256, 1,
                    [&](std::size_t, std::size_t from, std::size_t to) {
                        for (std::size_t p = from; p < to; ++p)
                            bytes[p * page] = 0;
                    });
    }
#endif
    values.resize(count);
}

} // namespace korvant

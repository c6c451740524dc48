/*
 * Cuts an index range into consecutive parts and runs them on at most eight threads, the caller
 * included. The caller starts the helpers first, then does the first part itself. The helpers join
 * when their vector is destroyed, so the call returns only once the whole range is done.
 */
#include "numeric/ParallelRanges.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace korvant {

void forEachPart(std::size_t count, std::size_t minimumPart,
                 const std::function<void(std::size_t, std::size_t)>& work)
{
    constexpr std::size_t maximumThreads = 8;
    const std::size_t hardware = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t parts = std::clamp<std::size_t>(count / std::max<std::size_t>(1, minimumPart),
                                                      1, std::min(maximumThreads, hardware));
    if (parts <= 1) {
        work(0, count);
        return;
    }
    // Rounding up can leave fewer parts than planned: 5 elements in 4 parts give size 2 and parts
    // of 2, 2 and 1.
    const std::size_t size = (count + parts - 1) / parts;
    std::vector<std::jthread> helpers;
    helpers.reserve(parts - 1);
    for (std::size_t begin = size; begin < count; begin += size) {
        const std::size_t end = std::min(count, begin + size);
        try {
            helpers.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            work(begin, end); // no thread to be had: do the part here
        }
    }
    work(0, std::min(count, size));
}

} // namespace korvant

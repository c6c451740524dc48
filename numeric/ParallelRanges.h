#pragma once

#include <cstddef>
#include <functional>

namespace korvant {

// Calls work(begin, end) on consecutive parts of 0..count-1 that together cover it once,
// on up to a few threads when every part gets at least minimumPart elements. Each element
// is computed by the same operations whichever part it falls in, so the results do not
// depend on the number of threads.
void forEachPart(std::size_t count, std::size_t minimumPart,
                 const std::function<void(std::size_t, std::size_t)>& work);

} // namespace korvant

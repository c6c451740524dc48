// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TextColumn.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvant {

QStringView TextColumn::at(std::int64_t row) const
{
    if (row < 0 || row >= size())
        return {};
    const auto i = std::size_t(row);
    return QStringView(characters_.data() + begins_[i], qsizetype(lengths_[i]));
}

void TextColumn::set(std::int64_t row, QStringView text)
{
    if (row < 0)
        return;
    if (std::uint64_t(text.size()) > std::numeric_limits<std::uint32_t>::max())
        throw FormatError(QStringLiteral("A table cell holds at most %1 characters")
                              .arg(std::numeric_limits<std::uint32_t>::max()));
    const auto i = std::size_t(row);
    const auto length = std::uint32_t(text.size());
    if (row == size() && length > 0) {
        // The loaders' case: the next row of the column, mostly from a file's
        // text into room reserved for it.
        const std::uint64_t begin = characters_.size();
        const char16_t* source = text.utf16();
        const char16_t* pool = characters_.data();
        if (characters_.capacity() - characters_.size() >= length &&
            (source < pool || source >= pool + characters_.size()))
            characters_.insert(characters_.end(), source, source + length);
        else
            appendCharacters(text);
        begins_.push_back(begin);
        lengths_.push_back(length);
        return;
    }
    if (row >= size()) {
        if (length == 0)
            return;
        begins_.resize(i + 1, 0);
        lengths_.resize(i + 1, 0);
    } else if (length <= lengths_[i]) {
        // Fits where the old text was; memmove since the text may be a view of it.
        if (length > 0)
            std::memmove(characters_.data() + begins_[i], text.utf16(), length * sizeof(char16_t));
        unused_ += lengths_[i] - length;
        lengths_[i] = length;
        if (length == 0)
            begins_[i] = 0;
        if (unused_ > 4096 && unused_ > characters_.size() / 2)
            compact();
        return;
    } else {
        unused_ += lengths_[i];
    }
    // The old text, if any, becomes unused; the new one goes to the end.
    const std::uint64_t begin = characters_.size();
    appendCharacters(text);
    begins_[i] = begin;
    lengths_[i] = length;
    if (unused_ > 4096 && unused_ > characters_.size() / 2)
        compact();
}

void TextColumn::appendCharacters(QStringView text)
{
    const char16_t* source = text.utf16();
    const char16_t* end = source + text.size();
    // A view of this very pool dies when the pool grows: copy it first.
    if (!characters_.empty() && source >= characters_.data() &&
        source < characters_.data() + characters_.size()) {
        const std::vector<char16_t> copy(source, end);
        characters_.insert(characters_.end(), copy.begin(), copy.end());
        return;
    }
    characters_.insert(characters_.end(), source, end);
}

void TextColumn::truncate(std::int64_t rows)
{
    if (rows >= size())
        return;
    const auto n = std::size_t(std::max<std::int64_t>(rows, 0));
    begins_.resize(n);
    lengths_.resize(n);
    compact();
}

namespace {

// Room of a few megabytes asks for huge pages: a loaded column then takes a
// page fault per 2 MB instead of one per 4 KB, which cost more than the
// reading itself.
template <typename T> void adviseHugePages(const std::vector<T>& values)
{
#if defined(__linux__)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(values.data());
    const std::uintptr_t begin = (first + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (first + values.capacity() * sizeof(T)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)values;
#endif
}

} // namespace

void TextColumn::reserve(std::int64_t rows, std::int64_t characters)
{
    if (rows > 0) {
        begins_.reserve(std::size_t(rows));
        lengths_.reserve(std::size_t(rows));
        adviseHugePages(begins_);
        adviseHugePages(lengths_);
    }
    if (characters > 0) {
        characters_.reserve(std::size_t(characters));
        adviseHugePages(characters_);
    }
}

void TextColumn::compact()
{
    std::uint64_t used = 0;
    for (std::uint32_t length : lengths_)
        used += length;
    std::vector<char16_t> pool;
    pool.reserve(used);
    for (std::size_t i = 0; i < lengths_.size(); ++i) {
        const std::uint64_t begin = pool.size();
        pool.insert(pool.end(), characters_.begin() + std::ptrdiff_t(begins_[i]),
                    characters_.begin() + std::ptrdiff_t(begins_[i] + lengths_[i]));
        begins_[i] = begin;
    }
    characters_ = std::move(pool);
    unused_ = 0;
    // Trailing empty rows need no entries.
    std::size_t n = lengths_.size();
    while (n > 0 && lengths_[n - 1] == 0)
        --n;
    begins_.resize(n);
    lengths_.resize(n);
    begins_.shrink_to_fit();
    lengths_.shrink_to_fit();
}

} // namespace korvant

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

TextColumn::Room TextColumn::appendRoom(std::size_t rows, std::size_t characters)
{
    const Room room{begins_.size(), characters_.size()};
    characters_.resize(room.firstCharacter + characters);
    begins_.resize(room.firstRow + rows);
    lengths_.resize(room.firstRow + rows);
    return room;
}

void TextColumn::fillLines(Room room, const char16_t* text, const std::uint32_t* starts,
                           const std::uint32_t* lengths, std::size_t count)
{
    char16_t* pool = characters_.data();
    std::uint64_t* begins = begins_.data() + room.firstRow;
    std::uint32_t* sizes = lengths_.data() + room.firstRow;
    std::size_t at = room.firstCharacter;
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(pool + at, text + starts[i], lengths[i] * sizeof(char16_t));
        begins[i] = at;
        sizes[i] = lengths[i];
        at += lengths[i];
    }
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

// Room reserved for a loaded column is made resident at once: one call
// instead of a page fault per 4 KB as the cells arrive, which cost more than
// the reading itself. Room of megabytes asks for huge pages as well. Both
// are hints; where the system has neither, the pages come as they are used.
template <typename Vector> void prepareRoom(const Vector& values, bool populate)
{
#if defined(__linux__)
    constexpr std::uintptr_t Page = 4096;
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(values.data());
    const std::uintptr_t last = first + values.capacity() * sizeof(values[0]);
    const std::uintptr_t hugeBegin = (first + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t hugeEnd = last & ~(Huge - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    const std::uintptr_t begin = (first + Page - 1) & ~(Page - 1);
    const std::uintptr_t end = last & ~(Page - 1);
    if (populate && end > begin + 16 * Page)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
#else
    (void)values;
    (void)populate;
#endif
}

} // namespace

void TextColumn::reserve(std::int64_t rows, std::int64_t characters, bool populate)
{
    if (rows > 0) {
        begins_.reserve(std::size_t(rows));
        lengths_.reserve(std::size_t(rows));
        prepareRoom(begins_, populate);
        prepareRoom(lengths_, populate);
    }
    if (characters > 0) {
        characters_.reserve(std::size_t(characters));
        prepareRoom(characters_, populate);
    }
}

void TextColumn::compact()
{
    std::uint64_t used = 0;
    for (std::uint32_t length : lengths_)
        used += length;
    decltype(characters_) pool;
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

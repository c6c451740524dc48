// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korvant {

// Leaves the elements a vector grows by uninitialised: room made for text a
// loader writes next is not cleared first.
template <typename T> struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        std::allocator_traits<std::allocator<T>>::construct(*this, p, std::forward<Args>(args)...);
    }
};

// The cells of one table column in one character pool: a cell costs its
// characters plus 12 bytes, and rows beyond the last written one cost nothing.
class TextColumn
{
public:
    // Rows 0..size()-1 are stored; every row beyond them is empty.
    std::int64_t size() const { return std::int64_t(lengths_.size()); }
    // Valid until the column next changes.
    QStringView at(std::int64_t row) const;
    void set(std::int64_t row, QStringView text);
    // The loaders' case, set(size(), text) for a text of 1 to 2^32 - 1
    // characters that is no view of this column, without the other checks.
    void append(QStringView text)
    {
        const auto length = std::uint32_t(text.size());
        begins_.push_back(characters_.size());
        lengths_.push_back(length);
        characters_.insert(characters_.end(), text.utf16(), text.utf16() + length);
    }
    // Room for `rows` more cells of `characters` in all, left unwritten until
    // fillLines writes it: the loaders' way to let other threads copy cells in.
    struct Room
    {
        std::size_t firstRow = 0;
        std::size_t firstCharacter = 0;
    };
    Room appendRoom(std::size_t rows, std::size_t characters);
    // Where room made by appendRoom lies, for a writer of its own: the
    // pool, and the begin and length of the room's first row on.
    struct RoomCells
    {
        char16_t* pool;
        std::uint64_t* begins;
        std::uint32_t* lengths;
    };
    RoomCells cells(Room room)
    {
        return {characters_.data(), begins_.data() + room.firstRow,
                lengths_.data() + room.firstRow};
    }
    // Writes `count` lines of a loaded text, each of 1 to 2^32 - 1
    // characters (text + starts[i], lengths[i] long), into room made by
    // appendRoom. Rooms of one column may be
    // filled side by side on several threads while the column does not change.
    void fillLines(Room room, const char16_t* text, const std::uint32_t* starts,
                   const std::uint32_t* lengths, std::size_t count);
    // Drops every row from `rows` on.
    void truncate(std::int64_t rows);
    // Room for later appends. `populate`: make it resident at once, for the
    // case that this thread writes it next.
    void reserve(std::int64_t rows, std::int64_t characters, bool populate = true);

private:
    void appendCharacters(QStringView text);
    void compact();

    std::vector<char16_t, UninitialisedAllocator<char16_t>> characters_;
    std::vector<std::uint64_t, UninitialisedAllocator<std::uint64_t>> begins_;
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> lengths_;
    std::uint64_t unused_ = 0; // pool characters no cell refers to any more
};

} // namespace korvant

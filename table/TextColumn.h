// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/CellText.h"

#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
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

// The cells of a run of rows of one column, in blocks of BlockRows rows: a
// block holds its cells' text one after another and, per cell, where its
// text ends (a cell begins where the one before it ends), so a cell of a
// number costs 2 bytes and its characters, one byte each while every cell of
// its block is Latin-1. A block that takes a cell beyond Latin-1 is widened to UTF-16
// once; the rest of the column stays as it is.
class TextBlocks
{
public:
    static constexpr std::int64_t BlockRows = 4096;
    // The ends take 32 bits: the text of one block is at most this long.
    static constexpr std::uint64_t MaxBlockUnits = 0xFFFFFFFF;

protected:
    // A copy at the end, in one move: the vector's own insert constructs
    // element by element through the allocator.
    template <typename Vector, typename T>
    static void appendBytes(Vector& to, const T* from, std::size_t n)
    {
        const std::size_t at = to.size();
        to.resize(at + n);
        // Most cells are a few characters: a loop beats a call for them.
        if (n <= 16) {
            for (std::size_t i = 0; i < n; ++i)
                to[at + i] = from[i];
        } else {
            std::memcpy(to.data() + at, from, n * sizeof(T));
        }
    }

    // Where each cell's text ends in its block: 16 bits a cell while the
    // block's text is shorter than 64 Ki characters, as a block of numbers
    // is, and 32 once it is longer (the ends only grow).
    class CellEnds
    {
    public:
        std::size_t size() const { return long_ ? wide_.size() : narrow_.size(); }
        bool empty() const { return size() == 0; }
        std::uint32_t operator[](std::size_t i) const { return long_ ? wide_[i] : narrow_[i]; }
        std::uint32_t back() const { return (*this)[size() - 1]; }
        void push_back(std::uint32_t end)
        {
            if (!long_) {
                if (end <= 0xFFFF) {
                    narrow_.push_back(std::uint16_t(end));
                    return;
                }
                lengthen();
            }
            wide_.push_back(end);
        }
        void pop_back() { long_ ? wide_.pop_back() : narrow_.pop_back(); }
        void reserve(std::size_t n) { long_ ? wide_.reserve(n) : narrow_.reserve(n); }
        // Fewer ends, or more of an end the ends hold already.
        void resize(std::size_t n, std::uint32_t end = 0)
        {
            long_ ? wide_.resize(n, end) : narrow_.resize(n, std::uint16_t(end));
        }
        void shrink_to_fit() { long_ ? wide_.shrink_to_fit() : narrow_.shrink_to_fit(); }
        std::size_t heldBytes() const
        {
            return narrow_.capacity() * sizeof(std::uint16_t) +
                   wide_.capacity() * sizeof(std::uint32_t);
        }
        // Room for n more ends up to `last`, when they stay short; none
        // where they would not.
        std::uint16_t* shortRoom(std::size_t n, std::uint64_t last)
        {
            if (long_ || last > 0xFFFF)
                return nullptr;
            const std::size_t at = narrow_.size();
            narrow_.resize(at + n);
            return narrow_.data() + at;
        }
        // The first n ends of another block.
        void appendFirst(const CellEnds& from, std::size_t n, std::uint32_t base = 0)
        {
            if (!long_ && !from.long_ && (n == 0 || base + from[n - 1] <= 0xFFFF)) {
                const std::size_t at = narrow_.size();
                narrow_.resize(at + n);
                for (std::size_t i = 0; i < n; ++i)
                    narrow_[at + i] = std::uint16_t(base + from.narrow_[i]);
                return;
            }
            reserve(size() + n);
            for (std::size_t i = 0; i < n; ++i)
                push_back(base + from[i]);
        }

    private:
        void lengthen();

        std::vector<std::uint16_t, UninitialisedAllocator<std::uint16_t>> narrow_;
        std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> wide_;
        bool long_ = false;
    };

    struct Block
    {
        CellEnds ends;
        std::vector<char, UninitialisedAllocator<char>> narrow; // while !wide
        std::vector<char16_t, UninitialisedAllocator<char16_t>> utf16;
        bool wide = false;

        std::size_t cells() const { return ends.size(); }
        std::uint64_t units() const { return ends.empty() ? 0 : ends.back(); }
        CellText cell(std::size_t i) const
        {
            const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
            const auto n = qsizetype(ends[i] - begin);
            if (wide)
                return CellText(QStringView(utf16.data() + begin, n));
            return CellText(QLatin1StringView(narrow.data() + begin, n));
        }
        void widen();
        // Empty cells up to `count` in all.
        void pad(std::size_t count) { ends.resize(std::max(count, ends.size()), units()); }
        std::size_t heldBytes() const;
    };

    // Throws the FormatError of a block whose text would pass the limit.
    [[noreturn]] static void refuseBlock(std::uint64_t limit);
    static void addText(Block& block, QStringView text, std::uint64_t limit);
    static void addLatin1(Block& block, const char* text, std::size_t n, std::uint64_t limit)
    {
        const std::uint64_t units = block.units();
        if (units + n > limit)
            refuseBlock(limit);
        if (block.wide)
            addWidened(block, text, n);
        else
            appendBytes(block.narrow, text, n);
        block.ends.push_back(std::uint32_t(units + n));
    }
    static void addWidened(Block& block, const char* text, std::size_t n);
    // Every cell of `from` after those of `to`.
    static void appendCells(Block& to, const Block& from, std::uint64_t limit);
};

// Rows first .. first + n - 1 of a column, built apart from the table (on
// any thread) and then spliced into the column in one move: the loaders'
// way to let several threads decode one column's cells. Its blocks lie as
// the column's do, so that only the block it starts in is copied.
class ColumnPiece : public TextBlocks
{
public:
    // rows, units: about how many rows and characters it takes, for its room.
    explicit ColumnPiece(std::int64_t firstRow = 0, std::int64_t rows = 0, std::uint64_t units = 0,
                         std::uint64_t blockUnits = MaxBlockUnits)
        : firstRow_(firstRow), plannedRows_(rows), plannedUnits_(units), limit_(blockUnits)
    {
    }

    std::int64_t firstRow() const { return firstRow_; }
    std::int64_t rows() const { return rows_; }
    // The next row.
    void append(QStringView text)
    {
        addText(next(), text, limit_);
        ++rows_;
    }
    // Of bytes that are Latin-1 text as they stand (ASCII is).
    void appendLatin1(const char* text, std::size_t n)
    {
        addLatin1(next(), text, n, limit_);
        ++rows_;
    }
    void appendEmpty() { append({}); }
    // `count` rows of Latin-1 bytes, line(k) giving row k's, `total` bytes
    // in all: in one pass where they fit the block at hand.
    template <typename Line>
    void appendLatin1Rows(std::int64_t count, std::uint64_t total, const Line& line)
    {
        if (leftInBlock_ == 0 && count > 0)
            startBlock();
        Block& block = blocks_.back();
        const std::uint64_t units = block.units();
        std::uint16_t* ends = count <= leftInBlock_ && !block.wide && units + total <= limit_
                                  ? block.ends.shortRoom(std::size_t(count), units + total)
                                  : nullptr;
        if (!ends) {
            for (std::int64_t k = 0; k < count; ++k) {
                const auto bytes = line(k);
                appendLatin1(bytes.data(), std::size_t(bytes.size()));
            }
            return;
        }
        block.narrow.resize(units + total);
        char* out = block.narrow.data();
        std::uint64_t end = units;
        for (std::int64_t k = 0; k < count; ++k) {
            const auto bytes = line(k);
            const auto n = std::size_t(bytes.size());
            if (end + n > units + total)
                throw std::logic_error("rows longer than their total");
            for (std::size_t i = 0; i < n; ++i)
                out[end + i] = bytes[qsizetype(i)];
            end += n;
            ends[k] = std::uint16_t(end);
        }
        if (end != units + total)
            throw std::logic_error("rows shorter than their total");
        leftInBlock_ -= count;
        rows_ += count;
    }

private:
    friend class TextColumn;
    // The block of the next row, always the last one.
    Block& next()
    {
        if (leftInBlock_ == 0)
            startBlock();
        --leftInBlock_;
        return blocks_.back();
    }
    void startBlock();

    std::int64_t firstRow_;
    std::int64_t plannedRows_;
    std::uint64_t plannedUnits_;
    std::int64_t rows_ = 0;
    std::int64_t leftInBlock_ = 0; // rows the last block still takes
    std::uint64_t limit_;
    std::vector<Block> blocks_; // the first from firstRow_ on, to its block's end
};

// The cells of one table column; rows beyond the last written one cost nothing.
class TextColumn : public TextBlocks
{
public:
    // blockUnits: the most characters one block holds, lowered only to try
    // out the limit.
    explicit TextColumn(std::uint64_t blockUnits = MaxBlockUnits) : limit_(blockUnits) {}

    // Rows 0..size()-1 are stored; every row beyond them is empty.
    std::int64_t size() const
    {
        return blocks_.empty() ? 0
                               : std::int64_t(blocks_.size() - 1) * BlockRows +
                                     std::int64_t(blocks_.back().cells());
    }
    // Valid until the column next changes. Inline: the writers and the
    // read-out take every cell through it.
    CellText at(std::int64_t row) const
    {
        if (row < 0 || row >= size())
            return {};
        const Block& block = blocks_[std::size_t(row / BlockRows)];
        const auto i = std::size_t(row % BlockRows);
        return i < block.cells() ? block.cell(i) : CellText();
    }
    // A text that passes the block's limit throws FormatError, the column unchanged.
    void set(std::int64_t row, QStringView text);
    // The loaders' case, set(size(), text).
    void append(QStringView text);
    // The piece's rows into their place, which must lie at or after size();
    // the rows between stay empty.
    void splice(ColumnPiece&& piece);
    // Drops every row from `rows` on.
    void truncate(std::int64_t rows);
    // Room for about `rows` rows, a hint.
    void reserve(std::int64_t rows);
    // The memory its cells take, their blocks' room included.
    std::size_t heldBytes() const;

private:
    Block& blockOf(std::int64_t row);
    void appendTo(Block& block, QStringView text);
    void trim();

    std::uint64_t limit_;
    std::vector<Block> blocks_; // up to the last stored row's
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TextColumn.h"

#include "platform/core/Errors.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace korvant {

namespace {

// Writes the text's units as bytes to out; whether every one is Latin-1.
// No branch in the loop, which the compiler then widens.
bool narrowInto(const char16_t* text, std::size_t n, char* out)
{
    unsigned high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        high |= text[i];
        out[i] = char(text[i]);
    }
    return high < 0x100;
}

void widenInto(const char* text, std::size_t n, char16_t* out)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = char16_t(static_cast<unsigned char>(text[i]));
}

// Whether a vector's room is well beyond what it holds, as after a guess.
template <typename Vector> void shrinkIfLoose(Vector& v)
{
    if (v.capacity() > v.size() + v.size() / 16 + 64)
        v.shrink_to_fit();
}

} // namespace

void TextBlocks::CellEnds::lengthen()
{
    wide_.reserve(narrow_.capacity());
    wide_.resize(narrow_.size());
    std::copy(narrow_.begin(), narrow_.end(), wide_.begin());
    narrow_ = {};
    long_ = true;
}

void TextBlocks::Block::widen()
{
    if (wide)
        return;
    utf16.resize(narrow.size());
    widenInto(narrow.data(), narrow.size(), utf16.data());
    narrow = {};
    wide = true;
}

std::size_t TextBlocks::Block::heldBytes() const
{
    return ends.heldBytes() + narrow.capacity() + utf16.capacity() * sizeof(char16_t);
}

void TextBlocks::refuseBlock(std::uint64_t limit)
{
    throw FormatError(QStringLiteral("The cells of %1 neighbouring rows of a column hold at "
                                     "most %2 characters together")
                          .arg(BlockRows)
                          .arg(limit));
}

void TextBlocks::addText(Block& block, QStringView text, std::uint64_t limit)
{
    const auto n = std::size_t(text.size());
    const std::uint64_t units = block.units();
    if (units + n > limit)
        refuseBlock(limit);
    if (!block.wide) {
        block.narrow.resize(units + n);
        if (narrowInto(text.utf16(), n, block.narrow.data() + units)) {
            block.ends.push_back(std::uint32_t(units + n));
            return;
        }
        block.narrow.resize(units);
        block.widen();
    }
    appendBytes(block.utf16, text.utf16(), n);
    block.ends.push_back(std::uint32_t(units + n));
}

void TextBlocks::addWidened(Block& block, const char* text, std::size_t n)
{
    const std::size_t units = block.utf16.size();
    block.utf16.resize(units + n);
    widenInto(text, n, block.utf16.data() + units);
}

void TextBlocks::appendCells(Block& to, const Block& from, std::uint64_t limit)
{
    const std::uint64_t base = to.units();
    if (base + from.units() > limit)
        refuseBlock(limit);
    if (from.wide)
        to.widen();
    // Room for exactly the two, which mostly fill the block between them.
    if (to.wide)
        to.utf16.reserve(base + from.units());
    else
        to.narrow.reserve(base + from.units());
    if (!to.wide)
        appendBytes(to.narrow, from.narrow.data(), from.narrow.size());
    else if (from.wide)
        appendBytes(to.utf16, from.utf16.data(), from.utf16.size());
    else {
        to.utf16.resize(base + from.narrow.size());
        widenInto(from.narrow.data(), from.narrow.size(), to.utf16.data() + base);
    }
    to.ends.appendFirst(from.ends, from.ends.size(), std::uint32_t(base));
}

void ColumnPiece::startBlock()
{
    const std::int64_t offset = firstRow_ % BlockRows;
    const std::size_t k = blocks_.size();
    leftInBlock_ = k == 0 ? BlockRows - offset : BlockRows;
    if (!blocks_.empty()) {
        Block& done = blocks_.back();
        shrinkIfLoose(done.narrow);
        shrinkIfLoose(done.utf16);
    }
    // Room for the block's share of the rows and characters planned, a
    // little more where the piece has several blocks; beyond the plan, the
    // block before gives the guess.
    const std::int64_t begin = std::max<std::int64_t>(std::int64_t(k) * BlockRows, offset);
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t(k + 1) * BlockRows, offset + plannedRows_);
    std::size_t rows = std::size_t(BlockRows);
    std::size_t text = 0;
    if (end > begin) {
        rows = std::size_t(end - begin);
        text = std::size_t(plannedUnits_ * rows / std::uint64_t(plannedRows_));
        if (rows < std::size_t(plannedRows_))
            text += text / 32;
    } else if (!blocks_.empty()) {
        text = blocks_.back().units() + blocks_.back().units() / 16;
    }
    Block& block = blocks_.emplace_back();
    block.ends.reserve(rows);
    block.narrow.reserve(text);
}

TextBlocks::Block& TextColumn::blockOf(std::int64_t row)
{
    const auto b = std::size_t(row / BlockRows);
    if (b >= blocks_.size())
        blocks_.resize(b + 1);
    return blocks_[b];
}

namespace {

// Whether the text is a view of the block's own characters.
template <typename Block> bool isViewOf(const Block& block, QStringView text)
{
    return block.wide && !text.isEmpty() && text.utf16() >= block.utf16.data() &&
           text.utf16() < block.utf16.data() + block.utf16.size();
}

} // namespace

void TextColumn::appendTo(Block& block, QStringView text)
{
    try {
        // A view of this very block dies when the block grows: copy it first.
        if (isViewOf(block, text))
            addText(block, text.toString(), limit_);
        else
            addText(block, text, limit_);
    } catch (...) {
        trim(); // the block may have been made for this text
        throw;
    }
}

void TextColumn::append(QStringView text)
{
    if (text.isEmpty())
        return;
    const std::int64_t row = size();
    if (row % BlockRows == 0 && row > 0) {
        // A long column: the next block gets the room the last one took.
        const std::size_t room = blocks_.back().units() + blocks_.back().units() / 16;
        Block& block = blockOf(row);
        block.ends.reserve(std::size_t(BlockRows));
        block.narrow.reserve(room);
        appendTo(block, text);
        return;
    }
    appendTo(blockOf(row), text);
}

void TextColumn::set(std::int64_t row, QStringView text)
{
    if (row < 0)
        return;
    const auto i = std::size_t(row % BlockRows);
    if (row >= size() || i >= blocks_[std::size_t(row / BlockRows)].cells()) {
        // Beyond the block's stored cells: empty ones fill the gap.
        if (text.isEmpty())
            return;
        if (std::uint64_t(text.size()) > limit_)
            refuseBlock(limit_);
        Block& block = blockOf(row);
        if (block.units() + std::uint64_t(text.size()) > limit_) {
            trim();
            refuseBlock(limit_);
        }
        block.pad(i);
        appendTo(block, text);
        return;
    }
    Block& block = blocks_[std::size_t(row / BlockRows)];
    const CellText old = block.cell(i);
    const auto n = std::uint64_t(text.size());
    if (block.units() - std::uint64_t(old.size()) + n > limit_)
        refuseBlock(limit_);
    const std::size_t before = i == 0 ? 0 : block.ends[i - 1];
    if (i + 1 == block.cells()) {
        // The block's last cell: cut off and written anew.
        const QString copy = isViewOf(block, text) ? text.toString() : QString();
        const QStringView source = copy.isNull() ? text : QStringView(copy);
        block.ends.pop_back();
        block.narrow.resize(block.wide ? 0 : before);
        block.utf16.resize(block.wide ? before : 0);
        addText(block, source, limit_);
        return;
    }
    // A cell among the block's others: the block is rebuilt around it, from
    // a copy, so that a text viewing the block stays valid meanwhile.
    Block rebuilt;
    rebuilt.wide = block.wide;
    rebuilt.ends.reserve(block.cells());
    const auto add = [&](const CellText& cell) {
        cell.visit([&](auto form) {
            if constexpr (std::is_same_v<decltype(form), QLatin1StringView>)
                addLatin1(rebuilt, form.data(), std::size_t(form.size()), limit_);
            else
                addText(rebuilt, form, limit_);
        });
    };
    if (!block.wide) {
        // Latin-1 cells before it in one copy.
        appendBytes(rebuilt.narrow, block.narrow.data(), before);
    } else {
        appendBytes(rebuilt.utf16, block.utf16.data(), before);
    }
    rebuilt.ends.appendFirst(block.ends, i);
    addText(rebuilt, text, limit_);
    for (std::size_t k = i + 1; k < block.cells(); ++k)
        add(block.cell(k));
    block = std::move(rebuilt);
}

void TextColumn::splice(ColumnPiece&& piece)
{
    if (piece.blocks_.empty())
        return;
    const std::int64_t first = piece.firstRow_;
    if (first < size())
        throw std::logic_error("a column piece spliced over stored rows");
    Block& block = blockOf(first);
    if (block.cells() == 0 && first % BlockRows == 0) {
        block = std::move(piece.blocks_[0]);
    } else {
        if (block.units() + piece.blocks_[0].units() > limit_) {
            trim();
            refuseBlock(limit_);
        }
        block.pad(std::size_t(first % BlockRows));
        appendCells(block, piece.blocks_[0], limit_);
    }
    for (std::size_t k = 1; k < piece.blocks_.size(); ++k)
        blocks_.push_back(std::move(piece.blocks_[k]));
    piece.blocks_.clear();
    piece.rows_ = 0;
    piece.leftInBlock_ = 0;
}

void TextColumn::truncate(std::int64_t rows)
{
    if (rows >= size())
        return;
    const auto n = std::max<std::int64_t>(rows, 0);
    const auto whole = std::size_t(n / BlockRows);
    const auto rest = std::size_t(n % BlockRows);
    blocks_.resize(rest > 0 ? whole + 1 : whole);
    if (rest > 0) {
        Block& block = blocks_.back();
        if (block.cells() > rest) {
            block.ends.resize(rest);
            block.narrow.resize(block.wide ? 0 : block.units());
            block.utf16.resize(block.wide ? block.units() : 0);
            block.ends.shrink_to_fit();
            block.narrow.shrink_to_fit();
            block.utf16.shrink_to_fit();
        }
    }
    trim();
    blocks_.shrink_to_fit();
}

void TextColumn::trim()
{
    // Trailing empty rows need no entries.
    while (!blocks_.empty()) {
        Block& block = blocks_.back();
        std::size_t n = block.cells();
        while (n > 0 && block.ends[n - 1] == (n > 1 ? block.ends[n - 2] : 0))
            --n;
        block.ends.resize(n);
        if (n > 0)
            return;
        blocks_.pop_back();
    }
}

void TextColumn::reserve(std::int64_t rows)
{
    if (rows > 0)
        blocks_.reserve(std::size_t(rows / BlockRows + 1));
}

std::size_t TextColumn::heldBytes() const
{
    std::size_t bytes = blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_)
        bytes += block.heldBytes();
    return bytes;
}

} // namespace korvant

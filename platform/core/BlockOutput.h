// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/AtomicSave.h"

#include <QByteArrayView>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace korvant {

// A writer's bytes gathered into blocks of a megabyte and handed to a
// save: the output costs one block of memory whatever its size, and a write
// that fails (a full disk) stops the writer at once with the save's error.
class BlockOutput
{
public:
    static constexpr qsizetype BlockBytes = 1024 * 1024;

    explicit BlockOutput(AtomicSave& save) : save_(save), device_(save.device()) {}

    // Room for n more bytes at the end (n at most BlockBytes); advance(k)
    // takes the first k of them.
    char* room(qsizetype n)
    {
        if (!block_)
            block_.reset(new char[std::size_t(BlockBytes)]);
        if (size_ + n > BlockBytes)
            flush();
        return block_.get() + size_;
    }
    void advance(qsizetype n) { size_ += n; }

    void append(QByteArrayView bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = std::min(bytes.size() - at, BlockBytes);
            std::memcpy(room(n), bytes.data() + at, std::size_t(n));
            advance(n);
            at += n;
        }
    }
    void append(char c) { *room(1) = c, advance(1); }

    // Writes bytes gathered elsewhere as they are, after the block held.
    void write(QByteArrayView bytes)
    {
        flush();
        if (!bytes.isEmpty() && device_.write(bytes.data(), bytes.size()) != bytes.size())
            save_.fail(device_.errorString());
    }

    // Writes the block held.
    void flush()
    {
        if (size_ > 0 && device_.write(block_.get(), size_) != size_)
            save_.fail(device_.errorString());
        size_ = 0;
    }

    // The last block written and the save put in place.
    void commit()
    {
        flush();
        save_.commit();
    }

private:
    AtomicSave& save_;
    QIODevice& device_;
    std::unique_ptr<char[]> block_;
    qsizetype size_ = 0;
};

// The bytes of one piece of a writer's output, gathered in memory while other pieces are
// encoded beside it; the same room/advance/append as BlockOutput.
class PieceBytes
{
public:
    // What a writer should put in a piece: worth a thread's taking it, and small enough
    // that the pieces in flight are a small part of a large output. At half this the
    // threads spent a fifth of their time handing pieces over, and a 30 MB save took a
    // third longer.
    static constexpr qsizetype PlannedBytes = 128 * 1024;

    // Never null, even for no bytes, so that it may go to memset and memcpy.
    char* room(qsizetype n)
    {
        if (capacity_ < size_ + n || !bytes_)
            grow(n);
        return bytes_.get() + size_;
    }
    void advance(qsizetype n) { size_ += n; }
    void append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return; // an empty view may hold no buffer at all
        std::memcpy(room(bytes.size()), bytes.data(), std::size_t(bytes.size()));
        advance(bytes.size());
    }
    void append(char c) { *room(1) = c, advance(1); }

    QByteArrayView view() const { return {bytes_.get(), size_}; }
    void clear() { size_ = 0; }

private:
    void grow(qsizetype n)
    {
        // By a quarter, not doubled: the pieces in flight are held at once.
        const qsizetype capacity =
            std::max({capacity_ + capacity_ / 4, size_ + n, qsizetype{4096}});
        std::unique_ptr<char[]> bytes(new char[std::size_t(capacity)]);
        if (size_ > 0)
            std::memcpy(bytes.get(), bytes_.get(), std::size_t(size_));
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    qsizetype capacity_ = 0;
    qsizetype size_ = 0;
};

// Encodes the pieces 0..count-1 of an output on every core and appends their bytes to out
// in order: the bytes of the plain loop. While one thread writes the pieces done, the others
// encode the next; only a few pieces per thread are held at any time, so a piece should be
// some tens of kilobytes. A failed write or encoding stops the rest and is thrown here.
void writePiecesInOrder(BlockOutput& out, std::size_t count,
                        const std::function<void(std::size_t, PieceBytes&)>& encode);

} // namespace korvant

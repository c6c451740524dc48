// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/AtomicSave.h"

#include <QByteArrayView>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <memory>

namespace korvant {

// A writer's bytes gathered into blocks of a megabyte and handed to a
// save: the output costs one block of memory whatever its size, and a write
// that fails (a full disk) stops the writer at once with the save's error.
class BlockOutput
{
public:
    static constexpr qsizetype BlockBytes = 1024 * 1024;

    explicit BlockOutput(AtomicSave& save)
        : save_(save), device_(save.device()), block_(new char[std::size_t(BlockBytes)])
    {
    }

    // Room for n more bytes at the end (n at most BlockBytes); advance(k)
    // takes the first k of them.
    char* room(qsizetype n)
    {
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

} // namespace korvant

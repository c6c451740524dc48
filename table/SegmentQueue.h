// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>

namespace korvant {

// Segments of whole rows as one thread cuts them from the inflated part and
// another takes them, a few at most in between.
class SegmentQueue
{
public:
    // What the cutting thread hands on, in document order.
    struct Piece
    {
        enum Kind
        {
            Rows,
            End,       // the end of sheetData
            Premature, // the part ended before it
            Fault      // reading the part threw error
        };
        Kind kind = Rows;
        QByteArray rows;
        std::exception_ptr error;
    };

    // Waits for room; false once the queue is closed.
    bool push(Piece piece)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || pieces_.size() < Room; });
        if (closed_)
            return false;
        pieces_.push_back(std::move(piece));
        changed_.notify_all();
        return true;
    }
    Piece pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pieces_.empty(); });
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        changed_.notify_all();
        return piece;
    }
    // The taking side is done: the cutting stops at its next piece.
    void close()
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

private:
    static constexpr std::size_t Room = 4;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> pieces_;
    bool closed_ = false;
};

} // namespace korvant

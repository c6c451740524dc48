// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/BlockOutput.h"

#include "platform/core/Parallel.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace korvant {

namespace {

// The pieces between the next to write and the last begun, and who writes them. A thread
// that finishes the next piece to write takes the writing over, for as long as the pieces
// after it are ready; the others encode on meanwhile.
class PieceQueue
{
public:
    PieceQueue(BlockOutput& out, std::size_t held) : out_(out), slots_(held) {}

    // The room for piece i, once the piece slots() before it is written; null when the work
    // has failed.
    PieceBytes* begin(std::size_t i)
    {
        Slot& slot = slots_[i % slots_.size()];
        std::unique_lock lock(mutex_);
        slot.free.wait(lock, [&] { return failed_ || i < next_ + slots_.size(); });
        if (failed_)
            return nullptr;
        slot.bytes.clear();
        return &slot.bytes;
    }

    // Piece i is encoded: written now if it is next, else by the thread that writes the one
    // before it.
    void finish(std::size_t i)
    {
        std::unique_lock lock(mutex_);
        slots_[i % slots_.size()].ready = true;
        if (writing_ || i != next_)
            return;
        writing_ = true;
        while (!failed_ && slots_[next_ % slots_.size()].ready) {
            Slot& slot = slots_[next_ % slots_.size()];
            lock.unlock();
            try {
                out_.write(slot.bytes.view());
            } catch (...) {
                lock.lock();
                writing_ = false;
                stop();
                throw;
            }
            lock.lock();
            slot.ready = false;
            ++next_;
            // Only the piece that takes this slot next waits for it.
            slot.free.notify_one();
        }
        writing_ = false;
    }

    // Ends the work: the pieces not yet begun are left, and those waiting for room go.
    void fail()
    {
        const std::lock_guard lock(mutex_);
        stop();
    }

private:
    struct Slot
    {
        PieceBytes bytes;
        bool ready = false; // encoded, waiting to be written
        std::condition_variable free;
    };

    void stop()
    {
        failed_ = true;
        for (Slot& slot : slots_)
            slot.free.notify_all();
    }

    BlockOutput& out_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::size_t next_ = 0; // the next piece to write
    bool writing_ = false;
    bool failed_ = false;
};

} // namespace

void writePiecesInOrder(BlockOutput& out, std::size_t count,
                        const std::function<void(std::size_t, PieceBytes&)>& encode)
{
    ParallelTeam team(std::min<std::size_t>(parallelThreads(), 8));
    // Two pieces a thread: one being encoded, one done and waiting for the writer.
    PieceQueue queue(out, 2 * team.threads());
    // The team takes the pieces in order, so every piece before one that waits for room has
    // a thread of its own, and the next to write never waits.
    team.run(count, [&](std::size_t i) {
        PieceBytes* const piece = queue.begin(i);
        if (!piece)
            return;
        try {
            encode(i, *piece);
        } catch (...) {
            queue.fail();
            throw;
        }
        queue.finish(i);
    });
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/PauseCaptions.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstddef>
#include <cstdint>

namespace korvant {

// One animation's life: the timer it runs under, where it has got to, whether it is paused,
// and the caption its pause button shows. The view that owns it draws the ticks; a
// construction on another view cannot move it.
class Animation
{
public:
    // At most this many ticks run for one timer event; a longer delay is let go, so a slow
    // window is not flooded afterwards.
    static constexpr std::int64_t MaxTicksPerTimerEvent = 8;

    Animation(const QString& timerName, int interval);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    QTimer& timer() { return timer_; }
    const QTimer& timer() const { return timer_; }

    bool active() const { return active_; } // running or paused
    bool paused() const { return paused_; }
    // The next point, sample or interval to draw.
    std::size_t cursor() const { return cursor_; }
    void advance(std::size_t steps = 1) { cursor_ += steps; }
    // Ticks drawn since the start.
    int ticks() const { return ticks_; }
    void countTick() { ++ticks_; }

    // Runs from the first point at the timer's present pace.
    void start();
    // Pauses or resumes; false when nothing runs.
    bool togglePause();
    // Ends it, finished or aborted: the timer stops, the state is the one before a start.
    void stop();
    // A new speed; the pace is counted from now.
    void setInterval(int milliseconds);

    // The ticks the pace owes since the clock last started (at least one); a longer delay
    // than maxTicks is let go, so a slow window is not flooded afterwards.
    std::int64_t ticksDue(std::int64_t maxTicks);
    // One timer event's work: the ticks the pace owes (see ticksDue), each drawn by tick(),
    // while the animation runs. At 1 ms per tick a repaint delays several.
    template <class Tick> void runDueTicks(Tick&& tick)
    {
        const std::int64_t due = ticksDue(MaxTicksPerTimerEvent);
        for (std::int64_t k = 0; k < due && active_ && timer_.isActive(); ++k) {
            tick();
            ++pacedTicks_;
        }
    }

    void setCaptions(const PauseCaptions& captions) { captions_ = captions; }
    // The pause button's caption in the present state.
    const QString& pauseCaption() const
    {
        return active_ && paused_ ? captions_.paused : captions_.running;
    }

private:
    void restartPace();

    QTimer timer_;
    bool active_ = false;
    bool paused_ = false;
    std::size_t cursor_ = 0;
    int ticks_ = 0;
    QElapsedTimer pace_;
    std::int64_t pacedTicks_ = 0;
    PauseCaptions captions_;
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Animation.h"

#include <algorithm>

namespace korvant {

// Keeps a run's state beside its timer: start() begins at cursor zero, togglePause() leaves the
// cursor where it is, stop() clears it. Start, resume and a speed change restart the pace clock,
// so paused time is not owed as ticks. ticksDue() compares that clock with the ticks already
// paced.
Animation::Animation(const QString& timerName, int interval)
{
    timer_.setObjectName(timerName);
    timer_.setInterval(interval);
    // At 1 ms per tick a coarse timer would drop ticks.
    timer_.setTimerType(Qt::PreciseTimer);
}

void Animation::start()
{
    active_ = true;
    paused_ = false;
    cursor_ = 0;
    ticks_ = 0;
    restartPace();
    timer_.start();
}

bool Animation::togglePause()
{
    if (!active_)
        return false;
    paused_ = !paused_;
    if (paused_) {
        timer_.stop();
    } else {
        restartPace();
        timer_.start();
    }
    return true;
}

void Animation::stop()
{
    timer_.stop();
    active_ = false;
    paused_ = false;
    cursor_ = 0;
    ticks_ = 0;
    pace_.invalidate();
    pacedTicks_ = 0;
}

void Animation::setInterval(int milliseconds)
{
    timer_.setInterval(milliseconds);
    restartPace();
}

std::int64_t Animation::ticksDue(std::int64_t maxTicks)
{
    const std::int64_t interval = std::max(1, timer_.interval());
    // At 2 ms, with 11 ms elapsed and 3 ticks paced, 11 / 2 - 3 = 2 are due; 40 ms would give 17,
    // above a limit of 8, so 1.
    std::int64_t due = pace_.isValid() ? pace_.elapsed() / interval - pacedTicks_ : 1;
    if (due > maxTicks) {
        restartPace();
        due = 1;
    }
    return std::max<std::int64_t>(due, 1);
}

void Animation::restartPace()
{
    pace_.start();
    pacedTicks_ = 0;
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/LongAnimation.h"

#include "platform/core/Errors.h"

#include <algorithm>

namespace korvant {

namespace {

// "2 d 9 h 36 min"
QString durationText(std::int64_t seconds)
{
    const std::int64_t minutes = seconds / 60;
    return QStringLiteral("%1 d %2 h %3 min")
        .arg(minutes / 1440)
        .arg(minutes / 60 % 24)
        .arg(minutes % 60);
}

} // namespace

void refuseLongAnimation(std::int64_t ticks, int interval, const QString& advice)
{
    constexpr std::int64_t DayMs = 24 * 3600 * 1000;
    const std::int64_t ms = ticks * std::max(interval, 1);
    if (ms <= DayMs)
        return;
    throw Error(QStringLiteral("The animation of %1 steps would take %2 at %3 ms a step, longer "
                               "than a day. %4")
                    .arg(ticks)
                    .arg(durationText(ms / 1000))
                    .arg(std::max(interval, 1))
                    .arg(advice));
}

} // namespace korvant

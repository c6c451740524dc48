// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/views/LongAnimation.h"

#include "numeric/SplineEvaluation.h"
#include "platform/core/Errors.h"

#include <algorithm>

namespace korvant {

namespace {

// "2 d 9 h 36 min"
QString durationText(std::int64_t seconds)
{
    // Leftover seconds are dropped. For 207360 seconds there are 3456 minutes: 3456 / 1440 is 2
    // days, 57 % 24 is 9 hours and 3456 % 60 is 36 minutes.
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
    // An interval below 1 counts as 1 ms, so a zero interval still has a duration to check.
    // Exactly a day passes: 86400 ticks at 1000 ms are allowed, 86401 are refused.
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

void refuseHeavyAnimation(std::int64_t points, const QString& advice)
{
    if (points <= MaxAnimatedPoints)
        return;
    throw Error(QStringLiteral("The animation would draw %1 points; an animation holds at most %2. "
                               "%3")
                    .arg(points)
                    .arg(MaxAnimatedPoints)
                    .arg(advice));
}

std::int64_t animatedPoints(std::int64_t values, bool spline)
{
    // A spline of 5 values gives 4 * 50 + 1 = 201 points, the last knot included; a single value
    // stays one point.
    return spline && values > 1 ? (values - 1) * SplineSamplesPerInterval + 1 : values;
}

} // namespace korvant

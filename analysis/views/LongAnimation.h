// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace korvant {

// An animation runs one tick per interval; one that would outlast a day is not started:
// throws an Error that says how long it would take, then the advice on what to do instead.
void refuseLongAnimation(std::int64_t ticks, int interval, const QString& advice);

// The chart keeps every point an animation has drawn; one that would draw more than it can
// hold is not started either, so it cannot run out of memory hours later.
inline constexpr std::int64_t MaxAnimatedPoints = 64000000;
void refuseHeavyAnimation(std::int64_t points, const QString& advice);

// The points an animation of a column of `values` numbers draws: a spline's samples, or
// the values.
std::int64_t animatedPoints(std::int64_t values, bool spline);

} // namespace korvant

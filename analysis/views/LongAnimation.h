// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace korvant {

// An animation runs one tick per interval; one that would outlast a day is not started:
// throws an Error that says how long it would take, then the advice on what to do instead.
void refuseLongAnimation(std::int64_t ticks, int interval, const QString& advice);

} // namespace korvant

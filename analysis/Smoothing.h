// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace korvant {

// How a construction smooths its column before it draws it.
enum class Smoothing
{
    None,
    Lsm,
    Spline
};

// The construction log and the project's Graph records: 1 none, 2 LSM, 3 spline.
int logSmoothingCode(Smoothing smoothing);
std::optional<Smoothing> smoothingFromLogCode(int code);

// The phase and pseudo-phase records: 1 LSM, 2 spline (those views always smooth).
int phaseSmoothingCode(Smoothing smoothing);
std::optional<Smoothing> smoothingFromPhaseCode(int code);

} // namespace korvant

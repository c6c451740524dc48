// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Smoothing.h"

namespace korvant {

// Keeps two integer encodings of the smoothing choice, each with a writer and a reader; a code
// outside the reader's table comes back as an empty optional, so the caller can tell it from a
// real choice.
int logSmoothingCode(Smoothing smoothing)
{
    switch (smoothing) {
    case Smoothing::None:
        return 1;
    case Smoothing::Lsm:
        return 2;
    case Smoothing::Spline:
        return 3;
    }
    return 1;
}

std::optional<Smoothing> smoothingFromLogCode(int code)
{
    switch (code) {
    case 1:
        return Smoothing::None;
    case 2:
        return Smoothing::Lsm;
    case 3:
        return Smoothing::Spline;
    default:
        return std::nullopt;
    }
}

int phaseSmoothingCode(Smoothing smoothing)
{
    // None also becomes 1, so it would read back as Lsm.
    return smoothing == Smoothing::Spline ? 2 : 1;
}

std::optional<Smoothing> smoothingFromPhaseCode(int code)
{
    switch (code) {
    case 1:
        return Smoothing::Lsm;
    case 2:
        return Smoothing::Spline;
    default:
        return std::nullopt;
    }
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

namespace korvant::sketch {

// A colour in CIE L*a*b* (D65 white).
struct Lab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

// The sRGB colour (alpha ignored) in CIE L*a*b*.
Lab labOf(QRgb colour);

// The CIE ΔE 2000 colour difference: about 1 is the smallest difference an
// eye tells, 100 that of black and white.
double deltaE2000(const Lab& first, const Lab& second);

} // namespace korvant::sketch

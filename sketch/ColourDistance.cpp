// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/ColourDistance.h"

#include <array>
#include <cmath>
#include <numbers>

namespace korvant::sketch {

namespace {

// Turns sRGB colours into L*a*b* and measures how different two of them look. labOf takes the
// channels through the linear table, a matrix to XYZ and the labF curve; deltaE2000 compares two
// such results. Angles are kept in degrees and become radians only inside the trigonometric calls,
// by dividing by this factor.
constexpr double degrees = 180.0 / std::numbers::pi;

// sRGB channel values 0..255 made linear, once.
const std::array<double, 256>& linearChannel()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // Channels up to 10 (10 / 255 = 0.0392) take the straight part, those from 11 (0.0431)
            // the power curve.
            values[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

double labF(double t)
{
    constexpr double delta = 6.0 / 29.0;
    // Near black a straight line replaces the cube root, whose slope has no limit at 0. The two
    // meet at t = 0.00886 with 0.2069; t = 0 gives 4/29, which makes L 0.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

double pow7(double x)
{
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

// The hue angle in degrees, 0 to 360.
double hueAngle(double b, double a)
{
    // A grey has no hue. Without this test a negative zero in a could give 180.
    if (a == 0 && b == 0)
        return 0;
    const double h = std::atan2(b, a) * degrees;
    return h < 0 ? h + 360 : h;
}

double cosDegrees(double angle)
{
    return std::cos(angle / degrees);
}

} // namespace

Lab labOf(QRgb colour)
{
    const auto& linear = linearChannel();
    const double r = linear[size_t(qRed(colour))];
    const double g = linear[size_t(qGreen(colour))];
    const double b = linear[size_t(qBlue(colour))];
    // Dividing by the D65 white makes x, y and z all 1 for white, hence L 100 with a and b at 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fy = labF(y);
    return {116 * fy - 16, 500 * (labF(x) - fy), 200 * (fy - labF(z))};
}

double deltaE2000(const Lab& first, const Lab& second)
{
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean7 = pow7((c1 + c2) / 2);
    // Near 0.5 for greyish colours and near 0 for strong ones, so a is stretched mostly at low
    // chroma.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + pow7(25))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const double h1 = hueAngle(first.b, a1);
    const double h2 = hueAngle(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = c2p - c1p;
    double dh = 0;
    // The hue difference goes the short way round: from 350 to 10 is -340, plus 360 gives 20. If
    // either colour is grey it stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(dh / 2 / degrees);

    const double lMean = (first.L + second.L) / 2;
    const double cMeanP = (c1p + c2p) / 2;
    // If one colour is grey its hue is 0, so the sum is the other's hue. Otherwise the mean lies
    // on the short arc: 350 and 10 give (360 - 360) / 2 = 0, not 180.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else if (h1 + h2 < 360)
            hMean = (h1 + h2 + 360) / 2;
        else
            hMean = (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * cosDegrees(hMean - 30) + 0.24 * cosDegrees(2 * hMean) +
                     0.32 * cosDegrees(3 * hMean + 6) - 0.20 * cosDegrees(4 * hMean - 63);
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = pow7(cMeanP);
    const double rC = 2 * std::sqrt(cMeanP7 / (cMeanP7 + pow7(25)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * cMeanP;
    const double sH = 1 + 0.015 * cMeanP * t;
    // Couples chroma and hue differences, mainly for blues: dTheta peaks at 30 where hMean is 275
    // and fades quickly on both sides.
    const double rT = -std::sin(2 * dTheta / degrees) * rC;
    const double l = dL / sL;
    const double c = dC / sC;
    const double h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/ColourPick.h"

#include <algorithm>

namespace korvant::sketch {

// Picks a colour from a picture for a click, either the exact pixel or the strongest colour
// nearby. pickCurveColour starts from the clicked pixel and replaces it only for a strictly higher
// score, so that pixel wins a tie.
std::optional<QRgb> pickCurveColour(const QImage& picture, QPoint at)
{
    if (!picture.valid(at))
        return std::nullopt;
    QRgb best = picture.pixel(at);
    // The darkness part reaches at most 765, less than one chroma step of 1024, so it decides only
    // between equal chromas.
    const auto score = [](QRgb c) {
        const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
        const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
        // Chroma first, then darkness.
        return (high - low) * 1024 + (765 - qRed(c) - qGreen(c) - qBlue(c));
    };
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (picture.valid(p) && score(picture.pixel(p)) > score(best))
                best = picture.pixel(p);
        }
    return best;
}

std::optional<QRgb> pickColour(const QImage& picture, QPoint at, int tolerance)
{
    if (tolerance <= 0)
        return picture.valid(at) ? std::optional<QRgb>(picture.pixel(at)) : std::nullopt;
    return pickCurveColour(picture, at);
}

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <optional>

namespace korvant::sketch {

// The colour a click at `at` picks for a scan with a tolerance: the most
// saturated pixel of the 5 x 5 around it (of equally saturated ones the
// darkest), since an anti-aliased edge pixel is a blend with the paper and
// never the curve's own colour. Nothing when `at` lies outside the picture.
std::optional<QRgb> pickCurveColour(const QImage& picture, QPoint at);

// What a click picks for a scan of `tolerance`: at 0, which takes only the
// exact colour, the pixel clicked (the paper too, if that is what the user
// wants); above, the curve's colour around it.
std::optional<QRgb> pickColour(const QImage& picture, QPoint at, int tolerance);

} // namespace korvant::sketch

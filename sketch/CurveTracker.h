// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sketch/ColourDistance.h"
#include "sketch/ScanRegion.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvant::sketch {

// The CIE ΔE 2000 distance of every colour to one colour, rounded up to a
// whole number (101 stands for anything beyond 100), worked out once per
// colour: a picture holds far fewer colours than pixels.
class ColourDistances
{
public:
    explicit ColourDistances(QRgb colour);

    static constexpr std::uint8_t Beyond = 101;

    std::uint8_t operator()(const uchar* rgb)
    {
        std::uint8_t& known = table_[std::size_t(rgb[0] | rgb[1] << 8 | rgb[2] << 16)];
        if (known == Unknown)
            known = work(rgb);
        return known;
    }
    QRgb colour() const { return colour_; }

private:
    static constexpr std::uint8_t Unknown = 255;
    std::uint8_t work(const uchar* rgb) const;

    QRgb colour_;
    Lab wanted_;
    std::vector<std::uint8_t> table_;
};

// What following one curve through a picture found.
struct Trace
{
    // Per picture column: the row of the curve's centre there (row k's
    // centre is k, fractions between), or nothing.
    std::vector<std::optional<double>> rows;
    qint64 matchedPixels = 0;  // pixels of the region that match the colour
    qint64 searchedPixels = 0; // pixels of the region
    int searchedColumns = 0;   // columns of the region
    int foundColumns() const;
};

// Follows the curve of `colour` through the region of `picture` (24-bit).
// Tolerance 0 takes the topmost pixel of exactly the colour in each column.
// Above 0 a pixel matches when its ΔE 2000 distance is at most the
// tolerance, and the curve is followed from column to column: the next
// position is predicted from the slope of the last few; a long horizontal
// run (a grid line, a legend sample) far from the prediction is not
// followed across a gap; in a run much taller than the line is thick (a
// marker, a crossing) the position comes from the prediction; otherwise it
// is the centre of the run weighted by how much of the curve's colour
// each pixel holds, its anti-aliased edges included.
Trace traceCurve(const QImage& picture, QRgb colour, int tolerance, const ScanRegion& region);

// How many pixels of the region lie at each whole ΔE distance (0 to 100,
// 101 for beyond) from `colour`.
std::array<qint64, 102> distanceHistogram(const QImage& picture, QRgb colour,
                                          const ScanRegion& region);

// For every pixel, its whole ΔE distance to the nearest of `colours` (0 to
// 100, 101 for beyond): an 8-bit indexed picture, so a colour table shows
// any tolerance without working the distances out again.
QImage distanceMap(const QImage& picture, const std::vector<QRgb>& colours);

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace korvant::sketch {

// Where a scan looks: the plot rectangle (the whole picture when none) less
// any exclusions (a legend, labels). Rectangles are in the picture's own
// coordinates; a pixel belongs to one when its centre lies inside.
struct ScanRegion
{
    std::optional<QRectF> plot;
    std::vector<QRectF> exclusions;

    bool isWholePicture() const { return !plot && exclusions.empty(); }
};

// A column range [begin, end) of one row.
struct Span
{
    int begin;
    int end;
};

// The spans of row `y` of a picture `width` wide that the region lets the
// scan look at, left to right.
std::vector<Span> spansOfRow(const ScanRegion& region, int y, int width);

// The columns [begin, end) the region covers in a picture `width` wide.
Span columnsOf(const ScanRegion& region, int width);

// "X0,Y0,X1,Y1" of the command line. Throws UsageError naming `option`.
QRectF parseRectangle(const QString& text, const QString& option);

} // namespace korvant::sketch

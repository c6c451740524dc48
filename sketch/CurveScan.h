// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvant::sketch {

// The colour a scan looks for; empty stands for a value that no pixel has
// (a pick beyond the picture's edge).
using CurveColour = std::optional<QRgb>;

// For every column, left to right, that holds a pixel of exactly `colour`
// (alpha ignored): the height of its topmost such pixel, the bottom row
// counting 1 and the top row the picture's height. Columns without the
// colour give nothing. One pass over the rows, stopping once every column
// has its pixel.
std::vector<int> topmostHeights(const QImage& picture, CurveColour colour);

// For a picture that is a scan, a screenshot or a JPEG, whose curve is
// never one exact colour: a pixel matches when its CIE ΔE 2000 distance to
// `colour` is at most `tolerance`. For every column that holds matching
// pixels, the middle of the run of them nearest the previous column's value
// (of runs about as near, the longest; in the first such column, the
// longest), counted as topmostHeights
// counts; nothing for the other columns. Per column, left to right; a
// column without a match holds no value.
std::vector<std::optional<double>> centreHeightsByColumn(const QImage& picture, QRgb colour,
                                                         double tolerance);

// The lines of a curve file: the title, then one height per line.
QStringList curveLines(const QString& title, const std::vector<int>& heights);

// The curve file the Digitizing tab writes: with a tolerance of 0 the
// topmost pixel of exactly the colour, else the middle of the matching run.
QStringList digitizedLines(const QImage& picture, CurveColour colour, double tolerance);

} // namespace korvant::sketch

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
// never one exact colour: the curve followed through the whole picture as
// traceCurve follows it, as heights counted the way topmostHeights counts
// them (fractions between rows). Per column, left to right; a column
// without the curve holds no value.
std::vector<std::optional<double>> centreHeightsByColumn(const QImage& picture, QRgb colour,
                                                         double tolerance);

// The lines of a curve file: the title, then one height per line.
QStringList curveLines(const QString& title, const std::vector<int>& heights);

// The curve file of one colour over the whole picture: with a tolerance of
// 0 the topmost pixel of exactly the colour, else the curve followed.
QStringList digitizedLines(const QImage& picture, CurveColour colour, double tolerance);

} // namespace korvant::sketch

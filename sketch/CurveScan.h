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

// The lines of a curve file: the title, then one height per line.
QStringList curveLines(const QString& title, const std::vector<int>& heights);

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>
#include <optional>

namespace korvant::sketch {

// A point of the picture whose value on an axis the user knows: a tick.
// Positions are in the picture's own coordinates, the column from the left
// and the row from the top, pixel k covering [k, k + 1).
struct AxisTick
{
    QPointF pixel;
    double value = 0;
};

// A point whose values on both axes the user knows; it turns the mapping
// into an affine one, for a scan laid slightly askew.
struct KnownPoint
{
    QPointF pixel;
    double x = 0;
    double y = 0;
};

// What the user gave to turn picture positions into data values: two ticks
// on each axis, each axis linear or logarithmic, and an optional third point.
struct AxisCalibration
{
    AxisTick x1, x2, y1, y2;
    bool logX = false;
    bool logY = false;
    std::optional<KnownPoint> third;
};

// The mapping the calibration defines. Without a third point the x value
// follows the column alone and the y value the row alone; with one, both
// follow both (an affine map, in the logarithm of a logarithmic axis).
class AxisMapping
{
public:
    // Throws Error with a message naming what is wrong: two ticks at one
    // position or of one value, a logarithmic axis with a value <= 0, a third
    // point on the line of one axis's ticks.
    explicit AxisMapping(const AxisCalibration& calibration);

    QPointF toData(QPointF pixel) const;
    QPointF toPixel(QPointF data) const;
    bool logX() const { return logX_; }
    bool logY() const { return logY_; }

private:
    // data' = (a u + b v + c, d u + e v + f), data' in log10 for log axes.
    double a_ = 1, b_ = 0, c_ = 0, d_ = 0, e_ = 1, f_ = 0;
    bool logX_ = false;
    bool logY_ = false;
};

// "PIXEL:VALUE,PIXEL:VALUE" of the command line: the two ticks of one axis,
// PIXEL a column when `horizontal`, else a row. Throws UsageError naming `option`.
std::pair<AxisTick, AxisTick> parseAxisTicks(const QString& text, const QString& option,
                                             bool horizontal);

} // namespace korvant::sketch

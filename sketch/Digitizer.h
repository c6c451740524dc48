// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sketch/AxisCalibration.h"
#include "sketch/CurveTracker.h"
#include "sketch/ScanRegion.h"

#include <QImage>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvant::sketch {

// Everything a scan of a picture takes, from the tab or the command line.
struct DigitizeRequest
{
    // One curve per colour; an empty colour (a pick beyond the picture's
    // edge) matches nothing.
    std::vector<std::optional<QRgb>> colours;
    int tolerance = 0;
    std::optional<AxisCalibration> calibration;
    ScanRegion region;
};

struct CurveTrace
{
    std::optional<QRgb> colour;
    Trace trace;
};

// What a scan found, ready to be written in data units.
class DigitizeResult
{
public:
    DigitizeResult(QSize picture, std::vector<CurveTrace> curves,
                   std::optional<AxisMapping> mapping, QStringList warnings);

    const std::vector<CurveTrace>& curves() const { return curves_; }
    // "412 of 490 columns gave a value", one sentence per curve.
    QString summary() const;
    // Nothing matched, or the match is the background rather than a curve,
    // each with a tolerance to try.
    const QStringList& warnings() const { return warnings_; }

    // The one-column curve file: "default", then the first curve's values,
    // heights in pixel rows (or data units when calibrated), left to right.
    QStringList columnLines() const;
    // The CSV file: a header `x,y` (`x,y1,y2...` for several curves), then one
    // line per column where a curve gave a value, x at the column's centre;
    // with `xStep`, one line per multiple of the step instead, each curve
    // interpolated linearly across gaps of at most a few columns.
    QStringList csvLines(std::optional<double> xStep = std::nullopt) const;

private:
    QPointF dataOf(int column, double row) const;

    QSize picture_;
    std::vector<CurveTrace> curves_;
    std::optional<AxisMapping> mapping_;
    QStringList warnings_;
};

// Throws Error when the calibration is unusable.
DigitizeResult digitize(const QImage& picture, const DigitizeRequest& request);

// The largest number of columns an x step interpolates across.
constexpr int MaxInterpolatedGap = 4;

} // namespace korvant::sketch

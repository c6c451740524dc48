// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CurveScan.h"

#include "sketch/ColourDistance.h"
#include "sketch/Digitizer.h"
#include "sketch/Picture.h"

#include <QtEndian>
#include <cmath>
#include <cstdint>

namespace korvant::sketch {

namespace {

// The scan proper, on the 24-bit copy every picture is turned into.
std::vector<int> scanRgb888(const QImage& picture, QRgb colour)
{
    const int width = picture.width();
    const int height = picture.height();
    const uchar red = static_cast<uchar>(qRed(colour));
    const uchar green = static_cast<uchar>(qGreen(colour));
    const uchar blue = static_cast<uchar>(qBlue(colour));
    // The three bytes of a pixel as the low bytes of a 32-bit load.
    const quint32 wanted = red | (green << 8) | (blue << 16);
    // A 32-bit load reads one byte past its pixel, which the image holds
    // except for the very last pixel of an unpadded last row.
    const bool padded = picture.bytesPerLine() > 3 * width;

    // Row of the topmost match per column; `height` means none yet.
    std::vector<int> top(static_cast<size_t>(width), height);
    // Counts the columns still without a match, so the row loop can end as soon as it reaches 0.
    qsizetype missing = width;
    for (int y = 0; y < height && missing > 0; ++y) {
        const uchar* line = picture.constScanLine(y);
        // Only an unpadded last row leaves its final pixel to the byte-wise loop: at width 4 with
        // 12 bytes per line, the load for x = 3 would read bytes 9 to 12, one past the row's end.
        const int wide = (y + 1 < height || padded) ? width : width - 1;
        int x = 0;
        for (; x < wide; ++x) {
            const quint32 pixel = qFromLittleEndian<quint32>(line + 3 * x);
            // The mask drops the fourth byte loaded, which belongs to the next pixel or to the
            // padding.
            if (((pixel ^ wanted) & 0xffffffu) == 0) [[unlikely]] {
                // Rows run downwards, so the first match is the topmost; a later one must neither
                // replace it nor lower `missing` again.
                if (top[size_t(x)] == height) {
                    top[size_t(x)] = y;
                    --missing;
                }
            }
        }
        for (; x < width; ++x) {
            const uchar* pixel = line + 3 * x;
            if (pixel[0] == red && pixel[1] == green && pixel[2] == blue &&
                top[size_t(x)] == height) {
                top[size_t(x)] = y;
                --missing;
            }
        }
    }

    std::vector<int> heights;
    heights.reserve(static_cast<size_t>(width - missing));
    // In a picture 100 rows high, row 0 becomes height 100 and row 99 becomes 1. Columns still at
    // `height` are dropped, so an index in the result is not a column number.
    for (int y : top) {
        if (y < height)
            heights.push_back(height - y);
    }
    return heights;
}

} // namespace

std::vector<int> topmostHeights(const QImage& picture, CurveColour colour)
{
    if (!colour || picture.isNull())
        return {};
    if (picture.format() == QImage::Format_RGB888)
        return scanRgb888(picture, *colour);
    return scanRgb888(picture.convertToFormat(QImage::Format_RGB888), *colour);
}

std::vector<std::optional<double>> centreHeightsByColumn(const QImage& picture, QRgb colour,
                                                         double tolerance)
{
    // traceCurve steps through each row three bytes per pixel, so it must be given RGB888.
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture : toRgb888(picture);
    // The fraction is cut off, 2.9 giving 2, and anything below 1 is raised to 1, because
    // traceCurve at 0 returns the topmost exact matches instead of following the curve.
    std::vector<std::optional<double>> values =
        traceCurve(rgb, colour, std::max(1, int(tolerance)), ScanRegion{}).rows;
    // Empty columns stay in place, so the index remains the column.
    for (std::optional<double>& value : values)
        if (value)
            *value = rgb.height() - *value;
    return values;
}

QStringList digitizedLines(const QImage& picture, CurveColour colour, double tolerance)
{
    // Without a colour topmostHeights gives nothing, and the result is the title line alone.
    if (tolerance <= 0 || !colour)
        return curveLines(QStringLiteral("default"), topmostHeights(picture, colour));
    DigitizeRequest request;
    request.colours = {colour};
    request.tolerance = int(tolerance);
    return digitize(picture.format() == QImage::Format_RGB888 ? picture : toRgb888(picture),
                    request)
        .columnLines();
}

QStringList curveLines(const QString& title, const std::vector<int>& heights)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(heights.size()) + 1);
    lines.append(title);
    for (int height : heights)
        lines.append(QString::number(height));
    return lines;
}

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CurveScan.h"

#include "sketch/ColourDistance.h"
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
    qsizetype missing = width;
    for (int y = 0; y < height && missing > 0; ++y) {
        const uchar* line = picture.constScanLine(y);
        const int wide = (y + 1 < height || padded) ? width : width - 1;
        int x = 0;
        for (; x < wide; ++x) {
            const quint32 pixel = qFromLittleEndian<quint32>(line + 3 * x);
            if (((pixel ^ wanted) & 0xffffffu) == 0) [[unlikely]] {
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
    if (picture.isNull())
        return {};
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture : toRgb888(picture);
    const int width = rgb.width();
    const int height = rgb.height();
    const Lab wanted = labOf(colour);
    // A picture holds far fewer colours than pixels: each colour's verdict
    // is worked out once (0 not yet, 1 a match, 2 none).
    std::vector<std::uint8_t> verdict(std::size_t(1) << 24, 0);

    struct Run
    {
        int top;
        int bottom;
    };
    std::vector<int> runStart(static_cast<std::size_t>(width), -1);
    std::vector<std::vector<Run>> runs(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uchar* pixel = line + 3 * x;
            const std::uint32_t key = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
            std::uint8_t& known = verdict[key];
            if (known == 0)
                known = deltaE2000(labOf(qRgb(pixel[0], pixel[1], pixel[2])), wanted) <= tolerance
                            ? 1
                            : 2;
            int& start = runStart[std::size_t(x)];
            if (known == 1) {
                if (start < 0)
                    start = y;
            } else if (start >= 0) {
                runs[std::size_t(x)].push_back({start, y - 1});
                start = -1;
            }
        }
    }
    for (int x = 0; x < width; ++x)
        if (runStart[std::size_t(x)] >= 0)
            runs[std::size_t(x)].push_back({runStart[std::size_t(x)], height - 1});

    std::vector<std::optional<double>> values(static_cast<std::size_t>(width));
    std::optional<double> previous; // the middle row of the last column's run
    for (int x = 0; x < width; ++x) {
        const std::vector<Run>& column = runs[std::size_t(x)];
        if (column.empty())
            continue;
        const auto middle = [](const Run& run) { return (run.top + run.bottom) / 2.0; };
        // The run nearest the previous column's value; of runs about as near
        // (within a pixel), the longer one, since where another curve
        // crosses, its blended edge makes short runs beside the real one.
        const auto length = [](const Run& run) { return run.bottom - run.top; };
        const Run* chosen = &column.front();
        for (const Run& run : column) {
            if (!previous) {
                if (length(run) > length(*chosen))
                    chosen = &run;
                continue;
            }
            const double distance = std::fabs(middle(run) - *previous);
            const double best = std::fabs(middle(*chosen) - *previous);
            if (distance < best - 1 || (distance <= best + 1 && length(run) > length(*chosen)))
                chosen = &run;
        }
        previous = middle(*chosen);
        values[std::size_t(x)] = height - *previous;
    }
    return values;
}

QStringList digitizedLines(const QImage& picture, CurveColour colour, double tolerance)
{
    if (tolerance <= 0 || !colour)
        return curveLines(QStringLiteral("default"), topmostHeights(picture, colour));
    QStringList lines{QStringLiteral("default")};
    for (const std::optional<double>& value : centreHeightsByColumn(picture, *colour, tolerance))
        if (value)
            lines.append(QString::number(*value));
    return lines;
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

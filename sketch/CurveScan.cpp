#include "sketch/CurveScan.h"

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

    // Row of the topmost match per column; `height` means none yet.
    std::vector<int> top(static_cast<size_t>(width), height);
    qsizetype missing = width;
    for (int y = 0; y < height && missing > 0; ++y) {
        const uchar* pixel = picture.constScanLine(y);
        int* row = top.data();
        int found = 0;
        for (int x = 0; x < width; ++x, pixel += 3) {
            // Branch-free, so the compiler can vectorise the row.
            const bool match = ((pixel[0] ^ red) | (pixel[1] ^ green) | (pixel[2] ^ blue)) == 0;
            const bool first = match && row[x] == height;
            found += first;
            row[x] = first ? y : row[x];
        }
        missing -= found;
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

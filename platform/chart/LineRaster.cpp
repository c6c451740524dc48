// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/LineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvant {

namespace {

// floor(v) for every v the rasteriser keeps (v >= 0); any negative v stays negative, so
// it is still left out. Far cheaper than std::floor in the inner loops.
inline int cell(double v)
{
    return static_cast<int>(v + 16.0) - 16;
}

} // namespace

LineRaster::LineRaster(QImage& image, const QColor& colour, double width)
    : bits_(image.format() == QImage::Format_Alpha8
                ? nullptr
                : reinterpret_cast<std::uint32_t*>(image.bits())),
      mask_(image.format() == QImage::Format_Alpha8 ? image.bits() : nullptr),
      stride_(image.format() == QImage::Format_Alpha8 ? image.bytesPerLine()
                                                      : image.bytesPerLine() / 4),
      columns_(image.width()), rows_(image.height()), pixel_(qPremultiply(colour.rgba())),
      width_(width)
{
}

void LineRaster::segment(QPointF a, QPointF b)
{
    if (width_ <= 1)
        thin(a, b);
    else
        thick(a, b);
}

void LineRaster::thin(QPointF a, QPointF b)
{
    if (outside(a, b, 1))
        return;
    // On the painter's grid of 1/64 pixel, whose rounding decides many a pixel of a steep
    // short stroke.
    auto grid = [](QPointF p) { return QPointF(cell(p.x() * 64) / 64.0, cell(p.y() * 64) / 64.0); };
    a = grid(a);
    b = grid(b);
    const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    // Stepped along the major direction as if it were x.
    if (!xMajor) {
        a = a.transposed();
        b = b.transposed();
    }
    const bool reversed = b.x() < a.x();
    if (reversed)
        std::swap(a, b);
    const double dx = b.x() - a.x();
    const double slope = dx == 0 ? 0 : (b.y() - a.y()) / dx;
    const int majorLimit = xMajor ? columns_ : rows_;
    const int minorLimit = xMajor ? rows_ : columns_;
    // The cells from the one holding the start to the one before the end's: a joint is
    // drawn by the segment leaving it, as the painter draws a polyline. The minor
    // coordinate is taken at a cell's middle where the line rises, at its near edge where
    // it falls (the painter's rule too).
    const int first = std::max(cell(a.x()) + (reversed ? 1 : 0), 0);
    const int last = std::min(cell(b.x()) - (reversed ? 0 : 1), majorLimit - 1);
    double minor = a.y() + (first + (slope > 0 ? 0.5 : 0.0) - a.x()) * slope;
    if (mask_)
        step(mask_, std::uint8_t{0xff}, xMajor, first, last, minor, slope, minorLimit);
    else
        step(bits_, pixel_, xMajor, first, last, minor, slope, minorLimit);
}

template <class Pixel>
void LineRaster::step(Pixel* bits, Pixel value, bool xMajor, int first, int last, double minor,
                      double slope, int minorLimit)
{
    // Several threads may light the same pixel, always with the same colour.
    auto light = [value](Pixel& p) {
        std::atomic_ref<Pixel>(p).store(value, std::memory_order_relaxed);
    };
    if (xMajor) {
        for (int c = first; c <= last; ++c, minor += slope) {
            const int r = cell(minor);
            if (r >= 0 && r < minorLimit)
                light(bits[static_cast<qsizetype>(r) * stride_ + c]);
        }
    } else {
        Pixel* row = bits + static_cast<qsizetype>(first) * stride_;
        for (int r = first; r <= last; ++r, minor += slope, row += stride_) {
            const int c = cell(minor);
            if (c >= 0 && c < minorLimit)
                light(row[c]);
        }
    }
}

void LineRaster::columnSpan(int column, int first, int last)
{
    if (column < 0 || column >= columns_)
        return;
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    for (int r = first; r <= last; ++r)
        store(column, r);
}

void LineRaster::rowSpan(int row, int first, int last)
{
    if (row < 0 || row >= rows_)
        return;
    first = std::max(first, 0);
    last = std::min(last, columns_ - 1);
    for (int c = first; c <= last; ++c)
        store(c, row);
}

void LineRaster::thick(QPointF a, QPointF b)
{
    const double half = width_ / 2;
    if (outside(a, b, half + 1))
        return;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        dot(a);
        return;
    }
    // Pixels whose centre lies within half the width of the line: per column (or row)
    // along the major direction, a run across it. Ends are left to dot(): a join needs no
    // cap.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const double major0 = xMajor ? a.x() : a.y();
    const double minor0 = xMajor ? a.y() : a.x();
    const double majorD = xMajor ? dx : dy;
    const double minorD = xMajor ? dy : dx;
    const double slope = minorD / majorD;
    const double across = half * length / std::abs(majorD); // half the run across the line
    const double low = std::min(major0, major0 + majorD);
    const double high = std::max(major0, major0 + majorD);
    const int limit = xMajor ? columns_ : rows_;
    // Cells whose centre lies in [low, high].
    const int first = std::max(static_cast<int>(std::ceil(low - 0.5)), 0);
    const int last = std::min(static_cast<int>(std::floor(high - 0.5)), limit - 1);
    for (int m = first; m <= last; ++m) {
        const double centre = minor0 + (m + 0.5 - major0) * slope;
        // Cells whose centre lies in [centre - across, centre + across).
        const int from = static_cast<int>(std::ceil(centre - across - 0.5));
        const int to = static_cast<int>(std::ceil(centre + across - 0.5)) - 1;
        if (xMajor)
            columnSpan(m, from, to);
        else
            rowSpan(m, from, to);
    }
}

void LineRaster::dot(QPointF p)
{
    if (width_ <= 1) {
        const int c = cell(p.x());
        const int r = cell(p.y());
        if (c >= 0 && c < columns_ && r >= 0 && r < rows_)
            store(c, r);
        return;
    }
    const double half = width_ / 2;
    if (outside(p, p, half + 1))
        return;
    const int left = static_cast<int>(std::ceil(p.x() - half - 0.5));
    const int right = static_cast<int>(std::ceil(p.x() + half - 0.5)) - 1;
    const int top = static_cast<int>(std::ceil(p.y() - half - 0.5));
    const int bottom = static_cast<int>(std::ceil(p.y() + half - 0.5)) - 1;
    for (int r = top; r <= bottom; ++r)
        rowSpan(r, left, right);
}

} // namespace korvant

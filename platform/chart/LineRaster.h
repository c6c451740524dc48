// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <atomic>
#include <cstdint>

namespace korvant {

// Straight segments of one opaque or translucent colour stepped into an image
// without smoothing, for figures of millions of segments that a painter's
// stroker takes far longer over. A line one pixel wide or thinner lights one
// pixel in each column (or row) it crosses, where a painter's unsmoothed
// one-pixel pen puts it; a wider line covers the pixels whose centres lie within half its width
// of the line, and a dot at each end of a stretch of segments stands for its
// square caps. Coordinates are the image's pixels;
// whatever falls outside the image is left out. Several threads may draw on one
// raster at once.
class LineRaster
{
public:
    // The image must be Format_ARGB32_Premultiplied, or Format_Alpha8 for a mask whose
    // lit pixels are 255 (the colour then only sets nothing); it is drawn on, not owned.
    LineRaster(QImage& image, const QColor& colour, double width);

    // The line from a towards b. A thin one stops short of the pixel holding b, which the
    // next segment (or the dot at the end) draws.
    void segment(QPointF a, QPointF b);
    // A square of the line's width about p: a lone point, or the cap at an end.
    void dot(QPointF p);

private:
    void thin(QPointF a, QPointF b);
    void thick(QPointF a, QPointF b);
    void store(int column, int row)
    {
        // Several threads may light the same pixel, always with the same colour.
        const qsizetype at = static_cast<qsizetype>(row) * stride_ + column;
        if (mask_)
            std::atomic_ref<std::uint8_t>(mask_[at]).store(0xff, std::memory_order_relaxed);
        else
            std::atomic_ref<std::uint32_t>(bits_[at]).store(pixel_, std::memory_order_relaxed);
    }
    // The cells first..last along the major direction, the minor coordinate starting at
    // minor and rising by slope a cell.
    template <class Pixel>
    void step(Pixel* bits, Pixel value, bool xMajor, int first, int last, double minor,
              double slope, int minorLimit);
    // Rows first..last (inclusive) of one column, or columns of one row.
    void columnSpan(int column, int first, int last);
    void rowSpan(int row, int first, int last);
    // The whole segment lies beyond one edge of the image (with a margin).
    bool outside(QPointF a, QPointF b, double margin) const
    {
        return (a.x() < -margin && b.x() < -margin) || (a.y() < -margin && b.y() < -margin) ||
               (a.x() > columns_ + margin && b.x() > columns_ + margin) ||
               (a.y() > rows_ + margin && b.y() > rows_ + margin);
    }

    std::uint32_t* bits_; // a colour image, or
    std::uint8_t* mask_;  // a mask
    qsizetype stride_;    // pixels per row
    int columns_;
    int rows_;
    std::uint32_t pixel_;
    double width_;
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/UniformGraph.h"

#include <algorithm>
#include <cmath>

namespace korvant {

namespace {

// Far beyond any screen, still safe for the rasteriser after a deep zoom.
constexpr double PixelLimit = 1e5;
// Up to this many points per pixel column the line is drawn through every point.
constexpr double ExactDensity = 16;

double clampPixel(double p)
{
    return std::clamp(p, -PixelLimit, PixelLimit);
}

} // namespace

UniformGraph::UniformGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis)
{
}

void UniformGraph::setValues(UniformValues values)
{
    values_ = std::move(values);
}

QVector<QPointF> UniformGraph::linePixels(bool* reduced) const
{
    QVector<QPointF> line;
    if (reduced)
        *reduced = false;
    const std::size_t n = values_.size();
    QCPAxis* xAxis = keyAxis();
    QCPAxis* yAxis = valueAxis();
    if (n == 0 || !xAxis || !yAxis)
        return line;
    auto pointAt = [&](std::size_t k) {
        return QPointF(clampPixel(xAxis->coordToPixel(values_.x(k))),
                       clampPixel(yAxis->coordToPixel(values_.y(k))));
    };
    if (n == 1) {
        line = {pointAt(0), pointAt(0)}; // a single point still shows as a dot
        return line;
    }
    // The points in view, one more on either side so the line leaves the plot.
    const double ppu = values_.pointsPerUnit();
    const QCPRange keys = xAxis->range();
    const double lowIndex = std::floor(std::min(keys.lower, keys.upper) * ppu) - 1;
    const double highIndex = std::ceil(std::max(keys.lower, keys.upper) * ppu) + 2;
    const std::size_t first =
        lowIndex <= 0 ? 0 : static_cast<std::size_t>(std::min(lowIndex, static_cast<double>(n)));
    const std::size_t last =
        highIndex <= 0 ? 0 : static_cast<std::size_t>(std::min(highIndex, static_cast<double>(n)));
    if (first >= last)
        return line;

    // Pixel of point k: a + b·k along the key axis.
    const double a = xAxis->coordToPixel(0.0);
    const double b = xAxis->coordToPixel(1.0 / ppu) - a;
    const double columns = std::abs(b) * static_cast<double>(last - first);
    if (b == 0 || !std::isfinite(b) ||
        columns * ExactDensity >= static_cast<double>(last - first)) {
        // A few points per pixel: every point is drawn, so steep strokes between
        // neighbours fall where they belong.
        line.reserve(static_cast<qsizetype>(last - first));
        for (std::size_t k = first; k < last; ++k) {
            const QPointF p = pointAt(k);
            if (std::isfinite(p.y()))
                line.append(p);
        }
        return line;
    }

    if (reduced)
        *reduced = true;
    // Denser: per pixel column its entry, extremes and exit, so the line
    // covers what every point would have covered. Pixel c is centred on c, so
    // its column holds the points from c - 0.5 to c + 0.5.
    line.reserve(static_cast<qsizetype>(4 * (columns + 2)));
    std::size_t k = first;
    while (k < last) {
        const double column = std::floor(a + b * static_cast<double>(k) + 0.5);
        // First point beyond this column.
        const double next =
            b > 0 ? std::ceil((column + 0.5 - a) / b) : std::floor((column - 0.5 - a) / b) + 1;
        const std::size_t end =
            next <= static_cast<double>(k)
                ? k + 1
                : static_cast<std::size_t>(std::min(next, static_cast<double>(last)));
        const QPointF entry = pointAt(k);
        double low = 0;
        double high = 0;
        if (end - k == 1 || !values_.yRange(k, end, low, high)) {
            line.append(entry);
        } else {
            const QPointF exit = pointAt(end - 1);
            const double lowPixel = clampPixel(yAxis->coordToPixel(low));
            const double highPixel = clampPixel(yAxis->coordToPixel(high));
            // The extreme nearer the entry first keeps the line free of a back stroke.
            const bool lowFirst = std::abs(lowPixel - entry.y()) <= std::abs(highPixel - entry.y());
            // Unsmoothed, Qt inks the pixel a coordinate falls in, c to c + 1: the
            // stroke goes down the middle, since on the edge its rounding sent some
            // strokes to the column before and left blank columns in a dense band.
            const double middle = column + 0.5;
            line.append(entry);
            line.append(QPointF(middle, lowFirst ? lowPixel : highPixel));
            line.append(QPointF(middle, lowFirst ? highPixel : lowPixel));
            line.append(exit);
        }
        k = end;
    }
    // Points whose y is not finite would break the polyline.
    line.erase(std::remove_if(line.begin(), line.end(),
                              [](const QPointF& p) { return !std::isfinite(p.y()); }),
               line.end());
    return line;
}

void UniformGraph::draw(QCPPainter* painter)
{
    if (values_.empty() || mPen.style() == Qt::NoPen)
        return;
    bool reduced = false;
    QVector<QPointF> line = linePixels(&reduced);
    if (line.size() == 1)
        line.append(line.first());
    if (line.size() < 2)
        return;
    applyDefaultAntialiasingHint(painter);
    // The reduced line is mostly vertical strokes on pixel centres, which
    // smoothing would only blur (and slow down).
    if (reduced)
        painter->setAntialiasing(false);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
}

void UniformGraph::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    // +5: a dashed pen would otherwise miss its last dash.
    painter->drawLine(QLineF(rect.left(), rect.top() + rect.height() / 2.0, rect.right() + 5,
                             rect.top() + rect.height() / 2.0));
}

double UniformGraph::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1; // the chart handles the mouse itself
}

QCPRange UniformGraph::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    foundRange = !values_.empty();
    if (!foundRange)
        return {};
    return {values_.x(0), values_.x(values_.size() - 1)};
}

QCPRange UniformGraph::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    double low = 0;
    double high = 0;
    foundRange = values_.yRange(low, high);
    return foundRange ? QCPRange(low, high) : QCPRange();
}

} // namespace korvant

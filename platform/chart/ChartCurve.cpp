// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartCurve.h"

#include <algorithm>
#include <cmath>

namespace korvant {

namespace {

// Far beyond any screen, still safe for the rasteriser after a deep zoom.
constexpr double PixelLimit = 1e5;

} // namespace

ChartCurve::ChartCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPCurve(keyAxis, valueAxis) {}

void ChartCurve::draw(QCPPainter* painter)
{
    if (mDataContainer->isEmpty() || mPen.style() == Qt::NoPen) {
        return;
    }
    QCPAxis* x = keyAxis();
    QCPAxis* y = valueAxis();
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);

    QVector<QPointF> line;
    line.reserve(std::min(mDataContainer->size(), 1 << 16));
    auto flush = [&] {
        if (line.size() > 1) {
            painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
        }
        line.clear();
    };
    // Linear axes map a coordinate by one multiply and add, taken from two points of the
    // axis' own mapping, instead of a call per coordinate.
    const bool linear = x->scaleType() == QCPAxis::stLinear && y->scaleType() == QCPAxis::stLinear;
    const double x0 = x->coordToPixel(0);
    const double xScale = x->coordToPixel(1) - x0;
    const double y0 = y->coordToPixel(0);
    const double yScale = y->coordToPixel(1) - y0;
    auto pixel = [&](double key, double value) {
        const double px = linear ? x0 + key * xScale : x->coordToPixel(key);
        const double py = linear ? y0 + value * yScale : y->coordToPixel(value);
        return QPointF(std::clamp(px, -PixelLimit, PixelLimit),
                       std::clamp(py, -PixelLimit, PixelLimit));
    };
    QPointF skipped;
    bool haveSkipped = false;
    for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
        if (std::isnan(it->key) || std::isnan(it->value)) {
            // A gap in the curve.
            if (haveSkipped) {
                line.append(skipped);
                haveSkipped = false;
            }
            flush();
            continue;
        }
        const QPointF p = pixel(it->key, it->value);
        if (!line.isEmpty() && std::abs(p.x() - line.last().x()) < 0.5 &&
            std::abs(p.y() - line.last().y()) < 0.5) {
            skipped = p;
            haveSkipped = true;
            continue;
        }
        line.append(p);
        haveSkipped = false;
    }
    if (haveSkipped) {
        line.append(skipped);
    }
    if (line.size() == 1) {
        line.append(line.first()); // a single point still shows as a dot
    }
    // Past this many segments the figure is a dense web whose look smoothing does not
    // change, and antialiased it takes about three times as long to draw.
    if (line.size() > 100000)
        painter->setAntialiasing(false);
    flush();
}

} // namespace korvant

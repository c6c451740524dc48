// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart3D.h"

#include "platform/chart/Chart.h"
#include "platform/chart/UniformGraph.h"

#include <algorithm>
#include <cmath>

namespace korvant {

namespace {

// Drawing more than a few points per pixel adds nothing to a ribbon.
constexpr int MaxCurvePoints = 4000;

// First index whose x is not below value, in an ascending series.
int lowerIndex(const ChartSeries& s, double value)
{
    int lo = 0;
    int hi = s.count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (s.x(mid) < value) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

QColor shaded(const QColor& color, double factor)
{
    return QColor::fromRgbF(std::clamp(color.redF() * factor, 0.0, 1.0),
                            std::clamp(color.greenF() * factor, 0.0, 1.0),
                            std::clamp(color.blueF() * factor, 0.0, 1.0));
}

} // namespace

Chart3DLayer::Chart3DLayer(Chart& chart, QCustomPlot& plot)
    : QCPLayerable(&plot, QStringLiteral("main")), chart_(chart)
{
}

QPointF Chart3DLayer::depthOffset() const
{
    const Chart3DOptions options = chart_.view3DOptions();
    const double depth = parentPlot()->viewport().width() * options.depthPercent / 100.0;
    // Oblique projection: the back plane moves right and up; the vertical
    // offset raises it further, as if the scene were seen from slightly above.
    return {depth * 0.6, -(depth * 0.3 + options.verticalOffset)};
}

void Chart3DLayer::updateMargins()
{
    QCPAxisRect* rect = parentPlot()->axisRect();
    // Room above and below for half a tick label: the plot leaves out a
    // label that the widget's edge would cut, such as the "1" of a -1.01..1.01 scale.
    const int labelRoom = QFontMetrics(parentPlot()->yAxis->tickLabelFont()).height() / 2 + 1;
    if (!chart_.isView3D()) {
        rect->setMinimumMargins(QMargins(0, labelRoom, 0, labelRoom));
        return;
    }
    const QPointF offset = depthOffset();
    rect->setMinimumMargins(QMargins(0, std::max(static_cast<int>(-offset.y()) + 6, labelRoom),
                                     static_cast<int>(offset.x()) + 6, labelRoom));
}

QPointF Chart3DLayer::project(const QPointF& front, double depth) const
{
    const Chart3DOptions options = chart_.view3DOptions();
    QPointF p = front + depthOffset() * depth;
    if (!options.orthogonal && options.perspective > 0) {
        // Deeper points draw towards the centre of the back plane.
        const QPointF centre =
            QRectF(parentPlot()->axisRect()->rect()).center() + depthOffset() * depth;
        const double scale = 1.0 - depth * options.perspective / 200.0;
        p = centre + (p - centre) * scale;
    }
    return p;
}

QVector<QPointF> Chart3DLayer::frontPoints(int slot) const
{
    const ChartSeries& s = chart_.series(slot);
    QCPAxis* xAxis = parentPlot()->xAxis;
    QCPAxis* yAxis = parentPlot()->yAxis;
    QVector<QPointF> points;
    const int n = s.count();
    if (n == 0) {
        return points;
    }
    if (s.isUniform()) {
        return s.uniform_->linePixels(); // already reduced per pixel column
    }
    if (s.xOrder() == XOrder::AsAdded) {
        const int stride = std::max(1, n / MaxCurvePoints);
        for (int i = 0; i < n; i += stride) {
            points.append({xAxis->coordToPixel(s.x(i)), yAxis->coordToPixel(s.y(i))});
        }
        if ((n - 1) % stride != 0) {
            points.append({xAxis->coordToPixel(s.x(n - 1)), yAxis->coordToPixel(s.y(n - 1))});
        }
        return points;
    }
    // Ordered: the visible range, reduced to the lowest and highest point of
    // every pixel column.
    const int begin = std::max(0, lowerIndex(s, xAxis->range().lower) - 1);
    const int end = std::min(n, lowerIndex(s, xAxis->range().upper) + 1);
    int column = std::numeric_limits<int>::min();
    QPointF low;
    QPointF high;
    bool lowFirst = true;
    auto flush = [&] {
        if (column == std::numeric_limits<int>::min()) {
            return;
        }
        // Keep the two extremes in the order they occur, so the line stays smooth.
        points.append(lowFirst ? low : high);
        if (high != low) {
            points.append(lowFirst ? high : low);
        }
    };
    for (int i = begin; i < end; ++i) {
        const QPointF p(xAxis->coordToPixel(s.x(i)), yAxis->coordToPixel(s.y(i)));
        const int c = static_cast<int>(std::floor(p.x()));
        if (c != column) {
            flush();
            column = c;
            low = high = p;
            lowFirst = true;
        } else if (p.y() > low.y()) {
            low = p;
            lowFirst = false;
        } else if (p.y() < high.y()) {
            high = p;
            lowFirst = true;
        }
    }
    flush();
    return points;
}

void Chart3DLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, true, QCP::aePlottables);
}

QRect Chart3DLayer::clipRect() const
{
    const QRect front = parentPlot()->axisRect()->rect();
    return front.united(front.translated(depthOffset().toPoint()));
}

void Chart3DLayer::draw(QCPPainter* painter)
{
    if (!chart_.isView3D() || chart_.seriesCount() == 0) {
        return;
    }
    const int slotCount = chart_.seriesCount();
    const double band = 1.0 / slotCount;
    const QRectF front = parentPlot()->axisRect()->rect();

    if (chart_.view3DOptions().walls) {
        painter->setPen(QPen(QColor(128, 128, 128), 0));
        painter->setBrush(QColor(255, 255, 255, 90));
        const QPolygonF back{project(front.topLeft(), 1), project(front.topRight(), 1),
                             project(front.bottomRight(), 1), project(front.bottomLeft(), 1)};
        painter->drawPolygon(back);
        const QPolygonF floor{front.bottomLeft(), front.bottomRight(),
                              project(front.bottomRight(), 1), project(front.bottomLeft(), 1)};
        painter->drawPolygon(floor);
    }

    // The edges of the 3-D box (without walls): back plane and the corners' depth lines.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(110, 110, 110), 0));
    const QPointF corners[4] = {front.bottomLeft(), front.topLeft(), front.topRight(),
                                front.bottomRight()};
    QPointF back[4];
    for (int i = 0; i < 4; ++i) {
        back[i] = project(corners[i], 1);
    }
    painter->drawPolyline(back, 4);
    painter->drawLine(QLineF(back[0], back[3]));
    for (int i = 0; i < 4; ++i) {
        painter->drawLine(QLineF(corners[i], back[i]));
    }

    // Back to front, so nearer ribbons cover farther ones.
    for (int slot = slotCount - 1; slot >= 0; --slot) {
        const ChartSeries& s = chart_.series(slot);
        if (!s.isVisible() || s.count() == 0) {
            continue;
        }
        const QVector<QPointF> points = frontPoints(slot);
        const double z0 = slot * band;
        const double z1 = (slot + 0.85) * band;
        QVector<QPointF> nearEdge(points.size());
        QVector<QPointF> farEdge(points.size());
        for (int i = 0; i < points.size(); ++i) {
            nearEdge[i] = project(points[i], z0);
            farEdge[i] = project(points[i], z1);
        }
        painter->setPen(Qt::NoPen);
        for (int i = 0; i + 1 < points.size(); ++i) {
            // Steep segments face away from the light and draw darker.
            const QPointF d = points[i + 1] - points[i];
            const double length = std::hypot(d.x(), d.y());
            const double flatness = length > 0 ? std::abs(d.x()) / length : 1.0;
            painter->setBrush(shaded(s.color().lighter(150), 0.65 + 0.35 * flatness));
            const QPointF quad[4] = {nearEdge[i], nearEdge[i + 1], farEdge[i + 1], farEdge[i]};
            painter->drawPolygon(quad, 4);
        }
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(s.color().darker(130), 0));
        painter->drawPolyline(farEdge.constData(), static_cast<int>(farEdge.size()));
        painter->setPen(QPen(s.color(), s.lineWidth()));
        painter->drawPolyline(nearEdge.constData(), static_cast<int>(nearEdge.size()));
        if (points.size() == 1) {
            painter->drawLine(QLineF(nearEdge[0], farEdge[0]));
        }
    }
}

} // namespace korvant

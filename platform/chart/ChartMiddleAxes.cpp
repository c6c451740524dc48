// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartMiddleAxes.h"

namespace korvant {

namespace {
// Half a tick's length in pixels: draw() goes this far to both sides of the axis line, so a tick
// spans 8.
constexpr int TickLength = 4;
}

ChartMiddleAxesLayer::ChartMiddleAxesLayer(QCustomPlot& plot)
    : QCPLayerable(&plot, QStringLiteral("axes"))
{
}

// Only the orientation of the axis is kept; draw() takes its ticks from the plot's own xAxis and
// yAxis. Nothing is redrawn here, so a new percentage shows at the next replot.
void ChartMiddleAxesLayer::setAxis(QCPAxis* axis, double percent)
{
    if (axis->orientation() == Qt::Horizontal) {
        horizontalPercent_ = percent;
    } else {
        verticalPercent_ = percent;
    }
}

void ChartMiddleAxesLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, false, QCP::aeAxes);
}

void ChartMiddleAxesLayer::draw(QCPPainter* painter)
{
    QCustomPlot* plot = parentPlot();
    const QRect rect = plot->axisRect()->rect();
    // Width 0 is a cosmetic pen: one pixel wide even when the painter is scaled.
    painter->setPen(QPen(Qt::black, 0));
    if (horizontalPercent_ > 0) {
        // Measured up from the bottom edge: with top 0, height 200 and bottom 199, 50 percent
        // gives y = 99.
        const double y = rect.bottom() - rect.height() * horizontalPercent_ / 100.0;
        painter->drawLine(QLineF(rect.left(), y, rect.right(), y));
        for (double tick : plot->xAxis->tickVector()) {
            const double x = plot->xAxis->coordToPixel(tick);
            if (x >= rect.left() && x <= rect.right()) {
                painter->drawLine(QLineF(x, y - TickLength, x, y + TickLength));
            }
        }
    }
    if (verticalPercent_ > 0) {
        // Measured from the left edge: with left 10 and width 300, 50 percent gives x = 160.
        const double x = rect.left() + rect.width() * verticalPercent_ / 100.0;
        painter->drawLine(QLineF(x, rect.top(), x, rect.bottom()));
        for (double tick : plot->yAxis->tickVector()) {
            const double y = plot->yAxis->coordToPixel(tick);
            if (y >= rect.top() && y <= rect.bottom()) {
                painter->drawLine(QLineF(x - TickLength, y, x + TickLength, y));
            }
        }
    }
}

} // namespace korvant

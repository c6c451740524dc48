// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartMiddleAxes.h"

namespace korvant {

namespace {
// Measured to each side of the line, so a tick spans 8 pixels in all.
constexpr int TickLength = 4;
// Room between a name and the lines or legend beside it.
constexpr int NameGap = 6;
} // namespace

ChartMiddleAxesLayer::ChartMiddleAxesLayer(QCustomPlot& plot)
    : QCPLayerable(&plot, QStringLiteral("axes"))
{
}

// The axis serves only to pick the orientation; the other orientation keeps its settings. visible
// governs the name alone, while the line is drawn whenever percent is above 0.
void ChartMiddleAxesLayer::setAxis(QCPAxis* axis, double percent, bool visible)
{
    if (axis->orientation() == Qt::Horizontal) {
        horizontalPercent_ = percent;
    } else {
        verticalPercent_ = percent;
    }
    name(axis->orientation()).axisVisible = visible;
}

// Takes effect at the next draw; until then shownName() and nameRect() still describe the last
// one.
void ChartMiddleAxesLayer::setNames(const QString& horizontal, const QString& vertical)
{
    horizontal_.text = horizontal;
    vertical_.text = vertical;
}

QString ChartMiddleAxesLayer::shownName(Qt::Orientation axis) const
{
    return name(axis).shown;
}

QRect ChartMiddleAxesLayer::nameRect(Qt::Orientation axis) const
{
    return name(axis).rect;
}

QString ChartMiddleAxesLayer::nameAt(const QPoint& pos) const
{
    // Tests the rectangle of the text as drawn, cut or not, but returns the full text. Where the
    // two names overlap, the horizontal one wins.
    for (const Name* n : {&horizontal_, &vertical_})
        if (!n->shown.isEmpty() && n->rect.contains(pos))
            return n->text;
    return {};
}

void ChartMiddleAxesLayer::drawNames(QCPPainter* painter, const QRect& rect, double axisX,
                                     double axisY)
{
    QCustomPlot* plot = parentPlot();
    const QFontMetrics metrics(plot->font(), painter->device());
    painter->setFont(plot->font());
    const QCPLegend* legend = plot->legend;
    // Widened to the left by NameGap so that a cut name ends short of the legend; null when the
    // legend is hidden.
    const QRect legendRect =
        legend && legend->visible() ? legend->outerRect().adjusted(-NameGap, 0, 0, 0) : QRect();
    // A name runs right from its start until it would meet `right`, the
    // other axis or the legend beside it.
    const auto place = [&](Name& n, QPoint topLeft, int right) {
        // Cleared before the early returns, so a name that isn't drawn has no rectangle left for
        // nameAt() to hit.
        n.shown.clear();
        n.rect = {};
        if (n.text.isEmpty() || !n.axisVisible)
            return;
        QRect band(topLeft, QSize(std::max(0, right - topLeft.x()), metrics.height()));
        // Only a legend starting to the right of the name's start can shorten it. With a start at
        // 60 and a legend at 300, the widened edge is 294, so the band ends at 293 and is 234
        // wide.
        if (!legendRect.isNull() && band.intersects(legendRect) && legendRect.left() > topLeft.x())
            band.setRight(legendRect.left() - 1);
        // Less than two average characters of room would show little more than the "…", so the
        // name is left out.
        if (band.width() < metrics.averageCharWidth() * 2)
            return;
        n.shown = metrics.elidedText(n.text, Qt::ElideRight, band.width());
        n.rect = QRect(band.topLeft(), QSize(metrics.horizontalAdvance(n.shown), band.height()));
        painter->drawText(n.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, n.shown);
    };
    // The vertical axis's name beside its top end, right of the line.
    place(vertical_, QPoint(int(axisX) + NameGap, rect.top() + 2), rect.right() - NameGap);
    // The horizontal axis's name above its left end, clear of the line and
    // its ticks, and left of the vertical axis where that stands inside.
    const int before = int(axisX) - NameGap;
    // With the plot's left edge at 50 and the vertical axis at 250, the name stops at 244. With
    // the axis at the edge, before is 44, not more than 24 past the left, so the name may run to
    // the right edge instead.
    place(horizontal_,
          QPoint(rect.left() + NameGap, int(axisY) - TickLength - 2 - metrics.height()),
          before - rect.left() > 4 * NameGap ? before : rect.right() - NameGap);
}

void ChartMiddleAxesLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    // Lines stay crisp unless the plot's own antialiasing settings for axes say otherwise.
    applyAntialiasingHint(painter, false, QCP::aeAxes);
}

// Draws the lines and ticks first, then the names, whose stored text and rectangles are thereby
// renewed at each draw.
void ChartMiddleAxesLayer::draw(QCPPainter* painter)
{
    QCustomPlot* plot = parentPlot();
    const QRect rect = plot->axisRect()->rect();
    painter->setPen(QPen(Qt::black, 0));
    if (horizontalPercent_ > 0) {
        // Percentages count up from the bottom, while pixels count down: with the bottom at 399
        // and a height of 400, 50 percent gives y = 199.
        const double y = rect.bottom() - rect.height() * horizontalPercent_ / 100.0;
        painter->drawLine(QLineF(rect.left(), y, rect.right(), y));
        for (double tick : plot->xAxis->tickVector()) {
            const double x = plot->xAxis->coordToPixel(tick);
            // A tick whose pixel falls outside the plot is skipped, so no mark sticks out past the
            // line's ends.
            if (x >= rect.left() && x <= rect.right()) {
                painter->drawLine(QLineF(x, y - TickLength, x, y + TickLength));
            }
        }
    }
    if (verticalPercent_ > 0) {
        const double x = rect.left() + rect.width() * verticalPercent_ / 100.0;
        painter->drawLine(QLineF(x, rect.top(), x, rect.bottom()));
        for (double tick : plot->yAxis->tickVector()) {
            const double y = plot->yAxis->coordToPixel(tick);
            if (y >= rect.top() && y <= rect.bottom()) {
                painter->drawLine(QLineF(x - TickLength, y, x + TickLength, y));
            }
        }
    }
    // An axis without a middle line counts as standing at the left or bottom edge, so its name is
    // still placed, along that edge.
    const double axisX =
        verticalPercent_ > 0 ? rect.left() + rect.width() * verticalPercent_ / 100.0 : rect.left();
    const double axisY = horizontalPercent_ > 0
                             ? rect.bottom() - rect.height() * horizontalPercent_ / 100.0
                             : rect.bottom();
    drawNames(painter, rect, axisX, axisY);
}

} // namespace korvant

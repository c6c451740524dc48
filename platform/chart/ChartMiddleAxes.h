// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace korvant {

// Draws an axis line with its ticks inside the plot, at a percentage of the
// plot's height (horizontal axis) or width (vertical axis): the zero line of a
// symmetric scale.
class ChartMiddleAxesLayer : public QCPLayerable
{
public:
    explicit ChartMiddleAxesLayer(QCustomPlot& plot);
    // percent 0 leaves the axis to its edge.
    void setAxis(QCPAxis* axis, double percent, bool visible);
    // The names written along the axes, at the end of each line, cut with
    // "…" where they would reach the other axis or the legend.
    void setNames(const QString& horizontal, const QString& vertical);
    // The name as last drawn (cut or whole), and where; empty while hidden.
    QString shownName(Qt::Orientation axis) const;
    QRect nameRect(Qt::Orientation axis) const;
    // The whole name drawn at pos, in the plot's pixels; empty elsewhere.
    QString nameAt(const QPoint& pos) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    struct Name
    {
        QString text;
        bool axisVisible = true;
        QString shown; // as last drawn
        QRect rect;
    };
    Name& name(Qt::Orientation axis) { return axis == Qt::Horizontal ? horizontal_ : vertical_; }
    const Name& name(Qt::Orientation axis) const
    {
        return axis == Qt::Horizontal ? horizontal_ : vertical_;
    }
    void drawNames(QCPPainter* painter, const QRect& rect, double axisX, double axisY);

    double horizontalPercent_ = 0;
    double verticalPercent_ = 0;
    Name horizontal_;
    Name vertical_;
};

} // namespace korvant

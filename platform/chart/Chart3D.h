// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace korvant {

class Chart;

// The 3-D view: every series drawn as a ribbon at its own depth, slot 0 in
// front, in an oblique projection (the back plane shifted right and up).
class Chart3DLayer : public QCPLayerable
{
public:
    Chart3DLayer(Chart& chart, QCustomPlot& plot);
    // Leaves room above and right of the plot for the depth.
    void updateMargins();

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    // Screen offset of the back plane for the plot size.
    QPointF depthOffset() const;
    QPointF project(const QPointF& front, double depth) const;
    QVector<QPointF> frontPoints(int slot) const;

    Chart& chart_;
};

} // namespace korvant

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
    void setAxis(QCPAxis* axis, double percent);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    double horizontalPercent_ = 0;
    double verticalPercent_ = 0;
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace korvant {

// A parametric line drawn in insertion order. It draws from its points reduced
// to the pixel grid (consecutive points within half a pixel merge), so long
// phase portraits repaint quickly.
class ChartCurve : public QCPCurve
{
public:
    ChartCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void draw(QCPPainter* painter) override;
};

} // namespace korvant

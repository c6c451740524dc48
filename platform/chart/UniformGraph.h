// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/chart/UniformValues.h"

#include <qcustomplot.h>

namespace korvant {

// A line through points at evenly spaced x (see UniformValues). A redraw
// costs the pixels it covers: where points are denser than pixels, each
// pixel column is drawn from the summary's smallest and largest y.
class UniformGraph : public QCPAbstractPlottable
{
public:
    UniformGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void setValues(UniformValues values);
    const UniformValues& values() const { return values_; }
    // Drops the points and frees what they held.
    void clearValues() { values_ = UniformValues(); }

    // The line in pixels for the current axes, reduced per pixel column where
    // the points are denser than the pixels (then *reduced is set).
    QVector<QPointF> linePixels(bool* reduced = nullptr) const;

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    UniformValues values_;
};

} // namespace korvant

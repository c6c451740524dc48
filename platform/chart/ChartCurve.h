// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/chart/CurvePieces.h"
#include "platform/chart/SharedCurvePoints.h"

#include <qcustomplot.h>

#include <memory>

class QPen;

namespace korvant {

// A parametric line drawn in insertion order, from its own points or from shared ones.
// It draws from its points reduced to the pixel grid (consecutive points within half a
// pixel merge), and a dense figure on a raster device is stepped straight into pixels,
// so long phase portraits repaint quickly.
class ChartCurve : public QCPCurve
{
public:
    ChartCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);
    ~ChartCurve() override;

    // The shared points take the place of the curve's own (which should be empty).
    void setShared(SharedCurvePoints points) { shared_ = std::move(points); }
    const SharedCurvePoints& shared() const { return shared_; }
    void clearShared() { shared_ = SharedCurvePoints(); }
    // Pieces evaluated as drawn take the place of the curve's own points (which should be
    // empty) and of shared ones.
    void setPieces(std::shared_ptr<const CurvePieces> pieces);
    const std::shared_ptr<const CurvePieces>& pieces() const { return pieces_; }
    void clearPieces() { setPieces(nullptr); }

    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

    // Whether a dense curve drawn by this painter with this pen is stepped into pixels
    // rather than stroked: on raster devices, for a plain solid pen.
    static bool rasterises(const QCPPainter& painter, const QPen& pen);

protected:
    void draw(QCPPainter* painter) override;

private:
    template <class Point>
    void drawPoints(QCPPainter* painter, std::size_t count, Point point, bool own,
                    bool aliased = false);
    void drawPieces(QCPPainter* painter);

    struct AppendCache;

    SharedCurvePoints shared_;
    std::shared_ptr<const CurvePieces> pieces_;
    std::unique_ptr<AppendCache> cache_;
};

} // namespace korvant

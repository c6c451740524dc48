// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QCPAbstractPlottable;
class QCPGraph;
class QCPCurve;

namespace korvant {

class Chart;
class ChartCurve;
class CurvePieces;
class UniformGraph;
class UniformSource;
class UniformValues;

// How a series keeps its points: sorted by X (a function of X), or joined in
// the order they arrive (a parametric curve such as a phase portrait).
enum class XOrder
{
    Ascending,
    AsAdded
};

// One line series of a chart, without point marks. Owned by its chart, which
// keeps its series in slot order. Appending a point is O(1) (amortised) and
// asks the chart for one coalesced repaint.
class ChartSeries
{
public:
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;
    ~ChartSeries();

    // Adds the point (x, y); an ascending series keeps itself sorted by x.
    void AddXY(double x, double y);
    // Adds y at x = the number of points already in the series.
    void Add(double y);
    // Adds many points at once (one repaint request).
    void addPoints(const double* xs, const double* ys, int n);
    // Replaces the points by n = values.size() points at x = k / pointsPerUnit with
    // y = values[k] / scale (0 when scale is 0). The series shares the values instead
    // of copying them, and a redraw costs the pixels, not the points. Adding a point
    // afterwards turns them into ordinary points first.
    void setUniform(std::shared_ptr<const std::vector<double>> values, double pointsPerUnit,
                    double scale);
    // The same for values evaluated for the pixels drawn and never stored.
    void setUniformSource(std::shared_ptr<const UniformSource> source, double pointsPerUnit,
                          double scale);
    bool isUniform() const;
    // Replaces the points by (xs[k] / xScale, ys[k] / yScale) for k below the shorter
    // array's length (0 where a scale is 0), joined in that order. An as-added series
    // shares the arrays instead of copying them; adding a point afterwards turns them into
    // ordinary points first. An ascending series takes them as ordinary points.
    void setSharedCurve(std::shared_ptr<const std::vector<double>> xs, double xScale,
                        std::shared_ptr<const std::vector<double>> ys, double yScale);
    // The same for a curve too long to store, evaluated piece by piece as it is drawn; an
    // as-added series only. Its points count as the pieces' samples.
    void setCurvePieces(std::shared_ptr<const CurvePieces> pieces);
    // Removes the points and frees the memory they held.
    void Clear();

    QString Title() const { return title_; }
    void setTitle(const QString& title);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int pixels);

    // Switching the order keeps the points (in their current sequence).
    XOrder xOrder() const { return order_; }
    void setXOrder(XOrder order);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    int count() const;
    // The same as a count of any width: a figure evaluated as drawn may have billions.
    std::size_t size() const;
    // The i-th point in the series' own order (sorted by x when ascending);
    // korvant::IndexError outside 0..count()-1.
    double x(int i) const;
    double y(int i) const;

    // Smallest and largest x and y of the points; false when empty.
    bool bounds(double& minX, double& maxX, double& minY, double& maxY) const;

private:
    friend class Chart;
    friend class Chart3DLayer;
    ChartSeries(Chart& chart, int slot);
    void applyPen();
    // Range of the x (keys) or y values; false when there is none.
    bool range(bool keys, double& low, double& high) const;
    void checkIndex(int i) const;
    void applyVisibility();
    void setUniformValues(UniformValues values);
    // Empties every form the points may take (plain, shared, in pieces, uniform); returns
    // whether they were uniform, for pointsReplaced once the new points are in.
    bool dropPoints();
    void pointsReplaced(bool wasUniform);
    bool hasSharedCurve() const;
    bool hasPieces() const;
    std::pair<double, double> piecePoint(int i) const;
    // Uniform or shared points become ordinary ones of the current order.
    void materialise();
    QCPAbstractPlottable* active() const;
    std::vector<QCPAbstractPlottable*> plottables() const;

    Chart& chart_;
    int slot_;
    QCPGraph* graph_;       // owned by the plot; used while ascending
    ChartCurve* curve_;     // owned by the plot; used while as added
    UniformGraph* uniform_; // owned by the plot; used while it holds points
    XOrder order_ = XOrder::Ascending;
    QString title_;
    QColor color_ = Qt::red;
    int lineWidth_ = 1;
    bool visible_ = true;
};

} // namespace korvant

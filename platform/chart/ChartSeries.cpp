// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartSeries.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartCurve.h"
#include "platform/chart/CurvePieces.h"
#include "platform/chart/UniformGraph.h"
#include "platform/core/Errors.h"

#include <qcustomplot.h>

#include <limits>
#include <stdexcept>

namespace korvant {

// Holds one line of a chart as ordinary points, shared arrays, evaluated pieces or uniform values,
// keeping a single form filled at a time. Ordinary points sit in graph_ while ascending and in
// curve_ while as added; arrays and pieces belong to curve_, uniform values to uniform_. Adding
// points first runs materialise(), which turns any other form into ordinary points, while
// replacing them runs dropPoints(), stores the new form and ends in pointsReplaced(). Reads test
// uniform, then pieces, then shared, then ordinary, and active() picks the plottable to show by
// the same state.
ChartSeries::ChartSeries(Chart& chart, int slot)
    : chart_(chart), slot_(slot), graph_(chart.plot().addGraph()),
      curve_(new ChartCurve(chart.plot().xAxis, chart.plot().yAxis)),
      uniform_(new UniformGraph(chart.plot().xAxis, chart.plot().yAxis))
{
    // Long ordered series are drawn from a per-pixel reduction of their points.
    graph_->setAdaptiveSampling(true);
    graph_->setLineStyle(QCPGraph::lsLine);
    graph_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setLineStyle(QCPCurve::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    for (QCPAbstractPlottable* p :
         {static_cast<QCPAbstractPlottable*>(graph_), static_cast<QCPAbstractPlottable*>(curve_),
          static_cast<QCPAbstractPlottable*>(uniform_)})
        p->setName(title_);
    applyPen();
    applyVisibility();
}

ChartSeries::~ChartSeries() = default;

void ChartSeries::AddXY(double x, double y)
{
    // The ordinary containers are empty while another form holds the points, so appending before
    // this would leave the new point apart from the rest and number it from 0.
    materialise();
    if (order_ == XOrder::Ascending) {
        // Appending in ascending order takes the container's O(1) append path.
        graph_->data()->add(QCPGraphData(x, y));
    } else {
        // The container sorts by t, so t is the point's index: after three points the next gets t
        // = 3. Arrival order then survives repeated or falling x.
        const auto data = curve_->data();
        data->add(QCPCurveData(static_cast<double>(data->size()), x, y));
    }
    chart_.requestAppendReplot(slot_);
}

void ChartSeries::Add(double y)
{
    // The count is read before the append, so an empty series gets x = 0, then 1. With points
    // already at 0 and 10, an ascending series places the new one at 2, between them.
    AddXY(static_cast<double>(count()), y);
}

void ChartSeries::addPoints(const double* xs, const double* ys, int n)
{
    // Leaving before materialise() means an empty batch neither expands shared or uniform values
    // nor asks for a repaint.
    if (n <= 0) {
        return;
    }
    materialise();
    if (order_ == XOrder::Ascending) {
        QVector<QCPGraphData> points(n);
        // Tells the container whether it can skip sorting the batch: xs of 1, 2, 2 keep it true,
        // 1, 3, 2 make it false.
        bool sorted = true;
        for (int i = 0; i < n; ++i) {
            points[i] = QCPGraphData(xs[i], ys[i]);
            sorted = sorted && (i == 0 || xs[i - 1] <= xs[i]);
        }
        graph_->data()->add(points, sorted);
    } else {
        const auto data = curve_->data();
        // Continues the index numbering: after 5 points a batch of three gets t = 5, 6, 7, which
        // is sorted whatever the xs are, hence the true passed below.
        const double t0 = static_cast<double>(data->size());
        QVector<QCPCurveData> points(n);
        for (int i = 0; i < n; ++i) {
            points[i] = QCPCurveData(t0 + i, xs[i], ys[i]);
        }
        data->add(points, true);
    }
    chart_.requestAppendReplot(slot_);
}

void ChartSeries::setUniform(std::shared_ptr<const std::vector<double>> values,
                             double pointsPerUnit, double scale)
{
    setUniformValues(UniformValues(std::move(values), pointsPerUnit, scale));
}

void ChartSeries::setUniformSource(std::shared_ptr<const UniformSource> source,
                                   double pointsPerUnit, double scale)
{
    setUniformValues(UniformValues(std::move(source), pointsPerUnit, scale));
}

void ChartSeries::setUniformValues(UniformValues values)
{
    const bool wasUniform = dropPoints();
    uniform_->setValues(std::move(values));
    pointsReplaced(wasUniform);
}

void ChartSeries::setSharedCurve(std::shared_ptr<const std::vector<double>> xs, double xScale,
                                 std::shared_ptr<const std::vector<double>> ys, double yScale)
{
    // Takes its own hold on both arrays before the old points go, so they stay alive even if this
    // series was already sharing them.
    SharedCurvePoints points(std::move(xs), xScale, std::move(ys), yScale);
    // graph_ needs its points sorted by x, so the scaled values are copied out and addPoints() has
    // them sorted if the xs fall anywhere.
    if (order_ == XOrder::Ascending) {
        Clear();
        const int n = static_cast<int>(points.size());
        std::vector<double> px(points.size()), py(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            px[k] = points.x(k);
            py[k] = points.y(k);
        }
        addPoints(px.data(), py.data(), n);
        return;
    }
    const bool wasUniform = dropPoints();
    curve_->setShared(std::move(points));
    pointsReplaced(wasUniform);
}

void ChartSeries::setCurvePieces(std::shared_ptr<const CurvePieces> pieces)
{
    // Thrown before dropPoints(), so a refused call leaves the existing points in place.
    if (order_ == XOrder::Ascending)
        throw std::logic_error("curve pieces need a series in the order added");
    const bool wasUniform = dropPoints();
    curve_->setPieces(std::move(pieces));
    pointsReplaced(wasUniform);
}

bool ChartSeries::hasPieces() const
{
    return order_ == XOrder::AsAdded && curve_->pieces() != nullptr;
}

bool ChartSeries::hasSharedCurve() const
{
    return order_ == XOrder::AsAdded && !curve_->shared().empty();
}

// Judged by the values held, not by which setter ran last: setting an empty uniform array leaves
// an ordinary empty series.
bool ChartSeries::isUniform() const
{
    return !uniform_->values().empty();
}

std::vector<QCPAbstractPlottable*> ChartSeries::plottables() const
{
    return {graph_, curve_, uniform_};
}

// Uniform values are tested first because they can be held under either order.
QCPAbstractPlottable* ChartSeries::active() const
{
    if (isUniform())
        return uniform_;
    if (order_ == XOrder::Ascending)
        return graph_;
    return curve_;
}

void ChartSeries::materialise()
{
    if (hasPieces()) {
        const std::size_t n = size();
        QVector<QCPCurveData> points(static_cast<qsizetype>(n));
        for (std::size_t k = 0; k < n; ++k)
            points[static_cast<qsizetype>(k)] = QCPCurveData(
                static_cast<double>(k), x(static_cast<int>(k)), y(static_cast<int>(k)));
        // Only now may the pieces go: size(), x() and y() read from them throughout the loop.
        // curve_ was already the active plottable, so visibility and legend stay as they are.
        curve_->clearPieces();
        curve_->data()->set(points, true);
        return;
    }
    if (hasSharedCurve()) {
        const SharedCurvePoints& shared = curve_->shared();
        QVector<QCPCurveData> points(static_cast<qsizetype>(shared.size()));
        for (std::size_t k = 0; k < shared.size(); ++k)
            points[static_cast<qsizetype>(k)] =
                QCPCurveData(static_cast<double>(k), shared.x(k), shared.y(k));
        curve_->data()->set(points, true);
        // shared refers to curve_'s own object, so it is cleared only after the copy.
        curve_->clearShared();
        return;
    }
    if (!isUniform())
        return;
    const UniformValues& u = uniform_->values();
    const int n = static_cast<int>(u.size());
    if (order_ == XOrder::Ascending) {
        QVector<QCPGraphData> points(n);
        for (int i = 0; i < n; ++i)
            points[i] =
                QCPGraphData(u.x(static_cast<std::size_t>(i)), u.y(static_cast<std::size_t>(i)));
        // Passing true skips the sort and relies on x not falling as i grows: at 4 points per unit
        // it runs 0, 0.25, 0.5.
        graph_->data()->set(points, true);
    } else {
        QVector<QCPCurveData> points(n);
        for (int i = 0; i < n; ++i)
            points[i] =
                QCPCurveData(i, u.x(static_cast<std::size_t>(i)), u.y(static_cast<std::size_t>(i)));
        curve_->data()->set(points, true);
    }
    // Clearing makes isUniform() false, which moves active() to graph_ or curve_. It has to follow
    // the last use of u and precede applyVisibility(), or uniform_ would stay the one shown.
    uniform_->clearValues();
    applyVisibility();
    chart_.rebuildLegend();
}

void ChartSeries::Clear()
{
    pointsReplaced(dropPoints());
}

bool ChartSeries::dropPoints()
{
    // Read before anything is emptied, since clearing the values below makes it false.
    const bool wasUniform = isUniform();
    // New containers: clearing the old ones would keep their capacity.
    graph_->setData(QSharedPointer<QCPGraphDataContainer>::create());
    curve_->setData(QSharedPointer<QCPCurveDataContainer>::create());
    curve_->clearShared();
    curve_->clearPieces();
    uniform_->clearValues();
    return wasUniform;
}

// Call it once the new form is stored, because it compares the earlier state with isUniform() now.
// Uniform replaced by uniform skips the legend rebuild; a change either way does not.
void ChartSeries::pointsReplaced(bool wasUniform)
{
    // The uniform line and the others are different plottables, each with its legend item.
    if (wasUniform != isUniform()) {
        applyVisibility();
        chart_.rebuildLegend();
    }
    chart_.requestReplot();
}

void ChartSeries::setTitle(const QString& title)
{
    title_ = title;
    chart_.elideLegendTitles(); // the legend shows it, cut to its room
    chart_.requestReplot();
}

void ChartSeries::setColor(const QColor& color)
{
    color_ = color;
    applyPen();
    chart_.requestReplot();
}

void ChartSeries::setLineWidth(int pixels)
{
    // Zero and negative widths become 1.
    lineWidth_ = std::max(1, pixels);
    applyPen();
    chart_.requestReplot();
}

void ChartSeries::setXOrder(XOrder order)
{
    if (order == order_) {
        return;
    }
    // Runs under the old order_, so the points land in the container that the matching branch
    // below reads.
    materialise();
    if (order == XOrder::AsAdded) {
        QVector<QCPCurveData> points;
        points.reserve(graph_->data()->size());
        // Numbers the points in x order, so arrival order is not restored: 3, 1, 2 made ascending
        // and switched back stays 1, 2, 3.
        double t = 0;
        for (const auto& p : *graph_->data()) {
            points.append(QCPCurveData(t++, p.key, p.value));
        }
        curve_->data()->set(points, true);
        graph_->data()->clear();
    } else {
        QVector<QCPGraphData> points;
        points.reserve(curve_->data()->size());
        for (const auto& p : *curve_->data()) {
            points.append(QCPGraphData(p.key, p.value));
        }
        // Points kept as added may have x in any order, so the container has to sort them.
        graph_->data()->set(points, false);
        curve_->data()->clear();
    }
    // Set before applyVisibility(), whose active() chooses by it.
    order_ = order;
    applyVisibility();
    chart_.rebuildLegend();
    chart_.requestReplot();
}

void ChartSeries::setVisible(bool visible)
{
    visible_ = visible;
    applyVisibility();
    chart_.requestReplot();
}

// Three pieces of 8 samples count as 24 points, and a negative sample count as 0. This and count()
// call each other, but for different forms, so they never loop.
std::size_t ChartSeries::size() const
{
    if (isUniform())
        return uniform_->values().size();
    if (hasPieces()) {
        const CurvePieces& p = *curve_->pieces();
        return p.pieces() * static_cast<std::size_t>(std::max(p.samplesPerPiece(), 0));
    }
    return static_cast<std::size_t>(count());
}

int ChartSeries::count() const
{
    // Values evaluated as drawn may be more than an int counts.
    if (isUniform() || hasPieces())
        return static_cast<int>(std::min<std::size_t>(size(), std::numeric_limits<int>::max()));
    if (hasSharedCurve())
        return static_cast<int>(curve_->shared().size());
    return order_ == XOrder::Ascending ? graph_->data()->size() : curve_->data()->size();
}

// With 4 samples per piece, i = 3 is sample 4 of piece 0 and i = 6 is sample 3 of piece 1. The
// index must have passed checkIndex(), which also rules out a division by zero, as a series
// without samples has no valid index.
std::pair<double, double> ChartSeries::piecePoint(int i) const
{
    const CurvePieces& p = *curve_->pieces();
    const auto k = static_cast<std::size_t>(i);
    const auto samples = static_cast<std::size_t>(p.samplesPerPiece());
    std::pair<double, double> point;
    p.sample(k / samples, static_cast<int>(k % samples) + 1, point.first, point.second);
    return point;
}

void ChartSeries::checkIndex(int i) const
{
    if (i < 0 || i >= count()) {
        throw IndexError(i);
    }
}

double ChartSeries::x(int i) const
{
    checkIndex(i);
    if (isUniform())
        return uniform_->values().x(static_cast<std::size_t>(i));
    if (hasPieces())
        return piecePoint(i).first;
    if (hasSharedCurve())
        return curve_->shared().x(static_cast<std::size_t>(i));
    return order_ == XOrder::Ascending ? graph_->data()->at(i)->key : curve_->data()->at(i)->key;
}

double ChartSeries::y(int i) const
{
    checkIndex(i);
    if (isUniform())
        return uniform_->values().y(static_cast<std::size_t>(i));
    if (hasPieces())
        return piecePoint(i).second;
    if (hasSharedCurve())
        return curve_->shared().y(static_cast<std::size_t>(i));
    return order_ == XOrder::Ascending ? graph_->data()->at(i)->value
                                       : curve_->data()->at(i)->value;
}

bool ChartSeries::bounds(double& minX, double& maxX, double& minY, double& maxY) const
{
    // When there is no x range the y range is not looked up, so minY and maxY keep what the caller
    // had in them.
    return range(true, minX, maxX) && range(false, minY, maxY);
}

// An empty series leaves low and high untouched, but a plottable that finds no range still has
// them overwritten, so go by the result alone.
bool ChartSeries::range(bool keys, double& low, double& high) const
{
    if (count() == 0) {
        return false;
    }
    bool found = false;
    const QCPAbstractPlottable* shown = active();
    const QCPRange r = keys ? shown->getKeyRange(found) : shown->getValueRange(found);
    low = r.lower;
    high = r.upper;
    return found;
}

// All three plottables get the pen, so a change of form or order needs no restyling.
void ChartSeries::applyPen()
{
    const QPen pen(color_, lineWidth_);
    graph_->setPen(pen);
    curve_->setPen(pen);
    uniform_->setPen(pen);
}

// Shows at most one of the three plottables. Run it again after any change to order_, visible_,
// the chart's view or whether the series is uniform.
void ChartSeries::applyVisibility()
{
    // In the 3-D view the chart draws the ribbons itself.
    const bool flat = visible_ && !chart_.isView3D();
    QCPAbstractPlottable* shown = active();
    for (QCPAbstractPlottable* p :
         {static_cast<QCPAbstractPlottable*>(graph_), static_cast<QCPAbstractPlottable*>(curve_),
          static_cast<QCPAbstractPlottable*>(uniform_)})
        p->setVisible(flat && p == shown);
}

} // namespace korvant

#include "platform/chart/ChartSeries.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartCurve.h"
#include "platform/core/Errors.h"

#include <qcustomplot.h>

namespace korvant {

ChartSeries::ChartSeries(Chart& chart, int slot)
    : chart_(chart), slot_(slot), graph_(chart.plot().addGraph()),
      curve_(new ChartCurve(chart.plot().xAxis, chart.plot().yAxis))
{
    // Long ordered series are drawn from a per-pixel reduction of their points.
    graph_->setAdaptiveSampling(true);
    graph_->setLineStyle(QCPGraph::lsLine);
    graph_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setLineStyle(QCPCurve::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    graph_->setName(title_);
    curve_->setName(title_);
    applyPen();
    applyVisibility();
}

ChartSeries::~ChartSeries() = default;

void ChartSeries::AddXY(double x, double y)
{
    if (order_ == XOrder::Ascending) {
        // Appending in ascending order takes the container's O(1) append path.
        graph_->data()->add(QCPGraphData(x, y));
    } else {
        const auto data = curve_->data();
        data->add(QCPCurveData(static_cast<double>(data->size()), x, y));
    }
    chart_.requestReplot();
}

void ChartSeries::Add(double y)
{
    AddXY(static_cast<double>(count()), y);
}

void ChartSeries::addPoints(const double* xs, const double* ys, int n)
{
    if (n <= 0) {
        return;
    }
    if (order_ == XOrder::Ascending) {
        QVector<QCPGraphData> points(n);
        bool sorted = true;
        for (int i = 0; i < n; ++i) {
            points[i] = QCPGraphData(xs[i], ys[i]);
            sorted = sorted && (i == 0 || xs[i - 1] <= xs[i]);
        }
        graph_->data()->add(points, sorted);
    } else {
        const auto data = curve_->data();
        const double t0 = static_cast<double>(data->size());
        QVector<QCPCurveData> points(n);
        for (int i = 0; i < n; ++i) {
            points[i] = QCPCurveData(t0 + i, xs[i], ys[i]);
        }
        data->add(points, true);
    }
    chart_.requestReplot();
}

void ChartSeries::Clear()
{
    graph_->data()->clear();
    curve_->data()->clear();
    chart_.requestReplot();
}

void ChartSeries::setTitle(const QString& title)
{
    title_ = title;
    graph_->setName(title);
    curve_->setName(title);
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
    lineWidth_ = std::max(1, pixels);
    applyPen();
    chart_.requestReplot();
}

void ChartSeries::setXOrder(XOrder order)
{
    if (order == order_) {
        return;
    }
    if (order == XOrder::AsAdded) {
        QVector<QCPCurveData> points;
        points.reserve(graph_->data()->size());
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
        graph_->data()->set(points, false);
        curve_->data()->clear();
    }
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

int ChartSeries::count() const
{
    return order_ == XOrder::Ascending ? graph_->data()->size() : curve_->data()->size();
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
    return order_ == XOrder::Ascending ? graph_->data()->at(i)->key : curve_->data()->at(i)->key;
}

double ChartSeries::y(int i) const
{
    checkIndex(i);
    return order_ == XOrder::Ascending ? graph_->data()->at(i)->value
                                       : curve_->data()->at(i)->value;
}

bool ChartSeries::bounds(double& minX, double& maxX, double& minY, double& maxY) const
{
    return range(true, minX, maxX) && range(false, minY, maxY);
}

bool ChartSeries::range(bool keys, double& low, double& high) const
{
    if (count() == 0) {
        return false;
    }
    bool found = false;
    const QCPAbstractPlottable* active = order_ == XOrder::Ascending
                                             ? static_cast<const QCPAbstractPlottable*>(graph_)
                                             : static_cast<const QCPAbstractPlottable*>(curve_);
    const QCPRange r = keys ? active->getKeyRange(found) : active->getValueRange(found);
    low = r.lower;
    high = r.upper;
    return found;
}

void ChartSeries::applyPen()
{
    const QPen pen(color_, lineWidth_);
    graph_->setPen(pen);
    curve_->setPen(pen);
}

void ChartSeries::applyVisibility()
{
    // In the 3-D view the chart draws the ribbons itself.
    const bool flat = visible_ && !chart_.isView3D();
    graph_->setVisible(flat && order_ == XOrder::Ascending);
    curve_->setVisible(flat && order_ == XOrder::AsAdded);
}

} // namespace korvant

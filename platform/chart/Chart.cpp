// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart.h"

#include "platform/chart/Chart3D.h"
#include "platform/chart/ChartMiddleAxes.h"
#include "platform/core/Errors.h"

#include <QMenu>
#include <QRubberBand>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace korvant {

namespace {

// One frame at 60 Hz: points added faster than this share one repaint.
constexpr int ReplotIntervalMs = 16;

// Only the plot's primary axes are used; anything but Left maps to the bottom axis.
QCPAxis* qcpAxis(QCustomPlot& plot, ChartAxis axis)
{
    return axis == ChartAxis::Left ? plot.yAxis : plot.xAxis;
}

// One pixel wide is enough because the colour varies only from top to bottom;
// setBackgroundGradient() has the plot stretch it to the full size.
QPixmap gradientPixmap(const QColor& top, const QColor& bottom)
{
    QPixmap pixmap(1, 256);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 256);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

} // namespace

Chart::Chart(QWidget* parent)
    : QWidget(parent), plot_(new QCustomPlot(this)), replotTimer_(new QTimer(this)),
      zoomTimer_(new QTimer(this)), rubberBand_(new QRubberBand(QRubberBand::Rectangle, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    // The chart handles the mouse itself (zoom, scroll, popup menu).
    plot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    plot_->setInteractions({});
    plot_->setPlottingHints(QCP::phCacheLabels | QCP::phFastPolylines);
    plot_->setNoAntialiasingOnDrag(true);

    // Single shot: the timer stays idle until the next request starts it, so an unchanged chart
    // costs no repaints.
    replotTimer_->setSingleShot(true);
    replotTimer_->setInterval(ReplotIntervalMs);
    connect(replotTimer_, &QTimer::timeout, this, &Chart::doReplot);
    // Repeats every 5 ms once started, one stepZoom() per tick.
    zoomTimer_->setInterval(5);
    connect(zoomTimer_, &QTimer::timeout, this, &Chart::stepZoom);

    setBackgroundGradient(QColor(234, 242, 252), QColor(153, 191, 237));
    // Without its own fill, the axis rectangle lets the gradient behind the whole plot show
    // through.
    plot_->axisRect()->setBackground(Qt::NoBrush);

    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        QPen gridPen(QColor(128, 128, 128), 0, Qt::DashLine);
        axis->grid()->setPen(gridPen);
        axis->grid()->setSubGridVisible(false);
        axis->grid()->setZeroLinePen(gridPen);
    }
    plot_->xAxis2->setVisible(false);
    plot_->yAxis2->setVisible(false);

    setUpLegend();

    // A series being added to point by point is drawn on a layer of its own,
    // so a new point repaints that layer only.
    plot_->addLayer(QStringLiteral("growing"), plot_->layer(QStringLiteral("main")),
                    QCustomPlot::limAbove);
    // A buffered layer has its own paint buffer, which is what lets doReplot() redraw it without
    // touching the other layers.
    growingLayer_ = plot_->layer(QStringLiteral("growing"));
    growingLayer_->setMode(QCPLayer::lmBuffered);

    // Both layers must exist before applyAxis() below, which passes every axis on to middleAxes_.
    layer3D_ = new Chart3DLayer(*this, *plot_);
    middleAxes_ = new ChartMiddleAxesLayer(*plot_);

    applyAxis(ChartAxis::Left);
    applyAxis(ChartAxis::Bottom);
    applyDesignedRanges();
}

// series_ is destroyed before the QWidget base deletes its children, so each series goes while the
// plot still exists.
Chart::~Chart() = default;

// The slot is the series' index in series_. Each series is a separate heap object, so returned
// references stay valid when the vector grows.
ChartSeries& Chart::addSeries(const QColor& color, const QString& title)
{
    series_.push_back(
        std::unique_ptr<ChartSeries>(new ChartSeries(*this, static_cast<int>(series_.size()))));
    ChartSeries& added = *series_.back();
    added.setColor(color);
    added.setTitle(title);
    rebuildLegend();
    return added;
}

// The const_cast only removes the const added by std::as_const; the bounds check lives in the
// const overload.
ChartSeries& Chart::series(int slot)
{
    return const_cast<ChartSeries&>(std::as_const(*this).series(slot));
}

const ChartSeries& Chart::series(int slot) const
{
    if (slot < 0 || slot >= seriesCount()) {
        throw IndexError(slot);
    }
    return *series_[static_cast<size_t>(slot)];
}

// The ends are stored as given, without an order check; applyDesignedRanges() widens them when
// they are equal or crossed, so 5 and 5 shows 4 to 6.
void Chart::setAxisRange(ChartAxis axis, double minimum, double maximum)
{
    AxisState& s = state(axis);
    s.minimum = minimum;
    s.maximum = maximum;
    s.autoMinimum = false;
    s.autoMaximum = false;
    axisSettingsChanged();
}

void Chart::setAxisMaximum(ChartAxis axis, double maximum)
{
    state(axis).maximum = maximum;
    state(axis).autoMaximum = false;
    axisSettingsChanged();
}

// Stored ends are kept while automatic: they apply again when this is turned off, and stand in
// while there is no data.
void Chart::setAxisAutomatic(ChartAxis axis, bool automatic)
{
    state(axis).autoMinimum = automatic;
    state(axis).autoMaximum = automatic;
    axisSettingsChanged();
}

void Chart::setAxisAutomaticMinimum(ChartAxis axis, bool automatic)
{
    state(axis).autoMinimum = automatic;
    axisSettingsChanged();
}

double Chart::axisMinimum(ChartAxis axis) const
{
    return qcpAxis(*plot_, axis)->range().lower;
}

double Chart::axisMaximum(ChartAxis axis) const
{
    return qcpAxis(*plot_, axis)->range().upper;
}

void Chart::setAxisVisible(ChartAxis axis, bool visible)
{
    state(axis).visible = visible;
    applyAxis(axis);
}

bool Chart::isAxisVisible(ChartAxis axis) const
{
    return state(axis).visible;
}

void Chart::setAxisLabelsVisible(ChartAxis axis, bool visible)
{
    state(axis).labels = visible;
    applyAxis(axis);
}

bool Chart::axisLabelsVisible(ChartAxis axis) const
{
    return state(axis).labels;
}

void Chart::setAxisPositionPercent(ChartAxis axis, double percent)
{
    state(axis).positionPercent = percent;
    applyAxis(axis);
}

void Chart::setAxisGridVisible(ChartAxis axis, bool visible)
{
    state(axis).grid = visible;
    applyAxis(axis);
}

// While zoomed, new settings are only stored. doReplot() makes the same check, so they take effect
// once zoomed_ is false again.
void Chart::axisSettingsChanged()
{
    // The designed ranges show at once, so they can be read back before a repaint.
    if (!zoomed_) {
        applyDesignedRanges();
    }
    requestReplot();
}

void Chart::applyAxis(ChartAxis axis)
{
    const AxisState& s = state(axis);
    QCPAxis* a = qcpAxis(*plot_, axis);
    // An axis drawn inside the plot is painted by the middle-axes layer; the
    // edge axis then keeps only its labels and grid.
    const bool atEdge = s.positionPercent <= 0;
    a->setVisible(s.visible);
    a->setTickLabels(s.labels);
    // For an inner axis, only the base line and tick marks lose their pen. At 50 percent, for
    // example, the labels stay at the edge while the line is left to middleAxes_.
    const QPen line = atEdge ? QPen(Qt::black, 0) : QPen(Qt::NoPen);
    a->setBasePen(line);
    a->setTickPen(line);
    a->setSubTickPen(line);
    a->grid()->setVisible(s.visible && s.grid);
    // The position is 0 both at the edge and when hidden; visibility goes separately so that the
    // layer can tell the two apart.
    middleAxes_->setAxis(a, s.visible && !atEdge ? s.positionPercent : 0, s.visible);
    requestReplot();
}

void Chart::setAxisNames(const QString& horizontal, const QString& vertical)
{
    middleAxes_->setNames(horizontal, vertical);
    requestReplot();
}

QString Chart::shownAxisName(ChartAxis axis) const
{
    return middleAxes_->shownName(axis == ChartAxis::Bottom ? Qt::Horizontal : Qt::Vertical);
}

QRect Chart::axisNameRect(ChartAxis axis) const
{
    return middleAxes_->nameRect(axis == ChartAxis::Bottom ? Qt::Horizontal : Qt::Vertical)
        .translated(plot_->pos());
}

// Works in two passes, index 0 for bottom and 1 for left: first the data extent over the visible
// series, then an automatic or fixed value for each end. Changes only the shown ranges, never the
// stored settings.
void Chart::applyDesignedRanges()
{
    // The extents start inverted so that the first series replaces both. lowest() is needed
    // because min() is the smallest positive double, which would hide all-negative data.
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    bool found[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const AxisState& s = i == 0 ? bottom_ : left_;
        if (!s.autoMinimum && !s.autoMaximum) {
            continue; // fixed scales need no pass over the data
        }
        for (const auto& series : series_) {
            double low = 0;
            double high = 0;
            if (series->isVisible() && series->range(i == 0, low, high)) {
                found[i] = true;
                lo[i] = std::min(lo[i], low);
                hi[i] = std::max(hi[i], high);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const ChartAxis axis = i == 0 ? ChartAxis::Bottom : ChartAxis::Left;
        const AxisState& s = state(axis);
        // With no data, an automatic end falls back to its stored value, so an untouched empty
        // chart shows 0 to 10.
        double minimum = s.autoMinimum && found[i] ? lo[i] : s.minimum;
        double maximum = s.autoMaximum && found[i] ? hi[i] : s.maximum;
        if (!(minimum < maximum)) {
            // A single value or crossed ends: centre what there is.
            const double centre = s.autoMinimum ? maximum : minimum;
            minimum = centre - 1;
            maximum = centre + 1;
        }
        qcpAxis(*plot_, axis)->setRange(minimum, maximum);
    }
}

void Chart::setBackgroundGradient(const QColor& top, const QColor& bottom)
{
    plot_->setBackground(gradientPixmap(top, bottom), true, Qt::IgnoreAspectRatio);
    requestReplot();
}

void Chart::setView3D(bool on)
{
    // Must be set before the calls below, since updateMargins() reads it back through isView3D()
    // to decide on room for the depth.
    view3D_ = on;
    for (const auto& s : series_) {
        s->applyVisibility();
    }
    layer3D_->updateMargins();
    requestReplot();
}

// Marks everything as changed, so the next doReplot() cannot take the append-only path.
void Chart::requestReplot()
{
    fullReplot_ = true;
    // A running timer is not restarted; otherwise a steady stream of requests would keep
    // postponing the repaint.
    if (!replotTimer_->isActive()) {
        replotTimer_->start();
    }
}

// Leaves fullReplot_ alone when the slot is unchanged, so a full repaint already asked for is
// still carried out.
void Chart::requestAppendReplot(int slot)
{
    // Changing the growing series moves plottables between layers, so the cached picture of the
    // rest is out of date and everything must be drawn once.
    if (slot != growingSlot_) {
        moveToGrowingLayer(slot);
        fullReplot_ = true;
    }
    if (!replotTimer_->isActive()) {
        replotTimer_->start();
    }
}

// The growing layer lies above main, so the series in this slot is drawn over all others until
// another slot takes its place.
void Chart::moveToGrowingLayer(int slot)
{
    // Back to the main layer in slot order, so later slots stay drawn above earlier ones.
    QCPLayer* main = plot_->layer(QStringLiteral("main"));
    for (const auto& s : series_) {
        for (QCPAbstractPlottable* p : s->plottables()) {
            p->setLayer(s->slot_ == slot ? growingLayer_ : main);
        }
    }
    growingSlot_ = slot;
}

// Stopping the timer drops a pending repaint that this one already covers.
void Chart::replotNow()
{
    replotTimer_->stop();
    doReplot();
}

// Sole place where the plot is redrawn, either whole or just the growing layer. Margins and ranges
// are updated first because the choice depends on the resulting view.
void Chart::doReplot()
{
    layer3D_->updateMargins();
    if (!zoomed_) {
        applyDesignedRanges();
    }
    // Packs both axis ranges into one rectangle, x across and y down, so a single comparison
    // detects any zoom, scroll or automatic rescale.
    const QRectF view(QPointF(plot_->xAxis->range().lower, plot_->yAxis->range().lower),
                      QPointF(plot_->xAxis->range().upper, plot_->yAxis->range().upper));
    const QRect rect = plot_->axisRect()->rect();
    // With x fixed at 0 to 100 and y fixed, a new point redraws one layer; if an automatic maximum
    // moves from 50 to 51, view differs and all is redrawn. The 3-D view needs a full repaint
    // because its ribbons are drawn on the main layer.
    if (!fullReplot_ && !view3D_ && view == drawnView_ && rect == drawnRect_) {
        growingLayer_->replot(); // the rest of the picture is as it was
        return;
    }
    fullReplot_ = false;
    drawnView_ = view;
    drawnRect_ = rect;
    // Draws into the plot's buffers right away but leaves the refresh on screen to the event loop.
    plot_->replot(QCustomPlot::rpQueuedRefresh);
}

// Legend titles are cut to a share of the chart's width, so they are fitted again before the
// repaint.
void Chart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elideLegendTitles();
    requestReplot();
}

QRect Chart::dataRect() const
{
    // The axis rectangle is in the plot's coordinates; adding the plot's position gives the
    // chart's own, in which its mouse events arrive.
    return plot_->axisRect()->rect().translated(plot_->pos());
}

} // namespace korvant

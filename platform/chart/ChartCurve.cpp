// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartCurve.h"

#include "platform/chart/LineRaster.h"

#include "platform/core/Parallel.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvant {

namespace {

// Far beyond any screen, still safe for the rasteriser after a deep zoom.
constexpr double PixelLimit = 1e5;
// Past this many points the figure is a dense web whose look smoothing does not change:
// antialiased it takes about three times as long to draw, and on a raster device (past
// this many in view) it is stepped into pixels at a fraction of a stroker's cost.
constexpr qsizetype DensePoints = 100000;
// Points of a dense figure each thread reduces and draws at the least.
constexpr std::size_t DenseSegmentsPerThread = 100000;
// Larger overlays than this (device pixels a side) are left to the painter.
constexpr int LargestOverlay = 16384;

// Where a dense figure's overlay lies: the clip rectangle in device pixels, with the map
// from the painter's coordinates onto it.
struct OverlayPlace
{
    QTransform toDevice;
    QRect area;
    double width; // of the line, device pixels
};

// Lines the raster steps alike: a plain solid pen, and a painter scaled alike both ways
// and moved, nothing else.
bool steppable(const QCPPainter& painter, const QPen& pen)
{
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0;
}

// A vector device (a picture file, a printer) takes a dense figure as an image of its
// pixels at the device's size, as the screen shows it: stroked, a phase portrait of a
// million points made files of tens of megabytes that viewers refuse.
bool pixelsOnVectorDevice(const QCPPainter& painter, const QPen& pen)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() != QPaintEngine::Raster && steppable(painter, pen);
}

// Nothing when the painter's device, pen or transform do not allow an overlay.
std::optional<OverlayPlace> overlayPlace(const QCPPainter& painter, const QPen& pen)
{
    if (!(ChartCurve::rasterises(painter, pen) || pixelsOnVectorDevice(painter, pen)) ||
        !painter.hasClipping())
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    const QRect area = t.mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (area.isEmpty() || area.width() > LargestOverlay || area.height() > LargestOverlay)
        return std::nullopt;
    const double width = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * t.m11(), 1.0);
    return OverlayPlace{t, area, width};
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The dense figure's pixels, drawn on an overlay of the clip rectangle and laid over the
// device in one blit, so the painter's clip, opacity and composition still apply.
class DenseOverlay
{
public:
    DenseOverlay(const OverlayPlace& place, const QColor& colour)
        : image_(blankImage(place.area.size())), scale_(place.toDevice.m11()),
          dx_(place.toDevice.dx() - place.area.left()), dy_(place.toDevice.dy() - place.area.top()),
          // The overlay's pixels are the device's: at the device's own ratio they land one
          // on one.
          target_(place.toDevice.inverted().map(QPointF(place.area.topLeft()))),
          raster_(image_, colour, place.width)
    {
        image_.setDevicePixelRatio(scale_);
    }
    DenseOverlay(const DenseOverlay&) = delete;
    DenseOverlay& operator=(const DenseOverlay&) = delete;

    // One run of the line along the points; runs may be drawn on several threads at once.
    class Stroke
    {
    public:
        explicit Stroke(DenseOverlay& overlay) : overlay_(overlay) {}
        // The line on to p, or a new stretch from p.
        void to(QPointF p)
        {
            const QPointF next = overlay_.device(p);
            if (open_)
                overlay_.raster_.segment(last_, next);
            else
                overlay_.raster_.dot(next); // a lone point, or the start's cap
            open_ = true;
            last_ = next;
        }
        // Ends a stretch of the line.
        void end()
        {
            if (open_)
                overlay_.raster_.dot(last_);
            open_ = false;
        }

    private:
        DenseOverlay& overlay_;
        QPointF last_;
        bool open_ = false;
    };

    void paint(QPainter& painter)
    {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target_, image_);
        painter.restore();
    }

private:
    QPointF device(QPointF p) const { return {p.x() * scale_ + dx_, p.y() * scale_ + dy_}; }

    QImage image_;
    double scale_;
    double dx_;
    double dy_;
    QPointF target_;
    LineRaster raster_;
};

// Collects the reduced line in stretches between gaps and draws it through the painter;
// once it is dense and the device allows, what it holds goes onto an overlay, on which
// the caller draws the rest.
class CurveOutput
{
public:
    CurveOutput(QCPPainter& painter, const QPen& pen, std::size_t count)
        : painter_(painter), pen_(pen),
          view_(painter.hasClipping() ? painter.clipBoundingRect() : QRectF())
    {
        line_.reserve(static_cast<qsizetype>(std::min<std::size_t>(count, DensePoints + 1)));
    }

    void add(QPointF p)
    {
        line_.append(p);
        // Dense where it is seen: a figure mostly beyond the plot keeps the painter.
        if (view_.contains(p) && ++inView_ > DensePoints && !triedOverlay_)
            goDense();
    }
    void endStretch()
    {
        if (line_.size() > (ends_.empty() ? 0 : ends_.back()))
            ends_.push_back(line_.size());
    }
    // The overlay the rest of the line is to be drawn on; null while there is none.
    DenseOverlay* overlay() { return overlay_.get(); }
    // The overlay after finish(), for the next repaint to draw on.
    std::unique_ptr<DenseOverlay> takeOverlay() { return std::move(overlay_); }

    void finish()
    {
        if (overlay_) {
            overlay_->paint(painter_);
            return;
        }
        endStretch();
        if (line_.size() > DensePoints)
            painter_.setAntialiasing(false);
        painter_.setPen(pen_);
        painter_.setBrush(Qt::NoBrush);
        qsizetype begin = 0;
        for (const qsizetype end : ends_) {
            if (end - begin == 1) {
                // A single point still shows as a dot.
                const QPointF dot[2] = {line_[begin], line_[begin]};
                painter_.drawPolyline(dot, 2);
            } else {
                painter_.drawPolyline(line_.constData() + begin, static_cast<int>(end - begin));
            }
            begin = end;
        }
    }

private:
    void goDense()
    {
        triedOverlay_ = true;
        // Unsmoothed, as the painter would draw it: this also drops the half-pixel shift
        // the chart's painter keeps while smoothing.
        painter_.setAntialiasing(false);
        const std::optional<OverlayPlace> place = overlayPlace(painter_, pen_);
        if (!place)
            return;
        overlay_ = std::make_unique<DenseOverlay>(*place, pen_.color());
        // Every stretch collected so far, the last one too: the caller takes the line up
        // again from its last point.
        endStretch();
        DenseOverlay::Stroke stroke(*overlay_);
        qsizetype begin = 0;
        for (const qsizetype end : ends_) {
            for (qsizetype k = begin; k < end; ++k)
                stroke.to(line_[k]);
            stroke.end();
            begin = end;
        }
        line_ = QVector<QPointF>();
        ends_.clear();
    }

    QCPPainter& painter_;
    QPen pen_;
    QRectF view_;          // the clip rectangle, empty without a clip
    qsizetype inView_ = 0; // points collected inside it
    QVector<QPointF> line_;
    std::vector<qsizetype> ends_; // where each finished stretch of line_ ends
    std::unique_ptr<DenseOverlay> overlay_;
    bool triedOverlay_ = false;
};

// Where the points map to: a full repaint's overlay holds for the next one only as long
// as this stays the same.
struct CurvePlace
{
    QTransform toDevice;
    QRect area;
    QRectF clip;
    QPen pen;
    double x0, xScale, y0, yScale;

    bool operator==(const CurvePlace&) const = default;
};

} // namespace

// A dense figure's overlay kept from the last repaint, with what it shows: while points are
// only appended and the view stays, a repaint adds the new points' lines to it, so a
// growing figure repaints at the cost of its new points.
struct ChartCurve::AppendCache
{
    std::unique_ptr<DenseOverlay> overlay;
    CurvePlace place;
    const void* container = nullptr;
    std::size_t count = 0; // the points drawn on it
    QCPCurveData first;
    QCPCurveData last;
};

ChartCurve::ChartCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPCurve(keyAxis, valueAxis) {}

ChartCurve::~ChartCurve() = default;

bool ChartCurve::rasterises(const QCPPainter& painter, const QPen& pen)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) && steppable(painter, pen);
}

QCPRange ChartCurve::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    if (shared_.empty())
        return QCPCurve::getKeyRange(foundRange, inSignDomain);
    double low = 0;
    double high = 0;
    foundRange = shared_.range(true, low, high, inSignDomain == QCP::sdPositive,
                               inSignDomain == QCP::sdNegative);
    return foundRange ? QCPRange(low, high) : QCPRange();
}

QCPRange ChartCurve::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                   const QCPRange& inKeyRange) const
{
    if (shared_.empty())
        return QCPCurve::getValueRange(foundRange, inSignDomain, inKeyRange);
    double low = 0;
    double high = 0;
    if (inKeyRange == QCPRange()) {
        foundRange = shared_.range(false, low, high, inSignDomain == QCP::sdPositive,
                                   inSignDomain == QCP::sdNegative);
        return foundRange ? QCPRange(low, high) : QCPRange();
    }
    // Only the points whose key lies in the range.
    foundRange = false;
    for (std::size_t k = 0; k < shared_.size(); ++k) {
        const double key = shared_.x(k);
        const double value = shared_.y(k);
        if (!inKeyRange.contains(key) || std::isnan(value) ||
            (inSignDomain == QCP::sdPositive && !(value > 0)) ||
            (inSignDomain == QCP::sdNegative && !(value < 0)))
            continue;
        low = foundRange ? std::min(low, value) : value;
        high = foundRange ? std::max(high, value) : value;
        foundRange = true;
    }
    return foundRange ? QCPRange(low, high) : QCPRange();
}

void ChartCurve::draw(QCPPainter* painter)
{
    if (mPen.style() == Qt::NoPen) {
        cache_.reset();
        return;
    }
    if (!shared_.empty()) {
        cache_.reset();
        drawPoints(painter, shared_.size(),
                   [this](std::size_t k) { return std::pair(shared_.x(k), shared_.y(k)); });
    } else if (!mDataContainer->isEmpty()) {
        const auto begin = mDataContainer->constBegin();
        drawPoints(painter, static_cast<std::size_t>(mDataContainer->size()),
                   [begin](std::size_t k) {
                       const auto it = begin + static_cast<qsizetype>(k);
                       return std::pair(it->key, it->value);
                   });
    }
}

template <class Point>
void ChartCurve::drawPoints(QCPPainter* painter, std::size_t count, Point point)
{
    QCPAxis* x = keyAxis();
    QCPAxis* y = valueAxis();
    applyDefaultAntialiasingHint(painter);
    // Linear axes map a coordinate by one multiply and add, taken from two points of the
    // axis' own mapping, instead of a call per coordinate.
    const bool linear = x->scaleType() == QCPAxis::stLinear && y->scaleType() == QCPAxis::stLinear;
    const double x0 = x->coordToPixel(0);
    const double xScale = x->coordToPixel(1) - x0;
    const double y0 = y->coordToPixel(0);
    const double yScale = y->coordToPixel(1) - y0;
    // Own points only appended since the last repaint to the same place: their lines go on
    // the overlay it left.
    const bool own = shared_.empty();
    std::optional<CurvePlace> place;
    if (own && linear && ChartCurve::rasterises(*painter, mPen) && painter->hasClipping()) {
        if (const std::optional<OverlayPlace> overlay = overlayPlace(*painter, mPen))
            place = CurvePlace{overlay->toDevice,
                               overlay->area,
                               painter->clipBoundingRect(),
                               mPen,
                               x0,
                               xScale,
                               y0,
                               yScale};
    }
    const auto pointAt = [this](std::size_t k) {
        return *(mDataContainer->constBegin() + static_cast<qsizetype>(k));
    };
    const auto samePoint = [](const QCPCurveData& a, const QCPCurveData& b) {
        return a.t == b.t && a.key == b.key && a.value == b.value;
    };
    std::size_t drawnBefore = 0;
    std::unique_ptr<AppendCache> cache = std::move(cache_);
    if (cache && place && cache->place == *place && cache->container == mDataContainer.data() &&
        cache->count >= 1 && cache->count <= count && samePoint(pointAt(0), cache->first) &&
        samePoint(pointAt(cache->count - 1), cache->last))
        drawnBefore = cache->count;
    else
        cache.reset();
    auto pixel = [&](double key, double value) {
        const double px = linear ? x0 + key * xScale : x->coordToPixel(key);
        const double py = linear ? y0 + value * yScale : y->coordToPixel(value);
        return QPointF(std::clamp(px, -PixelLimit, PixelLimit),
                       std::clamp(py, -PixelLimit, PixelLimit));
    };
    // The points first..end-1 reduced to the pixel grid (a point within half a pixel of
    // the last one drawn is passed over, unless it ends a stretch), into the sink: add a
    // point, end a stretch. With a start point the line goes on from it.
    auto reduce = [&](std::size_t first, std::size_t end, const QPointF* start, auto&& add,
                      auto&& endStretch) {
        QPointF last;
        bool started = start != nullptr; // the current stretch has a point
        if (start)
            last = *start;
        QPointF skipped;
        bool haveSkipped = false;
        for (std::size_t k = first; k < end; ++k) {
            const auto [key, value] = point(k);
            if (std::isnan(key) || std::isnan(value)) {
                // A gap in the curve.
                if (haveSkipped) {
                    add(skipped);
                    haveSkipped = false;
                }
                endStretch();
                started = false;
                continue;
            }
            const QPointF p = pixel(key, value);
            if (started && std::abs(p.x() - last.x()) < 0.5 && std::abs(p.y() - last.y()) < 0.5) {
                skipped = p;
                haveSkipped = true;
                continue;
            }
            if (!add(p))
                return k + 1; // the sink asks for no more
            last = p;
            started = true;
            haveSkipped = false;
        }
        if (haveSkipped)
            add(skipped);
        endStretch();
        return end;
    };
    // The line from point `from` on, taken up from the point before it.
    auto strokeFrom = [&](DenseOverlay& overlay, std::size_t from, std::size_t end) {
        DenseOverlay::Stroke stroke(overlay);
        const auto [key, value] = point(from - 1);
        std::optional<QPointF> start;
        if (!std::isnan(key) && !std::isnan(value)) {
            start = pixel(key, value);
            stroke.to(*start);
        }
        reduce(
            from, end, start ? &*start : nullptr,
            [&](QPointF p) {
                stroke.to(p);
                return true;
            },
            [&] { stroke.end(); });
    };
    if (cache) {
        if (drawnBefore < count)
            parallelFor(count - drawnBefore, DenseSegmentsPerThread, 1,
                        [&](std::size_t, std::size_t begin, std::size_t end) {
                            strokeFrom(*cache->overlay, drawnBefore + begin, drawnBefore + end);
                        });
        painter->setAntialiasing(false); // as the full repaint lays its overlay
        cache->overlay->paint(*painter);
        cache->count = count;
        cache->last = pointAt(count - 1);
        cache_ = std::move(cache);
        return;
    }
    CurveOutput output(*painter, mPen, count);
    const std::size_t taken = reduce(
        0, count, nullptr,
        [&](QPointF p) {
            output.add(p);
            return output.overlay() == nullptr;
        },
        [&] { output.endStretch(); });
    if (DenseOverlay* overlay = output.overlay(); overlay && taken < count) {
        // The rest in pieces side by side, each taking the line up from the point before it.
        parallelFor(count - taken, DenseSegmentsPerThread, 1,
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        strokeFrom(*overlay, taken + begin, taken + end);
                    });
    }
    output.finish();
    if (place && output.overlay()) {
        cache_ = std::make_unique<AppendCache>(AppendCache{output.takeOverlay(), *place,
                                                           mDataContainer.data(), count, pointAt(0),
                                                           pointAt(count - 1)});
    }
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartCurve.h"

#include "platform/chart/LineRaster.h"

#include "platform/core/Parallel.h"

#include <QPaintEngine>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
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
// Bytes the threads' own masks of one overlay may take together.
constexpr double MaskBudget = 128.0 * 1024 * 1024;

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
    // A thread's own pixels, merged into the image before it is laid: threads that light
    // pixels of one shared image stall each other on its cache lines.
    struct Mask
    {
        explicit Mask(QSize size, const QColor& colour, double width)
            : image(size, QImage::Format_Alpha8), raster((image.fill(0), image), colour, width)
        {
        }
        QImage image;
        LineRaster raster;
        bool used = false;
    };

public:
    DenseOverlay(const OverlayPlace& place, const QColor& colour)
        : image_(blankImage(place.area.size())), scale_(place.toDevice.m11()),
          dx_(place.toDevice.dx() - place.area.left()), dy_(place.toDevice.dy() - place.area.top()),
          // The overlay's pixels are the device's: at the device's own ratio they land one
          // on one.
          target_(place.toDevice.inverted().map(QPointF(place.area.topLeft()))), colour_(colour),
          width_(place.width), raster_(image_, colour, place.width),
          ownMasks_(static_cast<double>(place.area.width()) * place.area.height() *
                        static_cast<double>(parallelThreads()) <=
                    MaskBudget)
    {
        image_.setDevicePixelRatio(scale_);
    }
    DenseOverlay(const DenseOverlay&) = delete;
    DenseOverlay& operator=(const DenseOverlay&) = delete;

    // One run of the line along the points; runs may be drawn on several threads at once.
    class Stroke
    {
    public:
        explicit Stroke(DenseOverlay& overlay)
            : overlay_(overlay), mask_(overlay.acquire()),
              raster_(mask_ ? mask_->raster : overlay.raster_)
        {
        }
        ~Stroke() { overlay_.release(mask_); }
        Stroke(const Stroke&) = delete;
        Stroke& operator=(const Stroke&) = delete;
        // The line on to p, or a new stretch from p.
        void to(QPointF p)
        {
            const QPointF next = overlay_.device(p);
            if (open_)
                raster_.segment(last_, next);
            else
                raster_.dot(next); // a lone point, or the start's cap
            open_ = true;
            last_ = next;
        }
        // Ends a stretch of the line.
        void end()
        {
            if (open_)
                raster_.dot(last_);
            open_ = false;
        }

    private:
        DenseOverlay& overlay_;
        Mask* mask_;
        LineRaster& raster_;
        QPointF last_;
        bool open_ = false;
    };

    void paint(QPainter& painter)
    {
        mergeMasks();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target_, image_);
        painter.restore();
    }
    // Frees the threads' masks (merged already) of a picture kept for later repaints.
    void dropMasks()
    {
        mergeMasks();
        const std::lock_guard lock(mutex_);
        free_.clear();
        masks_.clear();
    }

private:
    Mask* acquire()
    {
        if (!ownMasks_)
            return nullptr;
        const std::lock_guard lock(mutex_);
        if (free_.empty()) {
            masks_.push_back(std::make_unique<Mask>(image_.size(), colour_, width_));
            free_.push_back(masks_.back().get());
        }
        Mask* mask = free_.back();
        free_.pop_back();
        mask->used = true;
        return mask;
    }
    void release(Mask* mask)
    {
        if (!mask)
            return;
        const std::lock_guard lock(mutex_);
        free_.push_back(mask);
    }
    void mergeMasks()
    {
        std::vector<Mask*> used;
        for (const auto& m : masks_)
            if (m->used)
                used.push_back(m.get());
        if (used.empty())
            return;
        const int rows = image_.height();
        const int columns = image_.width();
        const std::uint32_t pixel = qPremultiply(colour_.rgba());
        parallelFor(static_cast<std::size_t>(rows), 64, 1,
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        for (std::size_t r = begin; r < end; ++r) {
                            auto* out = reinterpret_cast<std::uint32_t*>(
                                image_.scanLine(static_cast<int>(r)));
                            for (Mask* m : used) {
                                std::uint8_t* lit = m->image.scanLine(static_cast<int>(r));
                                for (int c = 0; c < columns; ++c) {
                                    if (lit[c]) {
                                        out[c] = pixel;
                                        lit[c] = 0; // the mask starts empty again
                                    }
                                }
                            }
                        }
                    });
        for (Mask* m : used)
            m->used = false;
    }

    QPointF device(QPointF p) const { return {p.x() * scale_ + dx_, p.y() * scale_ + dy_}; }

    QImage image_;
    double scale_;
    double dx_;
    double dy_;
    QPointF target_;
    QColor colour_;
    double width_;
    LineRaster raster_;
    // Masks of their own for the threads while they fit in a modest budget; past it (a large
    // print) the threads share the image.
    bool ownMasks_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Mask>> masks_;
    std::vector<Mask*> free_;
};

// Collects the reduced line in stretches between gaps and draws it through the painter;
// once it is dense and the device allows, what it holds goes onto an overlay, on which
// the caller draws the rest.
class CurveOutput
{
public:
    // Aliased: as a line of more than DensePoints points, however many are given.
    CurveOutput(QCPPainter& painter, const QPen& pen, std::size_t count, bool aliased)
        : painter_(painter), pen_(pen), aliased_(aliased),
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
        if (aliased_ || line_.size() > DensePoints)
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
    bool aliased_;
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

void ChartCurve::setPieces(std::shared_ptr<const CurvePieces> pieces)
{
    // A picture of other pieces is never shown for these.
    cache_.reset();
    pieces_ = std::move(pieces);
}

bool ChartCurve::rasterises(const QCPPainter& painter, const QPen& pen)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) && steppable(painter, pen);
}

namespace {

// The smallest and largest x (keys) or y of a curve's pieces, of one sign when asked.
QCPRange piecesRange(const CurvePieces& pieces, bool keys, QCP::SignDomain sign, bool& found)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    found = pieces.bounds(minX, maxX, minY, maxY);
    double low = keys ? minX : minY;
    double high = keys ? maxX : maxY;
    // Within a signed domain the bounds are those of the sign's part, near enough for a
    // chart's automatic range.
    if (found && sign == QCP::sdPositive) {
        found = high > 0;
        low = std::max(low, std::min(high, 1e-300));
    } else if (found && sign == QCP::sdNegative) {
        found = low < 0;
        high = std::min(high, std::max(low, -1e-300));
    }
    return found ? QCPRange(low, high) : QCPRange();
}

} // namespace

QCPRange ChartCurve::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    if (pieces_)
        return piecesRange(*pieces_, true, inSignDomain, foundRange);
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
    if (pieces_)
        return piecesRange(*pieces_, false, inSignDomain, foundRange);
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
    if (pieces_) {
        drawPieces(painter);
    } else if (!shared_.empty()) {
        cache_.reset();
        drawPoints(
            painter, shared_.size(),
            [this](std::size_t k) { return std::pair(shared_.x(k), shared_.y(k)); }, false);
    } else if (!mDataContainer->isEmpty()) {
        const auto begin = mDataContainer->constBegin();
        drawPoints(
            painter, static_cast<std::size_t>(mDataContainer->size()),
            [begin](std::size_t k) {
                const auto it = begin + static_cast<qsizetype>(k);
                return std::pair(it->key, it->value);
            },
            true);
    }
}

template <class Point>
void ChartCurve::drawPoints(QCPPainter* painter, std::size_t count, Point point, bool own,
                            bool aliased)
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
    CurveOutput output(*painter, mPen, count, aliased);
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

namespace {

// Pieces read from their source at a time.
constexpr std::size_t PieceBatch = 256;
// Pieces of a dense figure each thread traces at the least.
constexpr std::size_t DensePiecesPerThread = 20000;
// How far a chord may stray from its piece, in pixels: well inside the pixel a line lights.
constexpr double ChordTolerance = 0.25;

// A piece's cubics in pixels.
struct PixelPiece
{
    double x[4];
    double y[4];

    QPointF at(double t) const
    {
        return {((x[3] * t + x[2]) * t + x[1]) * t + x[0],
                ((y[3] * t + y[2]) * t + y[1]) * t + y[0]};
    }
    // Whether the piece may reach into area: over t in -1..0 a cubic stays within the sum of
    // its higher coefficients' magnitudes of its value at 0.
    bool meets(const QRectF& area) const
    {
        const double rx = std::abs(x[1]) + std::abs(x[2]) + std::abs(x[3]);
        const double ry = std::abs(y[1]) + std::abs(y[2]) + std::abs(y[3]);
        return x[0] + rx >= area.left() && x[0] - rx <= area.right() && y[0] + ry >= area.top() &&
               y[0] - ry <= area.bottom();
    }
    // The largest second derivative of either coordinate over -1..0.
    double bend() const
    {
        auto largest = [](const double(&c)[4]) {
            return std::max(std::abs(2 * c[2]), std::abs(2 * c[2] - 6 * c[3]));
        };
        return std::max(largest(x), largest(y));
    }
};

// The linear map of the axes: pixel = origin + coordinate · scale.
struct PieceMap
{
    double x0, xScale, y0, yScale;

    PixelPiece operator()(const CubicPiece& c) const
    {
        PixelPiece p{};
        for (int j = 0; j < 4; ++j) {
            p.x[j] = c.x[j] * xScale;
            p.y[j] = c.y[j] * yScale;
        }
        p.x[0] += x0;
        p.y[0] += y0;
        return p;
    }
    QPointF pixel(double x, double y) const
    {
        return {std::clamp(x0 + x * xScale, -PixelLimit, PixelLimit),
                std::clamp(y0 + y * yScale, -PixelLimit, PixelLimit)};
    }
};

QPointF clamped(QPointF p)
{
    return {std::clamp(p.x(), -PixelLimit, PixelLimit), std::clamp(p.y(), -PixelLimit, PixelLimit)};
}

// Whether pieces first..first+count-1 lie wholly beyond the area (empty: none does), by
// their bounds: then no line between their points shows either.
bool piecesBeyond(const CurvePieces& source, const PieceMap& map, std::size_t first,
                  std::size_t count, const QRectF& area)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (area.isEmpty() || !source.bounds(first, first + count, minX, maxX, minY, maxY))
        return false;
    const double x0 = map.x0 + minX * map.xScale;
    const double x1 = map.x0 + maxX * map.xScale;
    const double y0 = map.y0 + minY * map.yScale;
    const double y1 = map.y0 + maxY * map.yScale;
    return std::max(x0, x1) < area.left() || std::min(x0, x1) > area.right() ||
           std::max(y0, y1) < area.top() || std::min(y0, y1) > area.bottom();
}

// Calls each(from, count, beyond) over pieces first..end-1 in runs of at most PieceBatch,
// or of any length where a run lies wholly beyond the area (then beyond is set): a zoomed
// view costs the pieces it shows.
template <class Each>
void visitRuns(const CurvePieces& source, const PieceMap& map, std::size_t first, std::size_t end,
               const QRectF& area, Each&& each)
{
    if (first >= end)
        return;
    const std::size_t count = end - first;
    if (count <= PieceBatch) {
        each(first, count, false); // its pieces are looked at one by one
    } else if (piecesBeyond(source, map, first, count, area)) {
        each(first, count, true);
    } else {
        const std::size_t step = std::max(PieceBatch, (count + 15) / 16);
        for (std::size_t from = first; from < end; from += step)
            visitRuns(source, map, from, std::min(end, from + step), area, each);
    }
}

// Traces pieces first..end-1 at the screen's resolution into the sink (to(point), end()):
// each piece by the fewest even chords that stay within ChordTolerance of it, or, where it
// takes more than half its samples, by the chords between its samples that a stored figure
// draws; a piece beyond the area (empty: none is) by one chord to its end. The line is taken
// up from the end of the piece before.
template <class Sink>
void tracePieces(const CurvePieces& source, const PieceMap& map, std::size_t first, std::size_t end,
                 const QRectF& area, Sink& sink)
{
    const int samples = source.samplesPerPiece();
    auto sampleAt = [&](std::size_t piece, int s) {
        double x = 0;
        double y = 0;
        source.sample(piece, s, x, y);
        if (std::isnan(x) || std::isnan(y))
            sink.end(); // a gap in the curve
        else
            sink.to(map.pixel(x, y));
    };
    if (first > 0)
        sampleAt(first - 1, samples);
    CubicPiece batch[PieceBatch];
    visitRuns(source, map, first, end, area, [&](std::size_t from, std::size_t count, bool beyond) {
        if (beyond) {
            // One chord, beyond the area too, to where the line comes back.
            if (from == 0)
                sampleAt(0, 1);
            sampleAt(from + count - 1, samples);
            return;
        }
        source.piecesAt(from, count, batch);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t piece = from + k;
            if (!batch[k].finite) {
                for (int s = 1; s <= samples; ++s)
                    sampleAt(piece, s);
                continue;
            }
            const PixelPiece p = map(batch[k]);
            // The first piece starts at its first sample, the others at the knot before.
            const double start = piece == 0 ? 1.0 / samples : 0.0;
            if (piece == 0)
                sink.to(clamped(p.at(start - 1)));
            if (!area.isEmpty() && !p.meets(area)) {
                sink.to(clamped(p.at(0)));
                continue;
            }
            // A chord over a step h of t strays at most h²/8 times the bend from the piece.
            const double need = std::sqrt(p.bend() / (8 * ChordTolerance)) * (1 - start);
            int chords =
                need < samples / 2 ? std::max(static_cast<int>(std::ceil(need)), 1) : samples;
            if (chords == samples) {
                for (int s = piece == 0 ? 2 : 1; s <= samples; ++s)
                    sink.to(clamped(p.at(-1.0 + static_cast<double>(s) / samples)));
                continue;
            }
            for (int j = 1; j <= chords; ++j)
                sink.to(clamped(p.at(start - 1 + (1 - start) * j / chords)));
        }
    });
    sink.end();
}

// A dense line through the painter in runs of bounded length, where no overlay can be laid.
class PainterRuns
{
public:
    explicit PainterRuns(QCPPainter& painter) : painter_(painter) {}
    void to(QPointF p)
    {
        line_.append(p);
        if (line_.size() >= 65536) {
            const QPointF last = line_.back();
            end();
            line_.append(last);
        }
    }
    void end()
    {
        if (line_.size() == 1)
            line_.append(line_.front()); // a single point still shows as a dot
        if (line_.size() > 1)
            painter_.drawPolyline(line_.constData(), static_cast<int>(line_.size()));
        line_.clear();
    }

private:
    QCPPainter& painter_;
    QVector<QPointF> line_;
};

} // namespace

void ChartCurve::drawPieces(QCPPainter* painter)
{
    const CurvePieces& source = *pieces_;
    const std::size_t pieces = source.pieces();
    const int samples = source.samplesPerPiece();
    if (pieces == 0 || samples <= 0)
        return;
    QCPAxis* x = keyAxis();
    QCPAxis* y = valueAxis();
    const auto sampleId = [samples](std::size_t piece, int s) {
        return piece * static_cast<std::size_t>(samples) + static_cast<std::size_t>(s - 1);
    };
    const auto samplePoint = [&](std::size_t id) {
        double px = 0;
        double py = 0;
        source.sample(id / static_cast<std::size_t>(samples),
                      static_cast<int>(id % static_cast<std::size_t>(samples)) + 1, px, py);
        return std::pair(px, py);
    };
    if (x->scaleType() != QCPAxis::stLinear || y->scaleType() != QCPAxis::stLinear) {
        drawPoints(painter, pieces * static_cast<std::size_t>(samples), samplePoint, false);
        return;
    }
    const double x0 = x->coordToPixel(0);
    const double y0 = y->coordToPixel(0);
    const PieceMap map{x0, x->coordToPixel(1) - x0, y0, y->coordToPixel(1) - y0};
    // A repaint to the same place (the window uncovered, the legend changed) lays the
    // picture the last one made.
    std::optional<CurvePlace> place;
    if (ChartCurve::rasterises(*painter, mPen) && painter->hasClipping()) {
        if (const std::optional<OverlayPlace> overlay = overlayPlace(*painter, mPen))
            place = CurvePlace{overlay->toDevice,
                               overlay->area,
                               painter->clipBoundingRect(),
                               mPen,
                               map.x0,
                               map.xScale,
                               map.y0,
                               map.yScale};
    }
    if (place && cache_ && cache_->place == *place && cache_->container == pieces_.get() &&
        cache_->count == pieces) {
        painter->setAntialiasing(false);
        cache_->overlay->paint(*painter);
        return;
    }
    cache_.reset();
    // A piece within this much of the view may show: its line and caps reach that far.
    const double margin = std::max(mPen.widthF(), 1.0) + 2;
    const QRectF area = painter->hasClipping()
                            ? painter->clipBoundingRect().adjusted(-margin, -margin, margin, margin)
                            : QRectF();

    // Dense as a stored figure of the same samples would be: more than DensePoints of them
    // in view once those within half a pixel of the last are passed over, which a piece's
    // length in pixels tells.
    const auto shows = [&](const CubicPiece& c) { return !c.finite || map(c).meets(area); };
    // The points of a piece that stay once those within half a pixel are passed over.
    const auto kept = [&](const CubicPiece& c) -> std::size_t {
        if (!c.finite)
            return static_cast<std::size_t>(samples);
        const PixelPiece p = map(c);
        auto step = [](QPointF a, QPointF b) {
            return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
        };
        const QPointF middle = p.at(-0.5);
        const double length = step(p.at(-1), middle) + step(middle, p.at(0));
        return static_cast<std::size_t>(std::clamp(2 * length, 1.0, double(samples)));
    };
    // Those in view decide the overlay; all of them whether the painter smooths the line.
    std::atomic<std::size_t> shownSamples = 0;
    std::atomic<std::size_t> allSamples = 0;
    constexpr auto Dense = static_cast<std::size_t>(DensePoints);
    if (pieces * static_cast<std::size_t>(samples) > Dense) {
        parallelFor(pieces, DensePiecesPerThread * 4, 1,
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        CubicPiece batch[PieceBatch];
                        visitRuns(source, map, begin, end, area,
                                  [&](std::size_t from, std::size_t count, bool beyond) {
                                      if (shownSamples.load(std::memory_order_relaxed) > Dense)
                                          return;
                                      if (beyond) {
                                          allSamples += count; // a point each at the least
                                          return;
                                      }
                                      source.piecesAt(from, count, batch);
                                      std::size_t shown = 0;
                                      std::size_t all = 0;
                                      for (std::size_t k = 0; k < count; ++k) {
                                          const std::size_t n = kept(batch[k]);
                                          all += n;
                                          shown += shows(batch[k]) ? n : 0;
                                      }
                                      shownSamples += shown;
                                      allSamples += all;
                                  });
                    });
    }
    if (shownSamples <= Dense) {
        // Few in view: the samples of the pieces in view, exactly as a stored figure has them,
        // with a gap where the line runs beyond the view.
        constexpr std::size_t Gap = std::numeric_limits<std::size_t>::max();
        std::vector<std::size_t> ids;
        bool open = false;
        CubicPiece batch[PieceBatch];
        visitRuns(source, map, 0, pieces, area,
                  [&](std::size_t from, std::size_t count, bool beyond) {
                      if (beyond) {
                          if (open)
                              ids.push_back(Gap);
                          open = false;
                          return;
                      }
                      source.piecesAt(from, count, batch);
                      for (std::size_t k = 0; k < count; ++k) {
                          const std::size_t piece = from + k;
                          if (area.isEmpty() || shows(batch[k])) {
                              if (piece > 0 && !open)
                                  ids.push_back(sampleId(piece - 1, samples));
                              for (int s = 1; s <= samples; ++s)
                                  ids.push_back(sampleId(piece, s));
                              open = true;
                          } else if (open) {
                              ids.push_back(Gap);
                              open = false;
                          }
                      }
                  });
        drawPoints(
            painter, ids.size(),
            [&](std::size_t k) {
                constexpr double nan = std::numeric_limits<double>::quiet_NaN();
                return ids[k] == Gap ? std::pair(nan, nan) : samplePoint(ids[k]);
            },
            false, allSamples > Dense);
        return;
    }

    // Dense: unsmoothed, as a stored figure of as many points is drawn.
    applyDefaultAntialiasingHint(painter);
    painter->setAntialiasing(false);
    if (const std::optional<OverlayPlace> where = overlayPlace(*painter, mPen)) {
        auto overlay = std::make_unique<DenseOverlay>(*where, mPen.color());
        parallelFor(pieces, DensePiecesPerThread, 1,
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        DenseOverlay::Stroke stroke(*overlay);
                        tracePieces(source, map, begin, end, area, stroke);
                    });
        overlay->paint(*painter);
        if (place) {
            overlay->dropMasks();
            cache_ = std::make_unique<AppendCache>(
                AppendCache{std::move(overlay), *place, pieces_.get(), pieces, {}, {}});
        }
        return;
    }
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    PainterRuns runs(*painter);
    tracePieces(source, map, 0, pieces, area, runs);
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace korvant::sketch {

PictureView::PictureView(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(false);
    // Qt no longer erases the background before a repaint, so paintEvent has to cover every
    // exposed pixel itself, which its opening fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QScrollArea* PictureView::scrollArea() const
{
    // The view sits in the scroll area's viewport.
    QWidget* viewport = parentWidget();
    // Null without a parent or when the grandparent is some other widget; fitZoom and setZoom both
    // cope with that.
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

void PictureView::setPicture(const QImage& picture)
{
    picture_ = picture;
    // The old distances belong to the previous picture, so nothing is lit until setDistances is
    // called again. Zoom and marks are kept.
    lit_ = QImage();
    setPixmap(QPixmap::fromImage(picture_));
    // A 300 x 200 picture at zoom 0.5 gives a 150 x 100 widget; a null picture still gets 1 x 1.
    setFixedSize((QSizeF(picture_.size()) * zoom_).toSize().expandedTo(QSize(1, 1)));
    update();
}

double PictureView::fitZoom() const
{
    const QScrollArea* area = scrollArea();
    if (!area || picture_.isNull())
        return 1;
    // The room as if no scroll bars were shown, so the result does not depend on whether they are
    // visible now.
    const QSize room = area->maximumViewportSize();
    // The tighter direction decides: a 1000 x 500 picture in a 500 x 400 room gives min(0.5, 0.8)
    // = 0.5 before clamping.
    return std::clamp(std::min(double(room.width()) / picture_.width(),
                               double(room.height()) / picture_.height()),
                      MinZoom, MaxZoom);
}

// Keeps the picture point under `anchor` in place while the scale changes. `anchor` is in this
// widget's coordinates; without one, the centre of the visible part is used. For example, with the
// widget at x = -100, an anchor at x = 150 lies 50 into the viewport; going from zoom 1 to 2 moves
// that point to 300, so the bar is set to 250.
void PictureView::setZoom(double zoom, std::optional<QPointF> anchor)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    QScrollArea* area = scrollArea();
    QPointF inViewport;
    if (area) {
        const QRect visible(-pos(), area->viewport()->size());
        const QPointF at = anchor.value_or(QRectF(visible).center());
        inViewport = at + pos();
        anchor = at;
    }
    // Converted before zoom_ changes, because the anchor was measured at the old scale.
    const QPointF pictureAt = anchor ? toPicture(*anchor) : QPointF();
    zoom_ = zoom;
    // Resized before scrolling, since a scroll bar clamps its value to its current range.
    setFixedSize((QSizeF(picture_.size()) * zoom_).toSize().expandedTo(QSize(1, 1)));
    if (area) {
        // The same picture point under the same place of the viewport.
        const QPointF wanted = pictureAt * zoom_ - inViewport;
        area->horizontalScrollBar()->setValue(int(std::lround(wanted.x())));
        area->verticalScrollBar()->setValue(int(std::lround(wanted.y())));
    }
    update();
    emit zoomChanged(zoom_);
}

void PictureView::setDistances(QImage distances)
{
    lit_ = std::move(distances);
    // Gives the new image its colour table, as its pixel values are distances used as table
    // indices.
    setTolerance(tolerance_);
}

void PictureView::setTolerance(int tolerance)
{
    tolerance_ = tolerance;
    if (!lit_.isNull()) {
        // Only the colour table changes with the tolerance, so the light
        // follows the spin box at once on any picture.
        QList<QRgb> table(256, qRgba(0, 0, 0, 0));
        // Tolerance 5 lights entries 0 to 5 and leaves 6 to 255 transparent; entries above 101
        // stay transparent at any tolerance.
        for (int d = 0; d <= std::min(tolerance, 101); ++d)
            table[d] = light_;
        lit_.setColorTable(table);
    }
    update();
}

void PictureView::setLightColour(QRgb colour)
{
    light_ = colour;
    setTolerance(tolerance_);
}

bool PictureView::isLit(QPoint pixel) const
{
    // The null and bounds checks come first, so a position outside the picture is simply not lit.
    return !lit_.isNull() && lit_.valid(pixel) && lit_.pixelIndex(pixel) <= tolerance_;
}

void PictureView::setMarks(const PictureMarks& marks)
{
    marks_ = marks;
    update();
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (picture_.isNull())
        return;
    // Only the picture's pixels under the exposed part are drawn, so a large
    // scan repaints as fast as a small one.
    const QRect source =
        QRectF(QPointF(event->rect().topLeft()) / zoom_, QSizeF(event->rect().size()) / zoom_)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1)
            .intersected(picture_.rect());
    // Computed from the rounded source, so picture pixels keep their place in partial repaints. At
    // zoom 4, an exposed 20 x 20 at (10, 10) reads 8 x 8 pixels from (1, 1) and paints 32 x 32 at
    // (4, 4).
    const QRectF target(QPointF(source.topLeft()) * zoom_, QSizeF(source.size()) * zoom_);
    // Pixels stay sharp squares when enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1);
    painter.drawImage(target, picture_, source);
    if (!lit_.isNull())
        painter.drawImage(target, lit_, source);

    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are picture pixels, so widths and lengths are multiplied by px to
    // stay constant on screen.
    painter.scale(zoom_, zoom_);
    const double px = 1 / zoom_; // one screen pixel in picture units
    const QRectF whole(QPointF(0, 0), QSizeF(picture_.size()));
    // What the scan does not look at is veiled.
    QPainterPath veil;
    veil.addRect(whole);
    if (marks_.region.plot) {
        QPainterPath inside;
        inside.addRect(*marks_.region.plot);
        veil = veil.subtracted(inside);
    } else {
        // Without a plot rectangle the whole picture is scanned, so only the exclusions are
        // veiled.
        veil = QPainterPath();
    }
    for (const QRectF& cut : marks_.region.exclusions)
        veil.addRect(cut);
    painter.fillPath(veil, QColor(90, 90, 90, 90));
    if (marks_.region.plot) {
        painter.setPen(QPen(QColor(0, 140, 0), 1.5 * px, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*marks_.region.plot);
    }
    painter.setPen(QPen(QColor(200, 0, 0), 1.5 * px, Qt::DashLine));
    for (const QRectF& cut : marks_.region.exclusions)
        painter.drawRect(cut);
    if (marks_.dragging) {
        painter.setPen(QPen(Qt::black, 1 * px, Qt::DotLine));
        painter.drawRect(*marks_.dragging);
    }

    // The axes the ticks define, then the ticks with their names.
    const QColor axisColour(0, 90, 255);
    const auto axis = [&](const std::optional<QPointF>& a, const std::optional<QPointF>& b) {
        // Coinciding ticks define no direction and would divide by zero below.
        if (!a || !b || *a == *b)
            return;
        const QPointF d = (*b - *a) / std::hypot(b->x() - a->x(), b->y() - a->y());
        // At least the picture's diagonal, so the line crosses the whole picture from a tick
        // anywhere inside it.
        const double far = whole.width() + whole.height();
        painter.setPen(QPen(axisColour, 1 * px, Qt::DashDotLine));
        painter.drawLine(*a - d * far, *a + d * far);
    };
    axis(marks_.x1, marks_.x2);
    axis(marks_.y1, marks_.y2);
    QFont font = painter.font();
    // Cancels the painter's scale: at zoom 4, a 12-point font becomes 3 points and shows as 12.
    font.setPointSizeF(font.pointSizeF() * px);
    font.setBold(true);
    painter.setFont(font);
    const auto tick = [&](const std::optional<QPointF>& at, const QString& name) {
        if (!at)
            return;
        const double arm = 7 * px;
        // A wider white cross goes under the blue one, so the tick stands out on dark pictures
        // too.
        painter.setPen(QPen(Qt::white, 3 * px));
        painter.drawLine(*at - QPointF(arm, 0), *at + QPointF(arm, 0));
        painter.drawLine(*at - QPointF(0, arm), *at + QPointF(0, arm));
        painter.setPen(QPen(axisColour, 1.5 * px));
        painter.drawLine(*at - QPointF(arm, 0), *at + QPointF(arm, 0));
        painter.drawLine(*at - QPointF(0, arm), *at + QPointF(0, arm));
        const QPointF label = *at + QPointF(4 * px, -4 * px);
        QPainterPath text;
        text.addText(label, font, name);
        painter.strokePath(text, QPen(Qt::white, 3 * px));
        painter.fillPath(text, axisColour);
    };
    tick(marks_.x1, QStringLiteral("x1"));
    tick(marks_.x2, QStringLiteral("x2"));
    tick(marks_.y1, QStringLiteral("y1"));
    tick(marks_.y2, QStringLiteral("y2"));
    tick(marks_.third, QStringLiteral("3"));
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    emit pictureMouseDown(toPicture(event->position()), event->modifiers());
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        emit pictureMouseMove(toPicture(event->position()));
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    emit pictureMouseUp(toPicture(event->position()));
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    // A purely horizontal scroll, or one without a picture, is passed on to the parent.
    if (steps == 0 || picture_.isNull()) {
        event->ignore();
        return;
    }
    // One wheel notch is 120 units: +120 multiplies the zoom by 1.25, -120 by 0.8, and finer steps
    // scale in proportion.
    setZoom(zoom_ * std::pow(1.25, steps / 120.0), event->position());
    event->accept();
}

} // namespace korvant::sketch

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart.h"

#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>

namespace korvant {

namespace {

// A drag smaller than this in either direction is a click, not a zoom.
constexpr int MinimumZoomPixels = 16;

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

// With a null menu a right click opens nothing.
void Chart::setPopupMenu(QMenu* menu)
{
    popup_ = menu;
}

QMenu* Chart::popupMenu() const
{
    return popup_;
}

void Chart::setZoomAnimationSteps(int steps)
{
    // At least 1, because stepZoom() divides by it. With 1 the zoom is done within zoomToPixels().
    zoomSteps_ = std::max(1, steps);
}

bool Chart::isZoomAnimating() const
{
    return zoomTimer_->isActive();
}

void Chart::finishZoomAnimation()
{
    if (zoomTimer_->isActive()) {
        // One step before the end, so that stepZoom() lands on t = 1, stops the timer and emits
        // zoomed: with 10 steps, 9 becomes 10.
        zoomStep_ = zoomSteps_ - 1;
        stepZoom();
    }
}

void Chart::UndoZoom()
{
    // Stopped first, or a later step would overwrite the restored ranges. An animation cut off
    // here does not emit zoomed.
    zoomTimer_->stop();
    zoomed_ = false;
    // The ranges at once, the picture at the next frame: a construction undoes the zoom
    // first and would otherwise redraw the figure it is about to replace.
    applyDesignedRanges();
    requestReplot();
    emit zoomUndone();
}

// The rectangle is in the chart's coordinates and is shifted into the plot's. A zoom begun during
// an animation starts from the ranges reached so far.
void Chart::zoomToPixels(const QRect& rect)
{
    if (replotTimer_->isActive()) {
        replotNow(); // map the pixels with the ranges and layout on screen
    }
    const QRect r = rect.translated(-plot_->pos());
    QCPAxis* x = plot_->xAxis;
    QCPAxis* y = plot_->yAxis;
    // The rectangles serve as pairs of corners: top() holds the lower y and bottom() the upper y.
    // Pixel rows grow downwards, so the lower y comes from the bottom row.
    zoomFrom_ = QRectF(QPointF(x->range().lower, y->range().lower),
                       QPointF(x->range().upper, y->range().upper));
    zoomTo_ = QRectF(QPointF(x->pixelToCoord(r.left()), y->pixelToCoord(r.bottom())),
                     QPointF(x->pixelToCoord(r.right()), y->pixelToCoord(r.top())));
    zoomed_ = true;
    zoomStep_ = 0;
    replotTimer_->stop();
    // A single step runs at once and emits zoomed before this returns; otherwise the timer is
    // started.
    if (zoomSteps_ <= 1) {
        zoomStep_ = zoomSteps_ - 1;
        stepZoom();
    } else {
        zoomTimer_->start();
    }
}

void Chart::stepZoom()
{
    ++zoomStep_;
    // Halfway, at step 5 of 10, a zoom from 0..100 to 40..60 shows 20..80.
    const double t = std::min(1.0, static_cast<double>(zoomStep_) / zoomSteps_);
    plot_->xAxis->setRange(lerp(zoomFrom_.left(), zoomTo_.left(), t),
                           lerp(zoomFrom_.right(), zoomTo_.right(), t));
    plot_->yAxis->setRange(lerp(zoomFrom_.top(), zoomTo_.top(), t),
                           lerp(zoomFrom_.bottom(), zoomTo_.bottom(), t));
    plot_->replot(QCustomPlot::rpQueuedRefresh);
    if (zoomStep_ >= zoomSteps_) {
        zoomTimer_->stop();
        emit zoomed();
    }
}

void Chart::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        dragButton_ = Qt::LeftButton;
        dragStart_ = pos;
        rubberBand_->setGeometry(QRect(pos, QSize()));
        rubberBand_->show();
        break;
    case Qt::MiddleButton:
        // Without middle scrolling dragButton_ stays unset, so the moves and the release that
        // follow do nothing.
        if (middleScroll_) {
            dragButton_ = Qt::MiddleButton;
            dragStart_ = dragLast_ = pos;
        }
        break;
    case Qt::RightButton:
        if (popup_) {
            popup_->popup(event->globalPosition().toPoint());
        }
        break;
    default:
        break;
    }
    event->accept();
}

void Chart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (dragButton_ == Qt::LeftButton) {
        rubberBand_->setGeometry(QRect(dragStart_, pos).normalized());
    } else if (dragButton_ == Qt::MiddleButton && pos != dragLast_) {
        // A running zoom would overwrite the scrolled ranges.
        zoomTimer_->stop();
        zoomed_ = true;
        QCPAxis* x = plot_->xAxis;
        QCPAxis* y = plot_->yAxis;
        // Shifts the range so that the point under the cursor follows it. On a linear axis showing
        // 0..100 over 500 pixels, a move of 50 pixels to the right gives -10..90.
        x->moveRange(x->pixelToCoord(dragLast_.x()) - x->pixelToCoord(pos.x()));
        y->moveRange(y->pixelToCoord(dragLast_.y()) - y->pixelToCoord(pos.y()));
        dragLast_ = pos;
        plot_->replot(QCustomPlot::rpQueuedRefresh);
    }
    event->accept();
}

void Chart::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButton button = dragButton_;
    // Releasing another button does not end the drag in progress.
    if (event->button() != button) {
        event->accept();
        return;
    }
    dragButton_ = Qt::NoButton;
    if (button == Qt::LeftButton) {
        rubberBand_->hide();
        // A drag of (40, 20) zooms, (40, 10) does nothing, and (40, -3) undoes the zoom, as one
        // pixel left or up is enough.
        const QPoint d = pos - dragStart_;
        // Dragging left or up undoes the zoom; right and down zooms in.
        if (d.x() < 0 || d.y() < 0) {
            UndoZoom();
        } else if (d.x() >= MinimumZoomPixels && d.y() >= MinimumZoomPixels) {
            zoomToPixels(QRect(dragStart_, pos));
        }
    } else if (button == Qt::MiddleButton && pos != dragStart_) {
        // Sent once at the end of a drag, not per move, and not when the cursor is back on its
        // starting pixel.
        emit scrolled();
    }
    event->accept();
}

} // namespace korvant

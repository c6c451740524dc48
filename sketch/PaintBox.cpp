// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvant::sketch {

// Strokes go into canvas_ and the screen is painted from it, so a repaint never has to redraw
// them. Mouse events only leave as signals; the owner answers with moveTo and then lineTo, which
// share penPos_. Whatever reads or draws on canvas_ calls ensureCanvas first.
PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing before a paint, which holds because paintEvent fills the whole exposed
    // area from canvas_.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void PaintBox::ensureCanvas()
{
    // Takes the larger of each dimension: a 300 x 200 canvas in a 250 x 260 area becomes 300 x
    // 260.
    const QSize needed = canvas_.size().expandedTo(size()).expandedTo(QSize(1, 1));
    if (needed == canvas_.size())
        return;
    QImage grown(needed, QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!canvas_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, canvas_);
    }
    canvas_ = std::move(grown);
}

void PaintBox::moveTo(QPoint point)
{
    penPos_ = point;
}

void PaintBox::lineTo(QPoint point)
{
    ensureCanvas();
    {
        QPainter painter(&canvas_);
        painter.setClipRect(rect());
        // Smoothed edges would blend with the white, and topmostHeights counts only pixels of
        // exactly PenColour.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor::fromRgb(PenColour), 1));
        painter.drawLine(penPos_, point);
    }
    // Only the segment's box needs repainting.
    update(QRect(penPos_, point).normalized().adjusted(-1, -1, 1, 1));
    penPos_ = point;
}

void PaintBox::clear()
{
    ensureCanvas();
    canvas_.fill(Qt::white);
    update();
}

QImage PaintBox::visibleImage()
{
    ensureCanvas();
    return canvas_.copy(rect());
}

void PaintBox::paintEvent(QPaintEvent* event)
{
    ensureCanvas();
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_, event->rect());
}

void PaintBox::resizeEvent(QResizeEvent* event)
{
    ensureCanvas();
    QWidget::resizeEvent(event);
}

void PaintBox::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->position().toPoint());
}

void PaintBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove(event->position().toPoint());
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseUp(event->position().toPoint());
}

} // namespace korvant::sketch

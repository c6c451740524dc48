// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace korvant::sketch {

// A drawing area that keeps what is drawn on it in an off-screen image. The
// image only grows with the area, so strokes survive covering, shrinking and
// growing; what is drawn is clipped to the area's size at the time.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The pen: width 1, pure red, set once.
    static constexpr QRgb PenColour = 0xffff0000;

    void moveTo(QPoint point);
    // A straight line from the pen position to `point`, which becomes the pen position.
    void lineTo(QPoint point);
    // Everything white, also the parts of the image outside the area's current size.
    void clear();
    // What the area shows now, at its current size.
    QImage visibleImage();

signals:
    void mouseDown(QPoint position);
    void mouseMove(QPoint position);
    void mouseUp(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ensureCanvas();

    QImage canvas_;
    QPoint penPos_;
};

} // namespace korvant::sketch

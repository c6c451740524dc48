// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sketch/AxisCalibration.h"
#include "sketch/ScanRegion.h"

#include <QImage>
#include <QLabel>
#include <QPointF>
#include <cmath>
#include <optional>
#include <vector>

class QScrollArea;

namespace korvant::sketch {

// What the picture shows over its pixels while the user prepares a scan.
struct PictureMarks
{
    // Placed ticks and the third point, in the picture's coordinates.
    std::optional<QPointF> x1, x2, y1, y2, third;
    ScanRegion region;
    // A rectangle being drawn with the mouse.
    std::optional<QRectF> dragging;
};

// The picture of the Digitizing tab at any zoom, inside a scroll area: the
// pixels that match the picked colours lit up, the region and the
// exclusions, the calibration ticks and the axes they define. Mouse
// positions are reported in the picture's own coordinates; the wheel zooms
// around the pointer.
class PictureView : public QLabel
{
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    double zoom() const { return zoom_; }
    // Keeps the picture point under `anchor` (a position in this widget)
    // where it is, or the middle of the visible part without one.
    void setZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    // The zoom that shows the whole picture in the scroll area.
    double fitZoom() const;

    // The ΔE distance of every pixel to the nearest picked colour (0 to 101),
    // or a null image; pixels at most `tolerance` away are lit.
    void setDistances(QImage distances);
    void setTolerance(int tolerance);
    void setLightColour(QRgb colour);
    void setMarks(const PictureMarks& marks);
    // Whether the pixel is lit as a match of the picked colours.
    bool isLit(QPoint pixel) const;

    static constexpr double MinZoom = 1.0 / 16;
    static constexpr double MaxZoom = 32;

signals:
    void pictureMouseDown(QPointF position, Qt::KeyboardModifiers modifiers);
    void pictureMouseMove(QPointF position);
    void pictureMouseUp(QPointF position);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The centre of the screen pixel the pointer is on, in the picture.
    QPointF toPicture(QPointF widget) const
    {
        return (QPointF(std::floor(widget.x()), std::floor(widget.y())) + QPointF(0.5, 0.5)) /
               zoom_;
    }
    QScrollArea* scrollArea() const;

    QImage picture_;
    QImage lit_; // indexed by distance; the colour table lights what matches
    int tolerance_ = 0;
    QRgb light_ = qRgba(255, 0, 200, 220);
    double zoom_ = 1;
    PictureMarks marks_;
};

} // namespace korvant::sketch

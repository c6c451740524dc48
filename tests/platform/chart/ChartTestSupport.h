// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/chart/Chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace korvant::test {

// A shown chart of the graph tab's kind: fixed scales, bottom axis through the middle.
inline std::unique_ptr<Chart> makeGraphChart(int seriesCount = 2)
{
    auto chart = std::make_unique<Chart>();
    chart->resize(400, 300);
    const QColor colours[] = {Qt::red,  QColor(255, 128, 0), Qt::darkGreen, Qt::black,
                              Qt::blue, Qt::magenta};
    // The palette repeats after six, so slots 0 and 6 would share a colour.
    for (int i = 0; i < seriesCount; ++i) {
        chart->addSeries(colours[i % 6]);
    }
    chart->setAxisRange(ChartAxis::Bottom, 0, 1);
    chart->setAxisRange(ChartAxis::Left, -1.01, 1.01);
    // One step lets a zoom end within the drag itself, so a test can read the new ranges straight
    // after it.
    chart->setZoomAnimationSteps(1);
    chart->show();
    QApplication::processEvents();
    return chart;
}

// Spreads x evenly from 0 to 1 with both ends included: five points give 0, 0.25, 0.5, 0.75 and 1.
// Needs at least two points, since the divisor is points - 1.
inline void addSine(ChartSeries& series, int points, double phase = 0)
{
    for (int i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) / (points - 1);
        series.AddXY(x, 0.8 * std::sin(6.283 * x + phase));
    }
}

// Pixels of this colour in the image, each channel within the tolerance.
// An SVG file drawn on white at the given size, to compare with the screen.
inline QImage renderedSvg(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Pixels of this colour in the image, each channel within the tolerance.
inline int countPixels(const QImage& image, const QColor& colour, int tolerance = 0)
{
    // Gives each pixel 32 bits, which the cast of a scan line to QRgb below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The limit is inclusive: a red of 200 with tolerance 60 accepts 140 and up.
            const bool near = std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                              std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                              std::abs(qBlue(line[x]) - colour.blue()) <= tolerance;
            n += near ? 1 : 0;
        }
    }
    return n;
}

// Whether the pixel shows the ink: within 40 of it, added over red, green and blue.
inline bool inked(const QImage& image, int x, int y, const QColor& ink)
{
    const QRgb p = image.pixel(x, y);
    return std::abs(qRed(p) - ink.red()) + std::abs(qGreen(p) - ink.green()) +
               std::abs(qBlue(p) - ink.blue()) <
           40;
}

// How two drawings of one line differ: the pixels each inks, and how many inked pixels of
// either have no inked pixel of the other within one pixel.
struct Difference
{
    int first = 0;
    int second = 0;
    int farther = 0;
};

inline Difference compareInk(const QImage& a, const QImage& b, const QColor& ink)
{
    Difference d;
    auto near = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && inked(image, x + dx, y + dy, ink))
                    return true;
        return false;
    };
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = inked(a, x, y, ink);
            const bool inB = inked(b, x, y, ink);
            d.first += inA ? 1 : 0;
            d.second += inB ? 1 : 0;
            if ((inA && !near(b, x, y)) || (inB && !near(a, x, y)))
                ++d.farther;
        }
    }
    return d;
}

} // namespace korvant::test

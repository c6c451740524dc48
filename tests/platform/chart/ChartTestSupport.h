// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/chart/Chart.h"

#include <QApplication>
#include <QImage>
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

} // namespace korvant::test

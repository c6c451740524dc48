// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/CurveScan.h"
#include "sketch/Digitizer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A scanned plot: white paper, a grey grid, and a sine curve in the picked
// colour that reaches down to the bottom row, with every tenth column left
// without the colour, so the scan has to read every row.
QImage scannedPlot(int size)
{
    QImage picture(size, size, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const QRgb grid = qRgb(200, 200, 200);
    const QRgb curve = qRgb(10, 60, 200);
    for (int y = 0; y < size; y += 100)
        for (int x = 0; x < size; ++x)
            picture.setPixel(x, y, grid);
    for (int x = 0; x < size; ++x) {
        if (x % 10 == 9)
            continue;
        const int y = static_cast<int>((size - 1) * (0.5 + 0.5 * std::sin(x * 0.001)));
        for (int t = 0; t < 3 && y + t < size; ++t)
            picture.setPixel(x, y + t, curve);
    }
    return picture;
}

void BM_DigitizeScan(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const QImage picture = scannedPlot(size);
    for (auto _ : state) {
        std::vector<int> heights = korvant::sketch::topmostHeights(picture, qRgb(10, 60, 200));
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}

// A photographed plot: an anti-aliased blue sine three pixels thick and a
// red line across it on white paper, through a JPEG of quality 75, so the
// picture holds many near colours.
QImage photographedPlot(int width)
{
    const int height = width * 3 / 4;
    QImage plot(width, height, QImage::Format_RGB32);
    plot.fill(Qt::white);
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (int g = 0; g < width; g += 100)
        painter.drawLine(g, 0, g, height);
    painter.setPen(QPen(QColor(220, 30, 30), 2));
    painter.drawLine(QPointF(0, height * 0.9), QPointF(width, height * 0.1));
    QPainterPath sine;
    sine.moveTo(0, height / 2.0);
    for (int x = 0; x <= width; x += 2)
        sine.lineTo(x, height / 2.0 + height * 0.3 * std::sin(x * 0.005));
    painter.setPen(QPen(QColor(30, 60, 200), 3));
    painter.drawPath(sine);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    plot.save(&buffer, "JPG", 75);
    return QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB888);
}

void BM_DigitizeTolerance(benchmark::State& state)
{
    const QImage picture = photographedPlot(static_cast<int>(state.range(0)));
    if (picture.isNull()) {
        state.SkipWithError("no JPEG support");
        return;
    }
    // The whole scan as the command line runs it: the curve followed in
    // the plot region, calibrated, and the CSV lines made.
    korvant::sketch::DigitizeRequest request;
    request.colours = {qRgb(30, 60, 200)};
    request.tolerance = 30;
    const double w = picture.width(), h = picture.height();
    request.region.plot = QRectF(0, 0, w, h).adjusted(w / 50, h / 50, -w / 50, -h / 50);
    korvant::sketch::AxisCalibration calibration;
    calibration.x1 = {{w * 0.1, 0}, 1};
    calibration.x2 = {{w * 0.9, 0}, 9};
    calibration.y1 = {{0, h * 0.9}, 0.1};
    calibration.y2 = {{0, h * 0.1}, 1000};
    calibration.logY = true;
    request.calibration = calibration;
    for (auto _ : state) {
        const korvant::sketch::DigitizeResult result = korvant::sketch::digitize(picture, request);
        QStringList lines = result.csvLines();
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}

} // namespace

BENCHMARK(BM_DigitizeScan)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DigitizeTolerance)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

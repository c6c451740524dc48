#include "sketch/CurveScan.h"

#include <QImage>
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

} // namespace

BENCHMARK(BM_DigitizeScan)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

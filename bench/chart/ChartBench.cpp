// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

using korvant::Chart;
using korvant::ChartAxis;
using korvant::XOrder;

// Draws what is pending and puts it on the screen.
void repaint(Chart& chart)
{
    chart.replotNow();
    QApplication::processEvents();
}

namespace {

// The graph tab's chart at 800 x 600: fixed scales, zero line through the middle.
std::unique_ptr<Chart> makeChart()
{
    auto chart = std::make_unique<Chart>();
    chart->resize(800, 600);
    chart->addSeries(Qt::red, QStringLiteral("Column 1"));
    chart->setAxisRange(ChartAxis::Bottom, 0, 1);
    chart->setAxisRange(ChartAxis::Left, -1.01, 1.01);
    chart->setAxisLabelsVisible(ChartAxis::Bottom, false);
    chart->setAxisPositionPercent(ChartAxis::Bottom, 50);
    chart->show();
    QApplication::processEvents();
    return chart;
}

// A normalised measured signal: a slow wave with a fast ripple.
double signal(int i, int n)
{
    const double t = static_cast<double>(i) / (n - 1);
    return 0.7 * std::sin(12.566 * t) + 0.25 * std::sin(1000.0 * t + 0.3 * i);
}

void BM_Replot(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto chart = makeChart();
    std::vector<double> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        xs[i] = static_cast<double>(i) / (n - 1);
        ys[i] = signal(i, n);
    }
    chart->series(0).addPoints(xs.data(), ys.data(), n);
    repaint(*chart);
    for (auto _ : state) {
        chart->requestReplot();
        repaint(*chart);
    }
}
BENCHMARK(BM_Replot)->Arg(65535)->Arg(1048576)->Unit(benchmark::kMillisecond);

void BM_ReplotCurve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto chart = makeChart();
    chart->setAxisRange(ChartAxis::Bottom, -1.01, 1.01);
    auto& s = chart->series(0);
    s.setXOrder(XOrder::AsAdded);
    // A phase portrait: a damped oscillation against its derivative.
    for (int i = 0; i < n; ++i) {
        const double t = 60.0 * i / n;
        const double decay = std::exp(-t / 40);
        s.AddXY(decay * std::sin(t + 0.2 * std::sin(7 * t)), decay * std::cos(t));
    }
    repaint(*chart);
    for (auto _ : state) {
        chart->requestReplot();
        repaint(*chart);
    }
}
BENCHMARK(BM_ReplotCurve)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_Append(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto chart = makeChart();
    auto& s = chart->series(0);
    for (auto _ : state) {
        state.PauseTiming();
        s.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        // One point at a time, as an animation adds them; each asks for a
        // repaint, and the chart is put on the screen once per 16 points (one
        // frame of an animation at 1 ms per point).
        for (int i = 0; i < n; ++i) {
            s.AddXY(static_cast<double>(i) / (n - 1), signal(i, n));
            if (i % 16 == 15) {
                repaint(*chart);
            }
        }
        repaint(*chart);
    }
    state.counters["points"] = s.count();
}
BENCHMARK(BM_Append)->Arg(4000)->Unit(benchmark::kMillisecond);

// Six constructions of `points` values each, as the graph tab draws them at
// once (sharing their arrays), repainted and put on the screen.
void BM_ReplotDense(benchmark::State& state, int curves, int points)
{
    auto chart = makeChart();
    for (int c = 1; c < curves; ++c) {
        chart->addSeries(QColor::fromHsv(40 * c, 255, 200), QStringLiteral("Column %1").arg(c + 1));
    }
    for (int c = 0; c < curves; ++c) {
        auto values = std::make_shared<std::vector<double>>(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i) {
            (*values)[static_cast<std::size_t>(i)] = signal(i + 1000 * c, points);
        }
        chart->series(c).setUniform(std::move(values), points - 1, 1.0);
    }
    repaint(*chart);
    for (auto _ : state) {
        chart->requestReplot();
        repaint(*chart);
    }
    state.counters["points"] = static_cast<double>(curves) * chart->series(0).count();
}
BENCHMARK_CAPTURE(BM_ReplotDense, 6x1048576, 6, 1048576)->Unit(benchmark::kMillisecond);

} // namespace

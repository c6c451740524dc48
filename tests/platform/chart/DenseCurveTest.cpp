// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include "platform/chart/ChartCurve.h"
#include "platform/chart/LineRaster.h"
#include "platform/core/Errors.h"

#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using korvant::Chart;
using korvant::ChartCurve;
using korvant::ChartSeries;
using korvant::LineRaster;
using korvant::XOrder;

namespace {

using Values = std::vector<double>;

const QColor Ink(64, 0, 0);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

bool inked(const QImage& image, int x, int y)
{
    return korvant::test::inked(image, x, y, Ink);
}

using korvant::test::Difference;

Difference compare(const QImage& a, const QImage& b)
{
    return korvant::test::compareInk(a, b, Ink);
}

struct RasterCase
{
    const char* name;
    std::vector<QPointF> line;
};

class RasterLikePainter : public testing::TestWithParam<RasterCase>
{
};

// Fault guarded: the fast rasteriser drawing a line off its place, too thick or too thin,
// past the image's edge, or not at all, against what a painter's unsmoothed pen draws.
TEST_P(RasterLikePainter, SamePixelsWithinOne)
{
    const std::vector<QPointF>& line = GetParam().line;
    for (const double width : {1.0, 2.0}) {
        QImage fast = blank(120, 90);
        QImage painted = fast;
        // As a curve draws a stretch: the segments, and a dot at either end for the caps.
        LineRaster raster(fast, Ink, width);
        for (std::size_t i = 1; i < line.size(); ++i)
            raster.segment(line[i - 1], line[i]);
        raster.dot(line.front());
        raster.dot(line.back());
        QPainter painter(&painted);
        painter.setPen(QPen(Ink, width));
        if (line.size() == 1) {
            const QPointF dot[2] = {line[0], line[0]};
            painter.drawPolyline(dot, 2);
        } else {
            painter.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
        painter.end();
        const Difference d = compare(fast, painted);
        EXPECT_EQ(d.farther, 0) << "width " << width;
        EXPECT_NEAR(d.first, d.second, 0.1 * d.second + 2) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RasterLikePainter,
    testing::Values(RasterCase{"flat", {{10.3, 20.7}, {100.8, 31.2}}},
                    RasterCase{"steep", {{60.2, 3.4}, {71.9, 86.6}}},
                    RasterCase{"upAndLeft", {{110.5, 80.5}, {15.25, 12.75}}},
                    RasterCase{"onPixelEdges", {{10, 10}, {50, 10}, {50, 60}, {10, 60}}},
                    RasterCase{"zigzag", {{5, 5}, {30, 80}, {55, 8}, {80, 85}, {115, 3}}},
                    RasterCase{"leavingTheImage", {{-40, 45.5}, {60.3, -30}, {170, 120}}},
                    RasterCase{"farBeyondIt", {{-1e5, -1e5}, {1e5, 1e5}}},
                    RasterCase{"wholyOutside", {{130, 10}, {400, 80}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineRaster, LonePointIsADotOfTheLineWidth)
{
    for (const int width : {1, 2, 3}) {
        QImage image = blank(20, 20);
        LineRaster(image, Ink, width).dot({10.2, 7.7});
        EXPECT_EQ(korvant::test::countPixels(image, Ink), width * width) << width;
        EXPECT_TRUE(inked(image, 10, 7)) << width;
    }
}

// A dense web of points: a loop of 25 turns with noise, 160,000 points.
Values webX(bool withGap = false)
{
    Values v(160000);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = 0.95 * std::sin(static_cast<double>(k) * 25 * 6.2832 / 160000 * 7);
    if (withGap)
        v[90000] = std::numeric_limits<double>::quiet_NaN();
    return v;
}

Values webY()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    Values v(160000);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = 0.9 * std::cos(static_cast<double>(k) * 25 * 6.2832 / 160000) + noise(random);
    return v;
}

// The plot with one dense curve drawn by a painter in the given mode, on an image of that
// many device pixels to a pixel.
QImage renderCurve(QCustomPlot& plot, bool vectorMode, int ratio, bool* rasterised)
{
    QImage image = blank(500 * ratio, 380 * ratio);
    image.setDevicePixelRatio(ratio);
    QCPPainter painter(&image);
    if (vectorMode)
        painter.setMode(QCPPainter::pmVectorized);
    *rasterised = ChartCurve::rasterises(painter, QPen(Ink, 1));
    plot.toPainter(&painter, 500, 380);
    painter.end();
    return image;
}

// Fault guarded: the dense figure's fast path drawing other pixels than the painter does
// (place, colour, width, on a high-density screen), or drawing beyond the plot.
TEST(DenseCurve, FastPathDrawsWherePainterDraws)
{
    struct Case
    {
        bool gap;
        int width;
        int ratio;
    };
    for (const Case c : {Case{false, 1, 1}, Case{true, 1, 1}, Case{false, 2, 1}, Case{true, 2, 1},
                         Case{false, 1, 2}}) {
        const std::string name = "gap " + std::to_string(c.gap) + " width " +
                                 std::to_string(c.width) + " ratio " + std::to_string(c.ratio);
        QCustomPlot plot;
        auto* curve = new ChartCurve(plot.xAxis, plot.yAxis);
        curve->setPen(QPen(Ink, c.width));
        const Values xs = webX(c.gap);
        const Values ys = webY();
        QVector<QCPCurveData> points(static_cast<qsizetype>(xs.size()));
        for (std::size_t k = 0; k < xs.size(); ++k)
            points[static_cast<qsizetype>(k)] = QCPCurveData(static_cast<double>(k), xs[k], ys[k]);
        curve->data()->set(points, true);
        // Part of the figure lies beyond the plot.
        plot.xAxis->setRange(-0.8, 1.0);
        plot.yAxis->setRange(-1.0, 0.7);
        bool fastUsed = false;
        bool painterUsed = true;
        const QImage fast = renderCurve(plot, false, c.ratio, &fastUsed);
        const QImage painted = renderCurve(plot, true, c.ratio, &painterUsed);
        ASSERT_TRUE(fastUsed);
        ASSERT_FALSE(painterUsed);
        const Difference d = compare(fast, painted);
        EXPECT_GT(d.second, 20000) << name;
        EXPECT_NEAR(d.first, d.second, 0.03 * d.second) << name;
        EXPECT_LE(d.farther, d.second / 1000) << name;
        // Nothing beyond the plot's rectangle.
        const QRect plotRect = plot.axisRect()->rect();
        const QRect inside = QRect(plotRect.topLeft() * c.ratio, plotRect.size() * c.ratio)
                                 .adjusted(-c.ratio, -c.ratio, c.ratio, c.ratio);
        int outside = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                outside += inked(fast, x, y) && !inside.contains(x, y) ? 1 : 0;
        EXPECT_EQ(outside, 0) << name;
    }
}

TEST(DenseCurve, VectorDevicesAreLeftToThePainter)
{
    QPicture picture;
    QCPPainter onPicture(&picture);
    EXPECT_FALSE(ChartCurve::rasterises(onPicture, QPen(Ink, 1)));
    onPicture.end();
    QImage image = blank(10, 10);
    QCPPainter onImage(&image);
    EXPECT_TRUE(ChartCurve::rasterises(onImage, QPen(Ink, 1)));
    EXPECT_FALSE(ChartCurve::rasterises(onImage, QPen(Ink, 1, Qt::DashLine)));
    onImage.rotate(10);
    EXPECT_FALSE(ChartCurve::rasterises(onImage, QPen(Ink, 1)));
}

std::shared_ptr<const Values> shared(Values v)
{
    return std::make_shared<const Values>(std::move(v));
}

// Fault guarded: a series sharing a figure's arrays reporting other points, count or
// ranges than the same figure added point by point.
TEST(SharedCurve, SameAsThePointsAdded)
{
    struct Case
    {
        Values xs;
        double xScale;
        Values ys;
        double yScale;
    };
    const Case cases[] = {{{1, -3, 2}, 3, {4, 0, -8}, 8},
                          {{1, 2, 3, 4}, 0, {2, 1}, -2}, // zero scale, shorter y
                          {webX(), 0.95, webY(), 1}};
    for (const Case& c : cases) {
        Chart chart;
        ChartSeries& sharing = chart.addSeries();
        ChartSeries& plain = chart.addSeries();
        sharing.setXOrder(XOrder::AsAdded);
        plain.setXOrder(XOrder::AsAdded);
        sharing.setSharedCurve(shared(c.xs), c.xScale, shared(c.ys), c.yScale);
        const std::size_t n = std::min(c.xs.size(), c.ys.size());
        Values xs(n), ys(n);
        for (std::size_t k = 0; k < n; ++k) {
            xs[k] = c.xScale == 0 ? 0 : c.xs[k] / c.xScale;
            ys[k] = c.yScale == 0 ? 0 : c.ys[k] / c.yScale;
        }
        plain.addPoints(xs.data(), ys.data(), static_cast<int>(n));
        ASSERT_EQ(sharing.count(), plain.count());
        for (int i = 0; i < plain.count(); ++i) {
            ASSERT_EQ(sharing.x(i), plain.x(i)) << i;
            ASSERT_EQ(sharing.y(i), plain.y(i)) << i;
        }
        EXPECT_THROW(sharing.x(sharing.count()), korvant::IndexError);
        double s[4] = {}, p[4] = {};
        ASSERT_EQ(sharing.bounds(s[0], s[1], s[2], s[3]), plain.bounds(p[0], p[1], p[2], p[3]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s[i], p[i]) << i;
    }
}

// Fault guarded: a gap in a shared figure turning its ranges into NaN.
TEST(SharedCurve, GapsAreLeftOutOfTheRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Chart chart;
    ChartSeries& s = chart.addSeries();
    s.setXOrder(XOrder::AsAdded);
    s.setSharedCurve(shared({nan, 5, -1}), 5, shared({1, nan, 2}), 1);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    ASSERT_TRUE(s.bounds(minX, maxX, minY, maxY));
    EXPECT_EQ(minX, -0.2);
    EXPECT_EQ(maxX, 1);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxY, 2);
    EXPECT_TRUE(std::isnan(s.x(0)));
}

// Fault guarded: points added to, or the order changed of, a sharing series losing the
// shared ones; a cleared series keeping the arrays alive.
TEST(SharedCurve, AddReorderAndClear)
{
    Chart chart;
    ChartSeries& s = chart.addSeries();
    s.setXOrder(XOrder::AsAdded);
    auto xs = shared({4, 2});
    const std::weak_ptr<const Values> watch = xs;
    s.setSharedCurve(std::move(xs), 2, shared({1, 3}), 1);
    s.AddXY(-1, 5);
    ASSERT_EQ(s.count(), 3);
    EXPECT_EQ(s.x(0), 2);
    EXPECT_EQ(s.y(1), 3);
    EXPECT_EQ(s.x(2), -1);
    EXPECT_TRUE(watch.expired()); // the points are the series' own now

    s.setSharedCurve(shared({3, 1, 2}), 1, shared({30, 10, 20}), 10);
    s.setXOrder(XOrder::Ascending);
    ASSERT_EQ(s.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.x(i), i + 1);
        EXPECT_EQ(s.y(i), i + 1);
    }

    s.setXOrder(XOrder::AsAdded);
    auto again = shared({1, 2});
    const std::weak_ptr<const Values> watchAgain = again;
    s.setSharedCurve(std::move(again), 1, shared({1, 2}), 1);
    s.Clear();
    EXPECT_TRUE(watchAgain.expired());
    EXPECT_EQ(s.count(), 0);
}

// Fault guarded: a figure drawn from shared arrays looking different from the same
// figure's points added to the series.
TEST(SharedCurve, DrawnLikeThePointsAdded)
{
    QImage pictures[2];
    for (int plain = 0; plain < 2; ++plain) {
        auto chart = korvant::test::makeGraphChart(1);
        chart->setLegendVisible(false);
        chart->setAxisRange(korvant::ChartAxis::Bottom, -1.01, 1.01);
        ChartSeries& s = chart->series(0);
        s.setColor(Ink);
        s.setXOrder(XOrder::AsAdded);
        const Values xs = webX();
        const Values ys = webY();
        if (plain)
            s.addPoints(xs.data(), ys.data(), static_cast<int>(xs.size()));
        else
            s.setSharedCurve(shared(xs), 1, shared(ys), 1);
        pictures[plain] = chart->toImage();
    }
    EXPECT_GT(korvant::test::countPixels(pictures[0], Ink, 20), 10000);
    EXPECT_EQ(pictures[0], pictures[1]);
}

// Fault guarded: a dense figure that grows between repaints (each repaint adding the new
// points' lines to the picture the last one left) looking different from the figure drawn
// at once, or a picture kept past a Clear, a zoom or a change of colour.
TEST(DenseCurve, GrownBetweenRepaintsLooksDrawnAtOnce)
{
    const Values xs = webX(true);
    const Values ys = webY();
    const int n = static_cast<int>(xs.size());
    auto picture = [&](auto&& change) {
        auto chart = korvant::test::makeGraphChart(1);
        chart->setLegendVisible(false);
        chart->setAxisRange(korvant::ChartAxis::Bottom, -1.01, 1.01);
        ChartSeries& s = chart->series(0);
        s.setColor(Ink);
        s.setXOrder(XOrder::AsAdded);
        change(*chart, s);
        return chart->toImage();
    };
    const QImage atOnce =
        picture([&](Chart&, ChartSeries& s) { s.addPoints(xs.data(), ys.data(), n); });
    const QImage grown = picture([&](Chart& chart, ChartSeries& s) {
        // Past the dense mark first, then in ticks of 49 with a repaint now and then.
        s.addPoints(xs.data(), ys.data(), 120000);
        chart.toImage();
        for (int k = 120000; k < n; k += 49) {
            s.addPoints(xs.data() + k, ys.data() + k, std::min(49, n - k));
            if (k % 980 == 0)
                chart.toImage();
        }
    });
    EXPECT_GT(korvant::test::countPixels(atOnce, Ink, 20), 10000);
    EXPECT_EQ(compare(atOnce, grown).farther, 0);

    const QImage other = picture([&](Chart& chart, ChartSeries& s) {
        s.addPoints(ys.data(), xs.data(), n); // the figure mirrored
        chart.toImage();
        s.Clear();
        s.addPoints(xs.data(), ys.data(), n);
    });
    EXPECT_EQ(compare(atOnce, other).farther, 0);
    const QImage zoomed = picture([&](Chart& chart, ChartSeries& s) {
        s.addPoints(xs.data(), ys.data(), n);
        chart.setAxisRange(korvant::ChartAxis::Bottom, -3, 3);
        chart.toImage();
        chart.setAxisRange(korvant::ChartAxis::Bottom, -1.01, 1.01);
        s.addPoints(xs.data(), ys.data(), 0);
    });
    EXPECT_EQ(compare(atOnce, zoomed).farther, 0);
    const QImage recoloured = picture([&](Chart& chart, ChartSeries& s) {
        s.setColor(Qt::blue);
        s.addPoints(xs.data(), ys.data(), n);
        chart.toImage();
        s.setColor(Ink);
    });
    EXPECT_EQ(compare(atOnce, recoloured).farther, 0);
}

// A dense figure saved as a vector picture was one path of every point: tens of megabytes
// that common viewers refuse. It is now an image of its pixels at the picture's size.
TEST(DenseCurve, VectorPicturesStaySmallAndShowTheFigure)
{
    auto chart = korvant::test::makeGraphChart(1);
    chart->setLegendVisible(false);
    chart->setAxisRange(korvant::ChartAxis::Bottom, -1.01, 1.01);
    ChartSeries& s = chart->series(0);
    s.setColor(Ink);
    s.setXOrder(XOrder::AsAdded);
    Values xs = webX();
    Values ys = webY();
    for (int copy = 0; copy < 3; ++copy) { // a web of 640,000 points
        const Values more = webX();
        xs.insert(xs.end(), more.begin(), more.end());
        ys.insert(ys.end(), ys.begin(), ys.begin() + 160000);
    }
    s.setSharedCurve(shared(xs), 1, shared(ys), 1);
    const QImage screen = chart->toImage();
    const int onScreen = korvant::test::countPixels(screen, Ink, 20);
    ASSERT_GT(onScreen, 10000);

    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("web.svg"));
    const QString pdf = dir.filePath(QStringLiteral("web.pdf"));
    chart->savePicture(svg, korvant::PictureFormat::Svg);
    chart->savePicture(pdf, korvant::PictureFormat::Pdf);
    EXPECT_LT(QFileInfo(svg).size(), 3 << 20);
    EXPECT_LT(QFileInfo(pdf).size(), 3 << 20);

    const QImage drawn = korvant::test::renderedSvg(svg, screen.size());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NEAR(korvant::test::countPixels(drawn, Ink, 20), onScreen, 0.05 * onScreen);
}

} // namespace

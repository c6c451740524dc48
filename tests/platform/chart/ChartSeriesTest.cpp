// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include "platform/core/Errors.h"

#include <gtest/gtest.h>
#include <vector>

using korvant::Chart;
using korvant::XOrder;

namespace {

// Checks what a chart's series store and what they draw. Content tests add points to a bare Chart,
// read them back through points() as plain x and y pairs, and compare the whole sequence at once,
// so a wrong place, value or count shows up as one failure. The tests that look at pixels start
// from makeGraphChart instead, since they need a chart that has been sized and shown. The order
// setting decides where a new point lands, so the tests set it before adding unless the default or
// a later switch is what they examine.
struct Point
{
    double x;
    double y;
    bool operator==(const Point&) const = default;
};

// Reads by index from 0 to count() - 1, so the result is in the order the series holds its points,
// which need not be the order they were added in.
std::vector<Point> points(const korvant::ChartSeries& s)
{
    std::vector<Point> result;
    for (int i = 0; i < s.count(); ++i) {
        result.push_back({s.x(i), s.y(i)});
    }
    return result;
}

struct OrderCase
{
    XOrder order;
    std::vector<Point> expected;
};

class SeriesOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(SeriesOrder, PointWithSmallerXGoesWhereTheOrderSays)
{
    Chart chart;
    auto& s = chart.addSeries();
    // Set while the series is still empty, so that each of the four adds below is placed by this
    // order.
    s.setXOrder(GetParam().order);
    s.AddXY(0, 1);
    s.AddXY(2, 3);
    s.AddXY(1, 5);
    s.AddXY(-1, 7);
    EXPECT_EQ(points(s), GetParam().expected);
}

// The y values 1, 3, 5, 7 rise in the order of adding and so tell which add a point came from.
// {-1, 7} in front means the last add moved ahead of the others and took its y with it.
INSTANTIATE_TEST_SUITE_P(
    Orders, SeriesOrder,
    testing::Values(OrderCase{XOrder::Ascending, {{-1, 7}, {0, 1}, {1, 5}, {2, 3}}},
                    OrderCase{XOrder::AsAdded, {{0, 1}, {2, 3}, {1, 5}, {-1, 7}}}));

TEST(ChartSeries, AddPlacesEachValueAtTheCountOfPoints)
{
    for (XOrder order : {XOrder::Ascending, XOrder::AsAdded}) {
        Chart chart;
        auto& s = chart.addSeries();
        s.setXOrder(order);
        s.Add(0.5);
        s.Add(-0.5);
        // Puts the largest x far from the count: the next Add must give 3, not 11. In ascending
        // order that point then goes in before x = 10, otherwise after it.
        s.AddXY(10, 2);
        s.Add(4); // x = 3, the number of points so far
        ASSERT_EQ(s.count(), 4);
        const std::vector<Point> expected =
            order == XOrder::Ascending ? std::vector<Point>{{0, 0.5}, {1, -0.5}, {3, 4}, {10, 2}}
                                       : std::vector<Point>{{0, 0.5}, {1, -0.5}, {10, 2}, {3, 4}};
        EXPECT_EQ(points(s), expected);
    }
}

TEST(ChartSeries, AddPointsKeepsTheSameOrderAsSingleAdds)
{
    const double xs[] = {3, 1, 2};
    const double ys[] = {30, 10, 20};
    for (XOrder order : {XOrder::Ascending, XOrder::AsAdded}) {
        Chart chart;
        auto& bulk = chart.addSeries();
        auto& single = chart.addSeries();
        bulk.setXOrder(order);
        single.setXOrder(order);
        // One point is already present, so the bulk add has to fit in with existing points.
        // Ascending ends as x = 0, 1, 2, 3, and AsAdded as 0, 3, 1, 2.
        single.AddXY(0, 0);
        bulk.AddXY(0, 0);
        bulk.addPoints(xs, ys, 3);
        for (int i = 0; i < 3; ++i) {
            single.AddXY(xs[i], ys[i]);
        }
        EXPECT_EQ(points(bulk), points(single));
    }
}

TEST(ChartSeries, ClearEmptiesAndRestartsAddAtZero)
{
    Chart chart;
    auto& s = chart.addSeries();
    s.setXOrder(XOrder::AsAdded);
    s.Add(1);
    s.Add(2);
    s.Clear();
    EXPECT_EQ(s.count(), 0);
    EXPECT_THROW(s.x(0), korvant::IndexError);
    // With two points still counted this would land at x = 2. After Clear the count is 0, so it
    // lands at x = 0.
    s.Add(3);
    EXPECT_EQ(points(s), (std::vector<Point>{{0, 3}}));
}

TEST(ChartSeries, SwitchingOrderKeepsThePoints)
{
    Chart chart;
    auto& s = chart.addSeries();
    // No order is set yet, so these two adds show the default: the second, with the smaller x, is
    // stored first.
    s.AddXY(2, 1);
    s.AddXY(1, 2);
    s.setXOrder(XOrder::AsAdded);
    // Changing to AsAdded does not bring back the order of adding; the points stay as they were
    // sorted. It affects later adds, so x = 0 goes last until the change back to Ascending sorts
    // it to the front.
    EXPECT_EQ(points(s), (std::vector<Point>{{1, 2}, {2, 1}}));
    s.AddXY(0, 3);
    s.setXOrder(XOrder::Ascending);
    EXPECT_EQ(points(s), (std::vector<Point>{{0, 3}, {1, 2}, {2, 1}}));
}

TEST(ChartSeries, TitleColourAndWidth)
{
    Chart chart;
    auto& s = chart.addSeries(QColor(64, 0, 0));
    EXPECT_EQ(s.Title(), QStringLiteral(" "));
    s.setTitle(QStringLiteral("Column 3"));
    EXPECT_EQ(s.Title(), QStringLiteral("Column 3"));
    EXPECT_EQ(s.color(), QColor(64, 0, 0));
    EXPECT_EQ(s.lineWidth(), 1);
    s.setLineWidth(2);
    EXPECT_EQ(s.lineWidth(), 2);
}

TEST(Chart, SeriesStayInSlotOrder)
{
    Chart chart;
    chart.addSeries(Qt::red);
    chart.addSeries(Qt::green);
    chart.addSeries(Qt::blue);
    ASSERT_EQ(chart.seriesCount(), 3);
    EXPECT_EQ(chart.series(0).color(), QColor(Qt::red));
    EXPECT_EQ(chart.series(2).color(), QColor(Qt::blue));
    // Valid slots run from 0 to seriesCount() - 1; an index past either end throws.
    EXPECT_THROW(chart.series(3), korvant::IndexError);
    EXPECT_THROW(chart.series(-1), korvant::IndexError);
}

TEST(ChartSeries, ThickerLineCoversMorePixels)
{
    auto chart = korvant::test::makeGraphChart(1);
    // The count below runs over the whole image, so the legend is hidden to keep its contents out
    // of it.
    chart->setLegendVisible(false);
    auto& s = chart->series(0);
    s.setColor(QColor(200, 0, 0));
    korvant::test::addSine(s, 200);
    const int thin = korvant::test::countPixels(chart->toImage(), QColor(200, 0, 0), 60);
    s.setLineWidth(2);
    const int fat = korvant::test::countPixels(chart->toImage(), QColor(200, 0, 0), 60);
    EXPECT_GT(thin, 100);
    // Evaluated left to right in integers: 300 thin pixels require more than 450. Writing it as
    // thin * (3 / 2) would reduce the factor to 1.
    EXPECT_GT(fat, thin * 3 / 2);
}

} // namespace

namespace {

// Fault guarded: points added one at a time drawn over a stale or shifted
// picture of the other curves, or left out of what the screen shows.
TEST(ChartSeries, ScreenAfterAppendsEqualsAFullRepaint)
{
    auto chart = korvant::test::makeGraphChart(3);
    korvant::test::addSine(chart->series(0), 500);
    chart->replotNow();
    QApplication::processEvents();
    const QImage before = chart->grab().toImage();
    // Slot 1 comes round again after slot 2 has been drawn, so points are also appended to a curve
    // that has a later one over it.
    for (int slot : {1, 2, 1}) {
        for (int i = 0; i < 120; ++i) {
            chart->series(slot).Add(std::cos(0.05 * i + slot) * 0.5);
            // Redraws at i = 0, 10, up to 110, so one redraw can bring in several points. The last
            // nine adds of a round wait for the next redraw.
            if (i % 10 == 0) {
                chart->replotNow();
                QApplication::processEvents();
            }
        }
    }
    // Add gave slot 1 the x values 0 to 239, nearly all beyond the first range of 0 to 1. This
    // range brings them into view before slot 2 gets 30 more points, redrawn one by one.
    chart->setAxisRange(korvant::ChartAxis::Bottom, 0, 240);
    for (int i = 0; i < 30; ++i) {
        chart->series(2).Add(0.9);
        chart->replotNow();
        QApplication::processEvents();
    }
    const QImage appended = chart->grab().toImage();
    chart->series(0).setColor(chart->series(0).color()); // asks for a full repaint
    chart->replotNow();
    QApplication::processEvents();
    const QImage full = chart->grab().toImage();
    // Without this, the equality below would also hold if the added points had never reached the
    // screen.
    EXPECT_NE(appended, before);
    EXPECT_EQ(appended, full);
}

} // namespace

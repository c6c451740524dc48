// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using korvant::Chart;
using korvant::ChartAxis;

namespace {

// Drives a shown chart with simulated mouse input and checks the axis ranges and signals that
// follow. drag() plays a whole press, move and release, and ranges() takes a snapshot of both axes
// afterwards. Charts come from makeGraphChart with a bottom axis of 0 to 1 and a left axis of
// -1.01 to 1.01, the values an undo has to bring back. Zooms there end at once, so a test that
// needs a running animation raises the step count before it drags. The last test leaves the mouse
// aside and checks axis ends that follow the data.
void drag(Chart& chart, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(&chart, button, {}, from);
    // A stop halfway gives the chart a move before the final one: from (120, 80) to (260, 200) it
    // passes (190, 140).
    QTest::mouseMove(&chart, (from + to) / 2);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, button, {}, to);
}

struct Ranges
{
    double left0, left1, bottom0, bottom1;
};

Ranges ranges(const Chart& chart)
{
    // The braces fill the members in the order they are declared, so left comes before bottom here
    // as in Ranges.
    return {chart.axisMinimum(ChartAxis::Left), chart.axisMaximum(ChartAxis::Left),
            chart.axisMinimum(ChartAxis::Bottom), chart.axisMaximum(ChartAxis::Bottom)};
}

TEST(ChartZoom, DragRightAndDownZoomsReverseDragUndoes)
{
    auto chart = korvant::test::makeGraphChart();
    QSignalSpy zoomed(chart.get(), &Chart::zoomed);
    QSignalSpy undone(chart.get(), &Chart::zoomUndone);

    drag(*chart, Qt::LeftButton, {120, 80}, {260, 200});
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_TRUE(chart->isZoomed());
    const Ranges r = ranges(*chart);
    EXPECT_GT(r.bottom0, 0.0);
    EXPECT_LT(r.bottom1, 1.0);
    EXPECT_GT(r.left0, -1.01);
    EXPECT_LT(r.left1, 1.01);
    // Pixel rows grow downwards while left axis values grow upwards, so these two checks make sure
    // the zoom did not swap an axis's ends.
    EXPECT_LT(r.bottom0, r.bottom1);
    EXPECT_LT(r.left0, r.left1);

    // The same two corners in reverse, now up and to the left, which undoes the zoom instead of
    // selecting a rectangle.
    drag(*chart, Qt::LeftButton, {260, 200}, {120, 80});
    EXPECT_EQ(undone.count(), 1);
    EXPECT_FALSE(chart->isZoomed());
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Bottom), 0.0);
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Bottom), 1.0);
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Left), -1.01);
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Left), 1.01);
}

TEST(ChartZoom, DragLeftOrUpUndoesDragTinyDoesNothing)
{
    struct Case
    {
        QPoint from, to;
        int zooms, undos;
    };
    const Case cases[] = {
        {{200, 100}, {100, 200}, 0, 1}, // left and down
        {{100, 200}, {200, 100}, 0, 1}, // right and up
        {{100, 100}, {105, 250}, 0, 0}, // too narrow to be a rectangle
    };
    // A new chart for each case keeps signals and ranges of one drag out of the next. The first
    // two cases expect an undo signal although nothing has been zoomed.
    for (const Case& c : cases) {
        auto chart = korvant::test::makeGraphChart();
        QSignalSpy zoomed(chart.get(), &Chart::zoomed);
        QSignalSpy undone(chart.get(), &Chart::zoomUndone);
        drag(*chart, Qt::LeftButton, c.from, c.to);
        EXPECT_EQ(zoomed.count(), c.zooms);
        EXPECT_EQ(undone.count(), c.undos);
        EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Bottom), 1.0);
    }
}

TEST(ChartZoom, AnimationRunsInStepsAndSignalsAtTheEnd)
{
    auto chart = korvant::test::makeGraphChart();
    chart->setZoomAnimationSteps(10);
    QSignalSpy zoomed(chart.get(), &Chart::zoomed);
    drag(*chart, Qt::LeftButton, {120, 80}, {260, 200});
    // With ten steps the release only starts the zoom. The signal must wait until the ranges are
    // final, and finishZoomAnimation brings that about at once.
    EXPECT_TRUE(chart->isZoomAnimating());
    EXPECT_EQ(zoomed.count(), 0);
    chart->finishZoomAnimation();
    EXPECT_FALSE(chart->isZoomAnimating());
    EXPECT_EQ(zoomed.count(), 1);

    // A one-step chart given the same drag serves as the reference: the stepped zoom must end on
    // the same ranges, with no rounding left over from its steps.
    auto instant = korvant::test::makeGraphChart();
    drag(*instant, Qt::LeftButton, {120, 80}, {260, 200});
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Bottom),
                     instant->axisMinimum(ChartAxis::Bottom));
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Left), instant->axisMaximum(ChartAxis::Left));
}

TEST(ChartZoom, UndoZoomRestoresDesignedRangesAndAlwaysSignals)
{
    auto chart = korvant::test::makeGraphChart();
    QSignalSpy undone(chart.get(), &Chart::zoomUndone);
    chart->UndoZoom(); // not zoomed: still signals
    EXPECT_EQ(undone.count(), 1);

    // Enough steps that the zoom is still under way when UndoZoom is called.
    chart->setZoomAnimationSteps(100);
    drag(*chart, Qt::LeftButton, {120, 80}, {260, 200});
    chart->UndoZoom(); // also stops a running animation
    EXPECT_EQ(undone.count(), 2);
    EXPECT_FALSE(chart->isZoomAnimating());
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Bottom), 1.0);
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Left), -1.01);
}

TEST(ChartZoom, MiddleButtonScrollsAndUndoZoomReturns)
{
    auto chart = korvant::test::makeGraphChart();
    QSignalSpy scrolled(chart.get(), &Chart::scrolled);
    drag(*chart, Qt::MiddleButton, {200, 150}, {100, 100});
    EXPECT_EQ(scrolled.count(), 1);
    const Ranges r = ranges(*chart);
    EXPECT_GT(r.bottom0, 0.0); // dragged left: the view moves right
    // Scrolling shifts both ends of an axis alike, so the spans stay 1.0 and 1.01 - (-1.01) =
    // 2.02. The shifted ends come from arithmetic, hence the small tolerance; after UndoZoom the
    // designed values return exactly.
    EXPECT_NEAR(r.bottom1 - r.bottom0, 1.0, 1e-9);
    EXPECT_LT(r.left1, 1.01); // dragged up: the view moves down
    EXPECT_NEAR(r.left1 - r.left0, 2.02, 1e-9);
    chart->UndoZoom();
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Bottom), 0.0);
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Left), 1.01);
}

TEST(ChartZoom, RightButtonOpensThePopupMenu)
{
    auto chart = korvant::test::makeGraphChart();
    QTest::mouseClick(chart.get(), Qt::RightButton, {}, {50, 50}); // no menu: nothing
    QMenu menu;
    menu.addAction(QStringLiteral("Undo"));
    chart->setPopupMenu(&menu);
    QTest::mouseClick(chart.get(), Qt::RightButton, {}, {50, 50});
    // Reached while the menu is still open, so the chart has to show it without waiting for a
    // choice. A blocking call would keep mouseClick from returning.
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST(ChartAxes, AutomaticEndFollowsTheDataFixedEndStays)
{
    auto chart = korvant::test::makeGraphChart(1);
    // Frees one end only. Fixing the maximum on the next line must leave this end automatic.
    chart->setAxisAutomaticMinimum(ChartAxis::Bottom, true);
    chart->setAxisMaximum(ChartAxis::Bottom, 24);
    for (double y : {0.5, -0.5, 0.25}) {
        chart->series(0).Add(y);
    }
    // Automatic ends are read after a redraw has taken in the new points. These lie at x = 0, 1
    // and 2, yet the fixed end stays at 24.
    chart->replotNow();
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Bottom), 0.0);
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Bottom), 24.0);

    chart->setAxisAutomatic(ChartAxis::Left, true);
    chart->replotNow();
    // The automatic ends are exactly the smallest and largest y, with no margin added.
    EXPECT_DOUBLE_EQ(chart->axisMinimum(ChartAxis::Left), -0.5);
    EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Left), 0.5);
}

} // namespace

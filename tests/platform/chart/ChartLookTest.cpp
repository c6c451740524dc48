// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

using korvant::Chart;
using korvant::ChartAxis;
using korvant::test::countPixels;

namespace {

// Black pixels on the row through the middle of the plot: the zero line.
int blackOnRow(const QImage& image, int y)
{
    return countPixels(image.copy(0, y, image.width(), 1), Qt::black);
}

TEST(ChartLook, AxisThroughTheMiddleShowsAndHides)
{
    auto chart = korvant::test::makeGraphChart(0);
    chart->setLegendVisible(false);
    chart->setAxisLabelsVisible(ChartAxis::Left, false);
    chart->setAxisLabelsVisible(ChartAxis::Bottom, false);
    chart->setAxisPositionPercent(ChartAxis::Bottom, 50);
    const QImage shown = chart->toImage();
    int row = -1;
    for (int y = 0; y < shown.height() && row < 0; ++y) {
        if (blackOnRow(shown, y) > shown.width() / 2) {
            row = y;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_NEAR(row, shown.height() / 2, 20);
    EXPECT_TRUE(chart->isAxisVisible(ChartAxis::Bottom));

    chart->setAxisVisible(ChartAxis::Bottom, false);
    EXPECT_FALSE(chart->isAxisVisible(ChartAxis::Bottom));
    EXPECT_LT(blackOnRow(chart->toImage(), row), 20); // only where the left axis crosses
}

// Red pixels of a horizontal band of the picture, within the plot's columns.
int redInBand(const QImage& image, const QRect& plot, int top, int bottom)
{
    return countPixels(image.copy(plot.left(), top, plot.width(), bottom - top + 1), Qt::red, 60);
}

// Guards against a curve drawn in the wrong colour or at the wrong height:
// a level line at 0.5 lies a quarter of the way down the plot, in red.
TEST(ChartLook, CurveIsDrawnInItsColourAtItsPlace)
{
    auto chart = korvant::test::makeGraphChart(2);
    chart->setLegendVisible(false);
    chart->series(0).AddXY(0, 0.5);
    chart->series(0).AddXY(1, 0.5);
    chart->series(1).AddXY(0, -0.5);
    chart->series(1).AddXY(1, -0.5);
    const QImage image = chart->toImage();
    const QRect plot = chart->plotArea();
    const int y = plot.top() + qRound((1.01 - 0.5) / 2.02 * (plot.height() - 1));
    EXPECT_GT(redInBand(image, plot, y - 2, y + 2), plot.width() * 4 / 5);
    // No red anywhere else in the plot: not above the line, not on the orange one below.
    EXPECT_EQ(redInBand(image, plot, plot.top(), y - 4), 0);
    EXPECT_EQ(redInBand(image, plot, y + 4, plot.bottom()), 0);
}

// Guards against a legend drawn over the plot or one that, hidden, still takes
// its room: the legend stands beside the plot with the curve's colour, and
// hiding it gives its width back to the plot.
TEST(ChartLook, LegendStandsBesideThePlotAndHidingItWidensThePlot)
{
    auto chart = korvant::test::makeGraphChart(1);
    chart->series(0).setTitle(QStringLiteral("Column 1"));
    korvant::test::addSine(chart->series(0), 100);
    chart->replotNow();
    const QRect withLegend = chart->plotArea();
    const QImage shown = chart->toImage();
    const QRect besidePlot(withLegend.right() + 2, 0, chart->width() - withLegend.right() - 2,
                           chart->height());
    EXPECT_GT(countPixels(shown.copy(besidePlot), Qt::red, 60), 5) << "no legend symbol";
    EXPECT_LE(chart->width() - withLegend.right(), chart->width() / 3);

    chart->setLegendVisible(false);
    EXPECT_FALSE(chart->isLegendVisible());
    chart->replotNow();
    const QRect withoutLegend = chart->plotArea();
    EXPECT_GT(withoutLegend.width(), withLegend.width());
    const QImage hidden = chart->toImage();
    const QRect rightOfPlot(withoutLegend.right() + 2, 0,
                            chart->width() - withoutLegend.right() - 2, chart->height());
    if (rightOfPlot.width() > 0) {
        EXPECT_EQ(countPixels(hidden.copy(rightOfPlot), Qt::red, 60), 0);
    }

    chart->setLegendVisible(true);
    chart->setAxisLabelsVisible(ChartAxis::Left, false);
    EXPECT_FALSE(chart->axisLabelsVisible(ChartAxis::Left));
    chart->replotNow();
    // Without its labels the left axis takes less room.
    EXPECT_LT(chart->plotArea().left(), withLegend.left());
}

TEST(ChartLook, BackgroundIsALightBlueGradient)
{
    auto chart = korvant::test::makeGraphChart(0);
    const QImage image = chart->toImage();
    const QColor top = image.pixelColor(image.width() - 2, 1);
    const QColor bottom = image.pixelColor(image.width() - 2, image.height() - 2);
    EXPECT_GT(bottom.blue(), bottom.red());
    EXPECT_GT(top.lightness(), bottom.lightness());
}

// Guards against a 3-D view that loses curves or draws them over the depth
// room: every curve still shows in its colour, the plot makes room for the
// depth above and to the right, and switching back gives the flat picture.
TEST(ChartLook, View3DShowsEveryCurveAndLeavesRoomForTheDepth)
{
    auto chart = korvant::test::makeGraphChart(3);
    for (int i = 0; i < 3; ++i) {
        korvant::test::addSine(chart->series(i), 100, i);
    }
    chart->replotNow();
    const QRect flatPlot = chart->plotArea();
    const QImage flat = chart->grab().toImage();
    chart->setView3D(true);
    EXPECT_TRUE(chart->isView3D());
    chart->replotNow();
    const QRect deepPlot = chart->plotArea();
    const QImage deep = chart->grab().toImage();
    EXPECT_GT(deepPlot.top(), flatPlot.top());
    EXPECT_LT(deepPlot.right(), flatPlot.right());
    for (const QColor colour : {QColor(Qt::red), QColor(255, 128, 0), QColor(Qt::darkGreen)}) {
        EXPECT_GT(countPixels(deep, colour, 40), 50) << colour.name().toStdString();
    }
    chart->setView3D(false);
    chart->replotNow();
    EXPECT_EQ(chart->grab().toImage(), flat);
}

} // namespace

namespace {

TEST(ChartLook, CurveInInsertionOrderIsDrawnAcrossGaps)
{
    auto chart = korvant::test::makeGraphChart(1);
    chart->setLegendVisible(false);
    auto& s = chart->series(0);
    s.setXOrder(korvant::XOrder::AsAdded);
    s.setColor(QColor(200, 0, 0));
    s.setLineWidth(2);
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0 * 6.283;
        s.AddXY(i == 200 ? std::nan("") : 0.5 + 0.4 * std::cos(t), 0.8 * std::sin(t));
    }
    const QImage image = chart->toImage();
    // Both halves of the circle, before and after the gap, are on the picture.
    const int upper = korvant::test::countPixels(image.copy(0, 0, 400, 140), QColor(200, 0, 0), 60);
    const int lower =
        korvant::test::countPixels(image.copy(0, 160, 400, 140), QColor(200, 0, 0), 60);
    EXPECT_GT(upper, 100);
    EXPECT_GT(lower, 100);
}

} // namespace

namespace {

// Guards against a legend placed over the plot or symbols that stay when
// turned off: on top, the legend sits above the plot, which takes the whole
// width; without symbols, the legend shows no line in the curve's colour.
TEST(ChartLook, LegendOnTopSitsAboveThePlotAndSymbolsFollowTheirSwitch)
{
    auto chart = korvant::test::makeGraphChart(1);
    chart->series(0).setTitle(QStringLiteral("Phase"));
    chart->replotNow();
    const QRect right = chart->plotArea();
    const QImage rightImage = chart->toImage();

    chart->setLegendPosition(korvant::LegendPosition::Top);
    EXPECT_EQ(chart->legendPosition(), korvant::LegendPosition::Top);
    chart->replotNow();
    const QRect top = chart->plotArea();
    EXPECT_GT(top.top(), right.top());
    EXPECT_GT(top.width(), right.width());
    const QRect above(0, 0, chart->width(), top.top());
    const QImage topImage = chart->toImage();
    EXPECT_GT(countPixels(topImage.copy(above), Qt::red, 60), 5) << "no symbol above the plot";

    chart->setLegendSymbolsVisible(false);
    chart->replotNow();
    EXPECT_EQ(countPixels(chart->toImage().copy(above), Qt::red, 60), 0);

    chart->setLegendSymbolsVisible(true);
    chart->setLegendPosition(korvant::LegendPosition::Right);
    chart->replotNow();
    EXPECT_EQ(chart->plotArea(), right);
    EXPECT_EQ(chart->toImage(), rightImage);
}

} // namespace

namespace {

// Fault guarded: a long column title making the legend crush the plot, or
// the legend's cut title hiding the whole one.
TEST(ChartLegend, LongTitleLeavesThreeQuartersAndShowsWholeAsToolTip)
{
    const QString title = QStringLiteral("Displacement of the left bearing, mm ").repeated(135);
    for (const auto position : {korvant::LegendPosition::Right, korvant::LegendPosition::Top}) {
        auto chart = korvant::test::makeGraphChart(2);
        chart->resize(800, 600);
        chart->setLegendPosition(position);
        chart->series(0).setTitle(title);
        chart->series(1).setTitle(QStringLiteral("x"));
        korvant::test::addSine(chart->series(0), 100);
        chart->replotNow();
        QApplication::processEvents();
        const QRect plot = chart->plotArea();
        if (position == korvant::LegendPosition::Right) {
            EXPECT_LE(chart->width() - (plot.right() + 1), chart->width() / 4);
        } else {
            EXPECT_GE(plot.width(), chart->width() * 3 / 4);
            EXPECT_GE(plot.height(), chart->height() / 2);
        }
        EXPECT_EQ(chart->series(0).Title(), title);
        // The tool tip of the first entry: somewhere outside the plot.
        QString shown;
        for (int y = 0; y < chart->height() && shown.isEmpty(); y += 2) {
            for (int x = 0; x < chart->width() && shown.isEmpty(); x += 4) {
                if (plot.contains(x, y)) {
                    continue;
                }
                QHelpEvent help(QEvent::ToolTip, QPoint(x, y), chart->mapToGlobal(QPoint(x, y)));
                QApplication::sendEvent(chart.get(), &help);
                if (QToolTip::isVisible() && QToolTip::text() == title) {
                    shown = QToolTip::text();
                }
            }
        }
        EXPECT_EQ(shown, title) << static_cast<int>(position);
        QToolTip::hideText();
    }
}

} // namespace

namespace korvant {
namespace {

// The axis names were labels beside the chart: pictures lacked them, and on
// screen a long name was cut without a sign, crossed by the axis line or
// pushed under the legend. The chart now draws them: in its picture, cut
// with "…" and shown whole as the tool tip, clear of the line and legend.
TEST(ChartLook, AxisNamesAreDrawnCutToTheirRoomAndClearOfLineAndLegend)
{
    auto chart = test::makeGraphChart(1);
    chart->series(0).setTitle(QStringLiteral("a legend entry"));
    chart->setAxisPositionPercent(ChartAxis::Bottom, 50);
    chart->setAxisPositionPercent(ChartAxis::Left, 50);
    const QImage without = chart->toImage();
    const QString longName = QStringLiteral("Displacement of the third mass (mm), measured");
    chart->setAxisNames(longName, QStringLiteral("d(T)"));
    chart->replotNow();
    const QImage with = chart->toImage();

    const QRect vertical = chart->axisNameRect(ChartAxis::Left);
    const QRect horizontal = chart->axisNameRect(ChartAxis::Bottom);
    EXPECT_EQ(chart->shownAxisName(ChartAxis::Left), QStringLiteral("d(T)"));
    const QString cut = chart->shownAxisName(ChartAxis::Bottom);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_TRUE(longName.startsWith(cut.chopped(1)));
    // Drawn into the picture where the chart says.
    for (const QRect& rect : {vertical, horizontal}) {
        ASSERT_FALSE(rect.isEmpty());
        EXPECT_NE(with.copy(rect), without.copy(rect));
    }
    // Left of the vertical axis and above the horizontal one and its ticks.
    const QRect plot = chart->plotArea();
    EXPECT_LT(horizontal.right(), plot.left() + plot.width() / 2);
    EXPECT_LT(horizontal.bottom(), plot.top() + plot.height() / 2 - 4);
    EXPECT_GT(vertical.left(), plot.left() + plot.width() / 2);

    // The whole name is the tool tip of the cut one.
    QHelpEvent help(QEvent::ToolTip, horizontal.center(), chart->mapToGlobal(horizontal.center()));
    QApplication::sendEvent(chart.get(), &help);
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();

    // A long vertical name stops before the legend beside it.
    chart->setAxisNames(QStringLiteral("T"), longName + longName);
    chart->setAxisPositionPercent(ChartAxis::Left, 80);
    chart->replotNow();
    EXPECT_TRUE(chart->shownAxisName(ChartAxis::Left).endsWith(QChar(0x2026)));
    EXPECT_LE(chart->axisNameRect(ChartAxis::Left).right(), plot.right() + 1);
}

} // namespace
} // namespace korvant

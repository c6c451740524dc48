// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Fonts.h"
#include "analysis/Main.h"

namespace korvant {

namespace {

// The six slot colours of the Graph chart and the five small charts.
const QColor SlotColours[] = {Qt::red,  QColor(255, 128, 0), QColor(0, 128, 0), Qt::black,
                              Qt::blue, QColor(255, 0, 255)};

void lightBlue(Chart& chart)
{
    chart.setBackgroundGradient(QColor(255, 255, 255), QColor(190, 220, 250));
}

} // namespace

void TForm1::setUpCharts()
{
    // Graph tab: six slots over a fixed -1.01..1.01 scale, time 0..1 along
    // a zero line drawn through the middle.
    Chart& graph = *ui.Chart1;
    for (const QColor& colour : SlotColours)
        graph.addSeries(colour, QStringLiteral(" "));
    graph.setAxisRange(ChartAxis::Bottom, 0, 1);
    graph.setAxisLabelsVisible(ChartAxis::Bottom, false);
    graph.setAxisPositionPercent(ChartAxis::Bottom, 50);
    graph.setAxisGridVisible(ChartAxis::Bottom, false);
    graph.setAxisRange(ChartAxis::Left, -1.01, 1.01);
    graph.setAxisGridVisible(ChartAxis::Left, true);
    lightBlue(graph);
    graph.setLegendVisible(true);
    graph.setLegendFont(verdanaFont(11, true));
    graph.setZoomAnimationSteps(100);
    graph.setMiddleButtonScroll(true);
    graph.setPopupMenu(PopupMenu1);

    // The two phase charts: one dark red curve joined in the order of time (an orbit is a
    // loop, not sorted by x), axes crossing in the middle.
    for (Chart* phase : {ui.Chart2, ui.Chart3}) {
        phase->addSeries(QColor(64, 0, 0), QStringLiteral(" ")).setXOrder(XOrder::AsAdded);
        for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Bottom}) {
            phase->setAxisRange(axis, -1.01, 1.01);
            phase->setAxisLabelsVisible(axis, false);
            phase->setAxisPositionPercent(axis, 50);
        }
        phase->setAxisGridVisible(ChartAxis::Bottom, true);
        phase->setAxisGridVisible(ChartAxis::Left, false);
        lightBlue(*phase);
        phase->setLegendVisible(false);
        phase->setLegendPosition(LegendPosition::Top);
        phase->setLegendSymbolsVisible(false);
        phase->setZoomAnimationSteps(10);
        phase->setMiddleButtonScroll(true);
    }

    // The five small charts: six slots each, axes hidden; the time axis
    // ends at 24 until the five-graphs view sets it.
    for (Chart* small : {ui.Chart4, ui.Chart5, ui.Chart6, ui.Chart7, ui.Chart8}) {
        for (const QColor& colour : SlotColours)
            small->addSeries(colour, QStringLiteral(" "));
        small->setAxisAutomaticMinimum(ChartAxis::Bottom, true);
        small->setAxisMaximum(ChartAxis::Bottom, 24);
        small->setAxisRange(ChartAxis::Left, -1.02, 1.02);
        small->setAxisVisible(ChartAxis::Bottom, false);
        small->setAxisVisible(ChartAxis::Left, false);
        lightBlue(*small);
        small->setLegendVisible(false);
        small->setZoomAnimationSteps(100);
    }

    connect(ui.Chart1, &Chart::zoomed, this, guard(&TForm1::Chart1Zoom));
    connect(ui.Chart1, &Chart::zoomUndone, this, guard(&TForm1::Chart1UndoZoom));
    connect(ui.Chart2, &Chart::zoomed, this, guard(&TForm1::Chart2Zoom));
    connect(ui.Chart2, &Chart::zoomUndone, this, guard(&TForm1::Chart2UndoZoom));
    connect(ui.Chart3, &Chart::zoomed, this, guard(&TForm1::Chart3Zoom));
    connect(ui.Chart3, &Chart::zoomUndone, this, guard(&TForm1::Chart3UndoZoom));
    // The small charts share the Graph chart's zoom handlers.
    for (Chart* small : {ui.Chart4, ui.Chart5, ui.Chart6, ui.Chart7, ui.Chart8}) {
        connect(small, &Chart::zoomed, this, guard(&TForm1::Chart1Zoom));
        connect(small, &Chart::zoomUndone, this, guard(&TForm1::Chart1UndoZoom));
    }
}

} // namespace korvant

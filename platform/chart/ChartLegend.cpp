// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart.h"
#include "platform/chart/ChartMiddleAxes.h"

#include <QHelpEvent>
#include <QToolTip>
#include <qcustomplot.h>

#include <algorithm>

namespace korvant {

namespace {

// A box that holds the legend beside the plot at its smallest size, with
// empty cells taking the rest of the side.
QCPLayoutGrid* legendBox(QCustomPlot& plot, Qt::Orientation along)
{
    // The filler elements come before the stretch factors because the list must match the number
    // of rows or columns. Vertically the legend goes into row 0 over one filler. Horizontally it
    // goes into column 1 between two, which centres it. The factor 0.001 keeps the legend's cell
    // near its minimum size.
    auto* box = new QCPLayoutGrid;
    box->setParent(&plot); // owned by the plot while not laid out
    box->setMargins(QMargins(4, 4, 4, 4));
    if (along == Qt::Vertical) {
        box->addElement(1, 0, new QCPLayoutElement(&plot));
        box->setRowStretchFactors({0.001, 1});
    } else {
        box->addElement(0, 0, new QCPLayoutElement(&plot));
        box->addElement(0, 2, new QCPLayoutElement(&plot));
        box->setColumnStretchFactors({1, 0.001, 1});
    }
    return box;
}

} // namespace

// Both boxes must exist before placeLegend(), which goes through the two of them.
void Chart::setUpLegend()
{
    QCPLegend* legend = plot_->legend;
    legend->setVisible(true);
    legend->setBrush(Qt::white);
    rightLegendBox_ = legendBox(*plot_, Qt::Vertical);
    topLegendBox_ = legendBox(*plot_, Qt::Horizontal);
    placeLegend();
}

// Takes the layout apart and builds it again from the legend's visibility and legendPosition_, so
// it can run any number of times and from any earlier placement.
void Chart::placeLegend()
{
    QCPLegend* legend = plot_->legend;
    QCPLayoutGrid* main = plot_->plotLayout();
    for (QCPLayoutGrid* box : {rightLegendBox_, topLegendBox_}) {
        if (box->layout() == main) {
            main->take(box);
        }
    }
    // Drops the row or column that the taken box left empty, so the plot is back in cell (0, 0).
    // Without it, each switch to the top would leave one more empty row, and the cell (0, 1) used
    // below would no longer be beside the plot.
    main->simplify();
    if (legend->layout()) {
        legend->layout()->take(legend);
    }
    if (!legend->visible()) {
        // Out of the way, so a hidden legend takes no room.
        plot_->axisRect()->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
        return;
    }
    // Along the top, entries run left to right, and the inserted row 0 pushes the plot down to row
    // 1. At the side they run downwards and the plot stays in row 0.
    if (legendPosition_ == LegendPosition::Top) {
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        topLegendBox_->addElement(0, 1, legend);
        main->insertRow(0);
        main->addElement(0, 0, topLegendBox_);
        main->setRowStretchFactor(0, 0.001);
    } else {
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        rightLegendBox_->addElement(0, 0, legend);
        main->addElement(0, 1, rightLegendBox_);
        main->setColumnStretchFactor(1, 0.001);
    }
}

// Gives each title about a quarter of the chart's width, less what surrounds the text. For a chart
// 800 wide with legend margins of 7 and entry margins of 8, around is 8 + 4 + 14 + 16 = 42, plus
// 32 + 7 for symbols, or 81, which leaves 119 for text. On a narrow chart the width of "WWW…" is
// the floor.
void Chart::elideLegendTitles()
{
    QCPLegend* legend = plot_->legend;
    const QFontMetrics metrics(legend->font());
    // Beside its text an entry needs the box's, the legend's and its own
    // margins, the legend's frame, and the symbol with its padding.
    const QMargins legendMargins = legend->margins();
    QMargins itemMargins(8, 2, 8, 2);
    if (legend->itemCount() > 0) {
        itemMargins = legend->item(0)->margins();
    }
    int around = 8 + 4 + legendMargins.left() + legendMargins.right() + itemMargins.left() +
                 itemMargins.right();
    if (legendSymbols_) {
        around += legend->iconSize().width() + legend->iconTextPadding();
    }
    const int room =
        std::max(metrics.horizontalAdvance(QStringLiteral("WWW…")), width() / 4 - around);
    // The widest entry sets how many fit in a row along the top: at 120 in a chart 800 wide, 720 /
    // 120 = 6. The result stays at least 1, since a wrap of 0 means no wrapping, and the inner
    // maximum avoids a division by zero when there are no series.
    int widest = 0;
    for (const auto& s : series_) {
        const QString shown = metrics.elidedText(s->title_, Qt::ElideRight, room);
        widest = std::max(widest, metrics.horizontalAdvance(shown) + around);
        // Only the plottables' names are cut. title_ stays whole, so a later call with more room
        // can lengthen the entry again.
        for (QCPAbstractPlottable* p : s->plottables()) {
            p->setName(shown);
        }
    }
    // Along the top, entries wrap into rows that fit the width.
    legend->setWrap(legendPosition_ == LegendPosition::Top
                        ? std::max(1, width() * 9 / 10 / std::max(widest, 1))
                        : 0);
}

QString Chart::legendTitleAt(const QPoint& pos) const
{
    const QCPLegend* legend = plot_->legend;
    if (!legend->visible()) {
        return {};
    }
    // The entries' rectangles are in the plot's coordinates, while pos is in the chart's.
    const QPoint inPlot = pos - plot_->pos();
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
        if (!item || !item->outerRect().contains(inPlot)) {
            continue;
        }
        // An entry belongs to the series whose active plottable it shows, the same one
        // rebuildLegend() adds.
        for (const auto& s : series_) {
            if (s->active() == item->plottable()) {
                return s->Title();
            }
        }
    }
    return {};
}

bool Chart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A cut legend title shows whole as the tool tip of its entry.
        const auto* help = static_cast<QHelpEvent*>(event);
        QString title = legendTitleAt(help->pos());
        if (title.isEmpty())
            title = middleAxes_->nameAt(help->pos() - plot_->pos());
        if (title.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), title, this);
        }
        // Handled even when there is nothing to show, so the base class doesn't put up a tool tip
        // of its own.
        return true;
    }
    return QWidget::event(event);
}

void Chart::setLegendVisible(bool visible)
{
    // Set first, because placeLegend() reads it to decide where the legend goes.
    plot_->legend->setVisible(visible);
    placeLegend();
    requestReplot();
}

bool Chart::isLegendVisible() const
{
    return plot_->legend->visible();
}

void Chart::setLegendFont(const QFont& font)
{
    plot_->legend->setFont(font);
    for (int i = 0; i < plot_->legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPAbstractLegendItem*>(plot_->legend->item(i))) {
            item->setFont(font);
        }
    }
    // Text widths follow the font, so the titles are cut and the wrap is worked out again.
    elideLegendTitles();
    requestReplot();
}

void Chart::setLegendPosition(LegendPosition position)
{
    legendPosition_ = position;
    placeLegend();
    // The wrap depends on the position, so it follows the move.
    elideLegendTitles();
    requestReplot();
}

void Chart::setLegendSymbolsVisible(bool visible)
{
    legendSymbols_ = visible;
    // Hiding the symbols frees 32 + 7 = 39 pixels, which the call below hands to the titles.
    plot_->legend->setIconSize(visible ? QSize(32, 18) : QSize(0, 0));
    plot_->legend->setIconTextPadding(visible ? 7 : 0);
    elideLegendTitles();
    requestReplot();
}

void Chart::rebuildLegend()
{
    QCPLegend* legend = plot_->legend;
    legend->clearItems();
    for (const auto& s : series_) {
        s->active()->addToLegend(legend);
    }
    // Setting the same font again carries it to the new entries, and also cuts their titles and
    // requests the replot.
    setLegendFont(legend->font());
}

} // namespace korvant

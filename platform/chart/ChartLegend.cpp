#include "platform/chart/Chart.h"

#include <qcustomplot.h>

namespace korvant {

namespace {

// A box that holds the legend beside the plot at its smallest size, with
// empty cells taking the rest of the side.
QCPLayoutGrid* legendBox(QCustomPlot& plot, Qt::Orientation along)
{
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

void Chart::setUpLegend()
{
    QCPLegend* legend = plot_->legend;
    legend->setVisible(true);
    legend->setBrush(Qt::white);
    rightLegendBox_ = legendBox(*plot_, Qt::Vertical);
    topLegendBox_ = legendBox(*plot_, Qt::Horizontal);
    placeLegend();
}

void Chart::placeLegend()
{
    QCPLegend* legend = plot_->legend;
    QCPLayoutGrid* main = plot_->plotLayout();
    for (QCPLayoutGrid* box : {rightLegendBox_, topLegendBox_}) {
        if (box->layout() == main) {
            main->take(box);
        }
    }
    main->simplify();
    if (legend->layout()) {
        legend->layout()->take(legend);
    }
    if (!legend->visible()) {
        // Out of the way, so a hidden legend takes no room.
        plot_->axisRect()->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
        return;
    }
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

void Chart::setLegendVisible(bool visible)
{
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
    requestReplot();
}

QFont Chart::legendFont() const
{
    return plot_->legend->font();
}

void Chart::setLegendPosition(LegendPosition position)
{
    legendPosition_ = position;
    placeLegend();
    requestReplot();
}

void Chart::setLegendSymbolsVisible(bool visible)
{
    legendSymbols_ = visible;
    plot_->legend->setIconSize(visible ? QSize(32, 18) : QSize(0, 0));
    plot_->legend->setIconTextPadding(visible ? 7 : 0);
    requestReplot();
}

void Chart::rebuildLegend()
{
    QCPLegend* legend = plot_->legend;
    legend->clearItems();
    for (const auto& s : series_) {
        s->active()->addToLegend(legend);
    }
    setLegendFont(legend->font());
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/GridColumnEdges.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvant {
namespace {

// A grid as the data base tab shows it: no headers, 64-pixel columns.
struct Grid
{
    Grid()
    {
        model.setItem(0, 0, new QStandardItem(QStringLiteral("Displacement of the left bearing")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("0.0998334166468282")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("x")));
        model.setItem(0, 2, new QStandardItem(QStringLiteral("y")));
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.horizontalHeader()->setDefaultSectionSize(64);
        view.resize(500, 300);
        new GridColumnEdges(view);
        view.show();
        QApplication::processEvents();
    }
    QWidget* area() { return view.viewport(); }
    QPoint rightEdge(int column)
    {
        return {view.columnViewportPosition(column) + view.columnWidth(column) - 1, 10};
    }

    QStandardItemModel model;
    QTableView view;
};

// Fault guarded: a grid without headers whose columns the user cannot widen,
// so long numbers and titles stay cut.
TEST(GridColumnEdges, DraggingTheRightEdgeResizesTheColumn)
{
    Grid grid;
    const QPoint edge = grid.rightEdge(0);
    QTest::mouseMove(grid.area(), edge);
    EXPECT_EQ(grid.area()->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(grid.area(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(grid.area(), edge + QPoint(90, 0));
    QTest::mouseRelease(grid.area(), Qt::LeftButton, {}, edge + QPoint(90, 0));
    EXPECT_EQ(grid.view.columnWidth(0), 64 + 90);
    EXPECT_EQ(grid.view.columnWidth(1), 64);
    EXPECT_FALSE(grid.view.selectionModel()->hasSelection()); // grabbing an edge selects nothing

    // Narrower again, never below the smallest width.
    const QPoint wide = grid.rightEdge(0);
    QTest::mousePress(grid.area(), Qt::LeftButton, {}, wide);
    QTest::mouseMove(grid.area(), wide - QPoint(400, 0));
    QTest::mouseRelease(grid.area(), Qt::LeftButton, {}, wide - QPoint(400, 0));
    EXPECT_EQ(grid.view.columnWidth(0), grid.view.horizontalHeader()->minimumSectionSize());
}

TEST(GridColumnEdges, DoubleClickOnTheEdgeFitsTheText)
{
    Grid grid;
    QTest::mouseDClick(grid.area(), Qt::LeftButton, {}, grid.rightEdge(0));
    const int text = grid.view.fontMetrics().horizontalAdvance(
        QStringLiteral("Displacement of the left bearing"));
    EXPECT_GE(grid.view.columnWidth(0), text);
    EXPECT_EQ(grid.view.columnWidth(1), 64);
    // Inside a cell a click selects as before.
    QTest::mouseClick(grid.area(), Qt::LeftButton, {},
                      QPoint(grid.view.columnViewportPosition(1) + 30, 10));
    EXPECT_TRUE(grid.view.selectionModel()->isSelected(grid.model.index(0, 1)));
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "table/DataTable.h"
#include "table/DataTableModel.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

// Checks the Qt item model that shows a DataTable to views: read-only cells, whole texts as
// tooltips, and one reset per reload. The table is addressed as (column, row) but model.index as
// (row, column), so the cell set at (1, 2) is read at index(2, 1). The model is built on a live
// table, and reload() is what announces later changes of that table to the views.
TEST(DataTableModelTest, ShowsEveryCellReadOnlyWithoutHeaders)
{
    DataTable table(2, 3);
    table.setCell(0, 0, "t");
    table.setCell(1, 2, "9");
    DataTableModel model(table);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "t");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "9");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "x"));
    // A cell has no children. A flat table must answer 0 for a valid parent, or views would take
    // it for a tree.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

// Fault guarded: a number or title cut by its 64-pixel column with no way to
// read it whole.
TEST(DataTableModelTest, ToolTipIsTheWholeText)
{
    DataTable table(1, 3);
    table.setCell(0, 0, "Displacement of the left bearing");
    table.setCell(0, 1, "0.0998334166468282");
    DataTableModel model(table);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
              "Displacement of the left bearing");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), "0.0998334166468282");
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::ToolTipRole).isValid()); // nothing to show
}

TEST(DataTableModelTest, ReloadResetsViewsToTheNewTable)
{
    DataTable table;
    DataTableModel model(table);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    table.setCell(4, 9, "new");
    model.reload();
    // Exactly one: the write to the table raises no reset by itself, only reload() does.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.data(model.index(9, 4)).toString(), "new");
}

} // namespace
} // namespace korvant

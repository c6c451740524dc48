// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DataTableModel.h"

#include "table/DataTable.h"

namespace korvant {

// Gives Qt views read-only access to a table held by reference, which must therefore outlive the
// model. Counts and cells are fetched from the table on each call and not kept, so views learn of
// a change only through reload.
DataTableModel::DataTableModel(const DataTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table)
{
}

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows. The table's limits fit easily into an
    // int.
    return parent.isValid() ? 0 : int(table_.rowCount());
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(table_.columnCount());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QString text = table_.cell(index.column(), index.row());
    // The tool tip shows a text the column is too narrow for in full.
    if (role == Qt::ToolTipRole && text.isEmpty())
        return {};
    return text;
}

QVariant DataTableModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void DataTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

} // namespace korvant

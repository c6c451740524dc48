// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetCells.h"

#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

void SheetCells::touch(std::int64_t column, std::int64_t row)
{
    lastColumn_ = std::max(lastColumn_, column);
    lastRow_ = std::max(lastRow_, row);
}

void SheetCells::set(std::int64_t column, std::int64_t row, const QString& text)
{
    touch(column, row);
    if (!text.isEmpty())
        table_.setCell(column, row, text);
}

LoadedCounts SheetCells::finish()
{
    const LoadedCounts counts{lastColumn_ + 1, lastRow_ + 1};
    table_.setColumnCount(counts.columns);
    table_.setRowCount(std::min(counts.rows + 2, DataTable::MaxRows));
    return counts;
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ReadByFilter.h"

#include "table/CsvFiles.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

namespace korvant {

// Loads a file into a table by the index of the chosen filter. readAheadByFilter runs first and
// gives a separate table for CSV; readByFilter then moves that table in or, without one, lets the
// index's reader fill the table itself.
std::optional<DataTable> readAheadByFilter(const QString& path, int filterIndex)
{
    if (filterIndex != CsvFilterIndex)
        return std::nullopt;
    DataTable table;
    readCsv(table, path);
    return table;
}

LoadedCounts readByFilter(DataTable& table, const QString& path, int filterIndex,
                          std::optional<DataTable> readAhead)
{
    // A table read ahead wins over filterIndex, which is then not looked at.
    if (readAhead) {
        table = std::move(*readAhead);
        return {table.columnCount(), table.rowCount()};
    }
    switch (filterIndex) {
    case 1:
        return ImportWorkbook(table, path);
    case 2:
        return readKsdb(table, path);
    case 3:
        return readTextColumn(table, path);
    case CsvFilterIndex:
        return readCsv(table, path);
    default:
        return {table.columnCount(), table.rowCount()};
    }
}

} // namespace korvant

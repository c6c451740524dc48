#include "table/ReadByFilter.h"

#include "table/DataTable.h"
#include "table/Workbook.h"

namespace korvant {

LoadedCounts readByFilter(DataTable& table, const QString& path, int filterIndex)
{
    switch (filterIndex) {
    case 1:
        return ImportWorkbook(table, path);
    case 2:
        return readKsdb(table, path);
    case 3:
        return readTextColumn(table, path);
    default:
        return {table.columnCount(), table.rowCount()};
    }
}

} // namespace korvant

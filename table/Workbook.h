#pragma once

#include "table/DataBaseFiles.h"

#include <QString>

namespace korvant {

class DataTable;

// The first worksheet's used range from A1 into the table (R + 2 rows, C
// columns); the format is chosen by the file's content (.xlsx or .xls).
// Returns R and C. Throws FormatError / FileError naming the file; the table
// then holds what was read before the error.
LoadedCounts ImportWorkbook(DataTable& table, const QString& path);

// One sheet "Код 503" with every cell's text; .xls as BIFF8, anything else
// as .xlsx (a path without extension gets ".xlsx"). False when the save
// failed, leaving no partial file; never throws.
bool ExportWorkbook(const DataTable& table, const QString& path);

} // namespace korvant

#pragma once

#include "table/DataBaseFiles.h"

#include <QString>

namespace korvant {

class DataTable;

// Reads the first worksheet of a BIFF workbook (a compound file) into the
// table through libfreexl: the sheet's stated range from A1, R + 2 rows,
// C columns. Returns R and C. Throws the workbook error.
LoadedCounts readXls(DataTable& table, const QString& path);

} // namespace korvant

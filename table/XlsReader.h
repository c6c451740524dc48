#pragma once

#include "table/DataBaseFiles.h"

#include <QString>

namespace korvant {

class DataTable;

// Reads the first worksheet of a BIFF workbook (a compound file) into the
// table: its stated range from A1, R + 2 rows, C columns; returns R and C.
// libfreexl reads it in a child process, so that a file it cannot take ends
// in an error rather than a crash; the booleans, errors and formula results
// that libfreexl leaves out are read from the records beside it, in the
// same child. Throws the workbook error; the table then holds the cells
// read before it.
LoadedCounts readXls(DataTable& table, const QString& path);

} // namespace korvant

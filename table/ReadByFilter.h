#pragma once

#include "table/DataBaseFiles.h"

#include <QString>

namespace korvant {

class DataTable;

// The reader that an open dialog's filter chooses, not the file's extension:
// 1 a workbook, 2 a .ksdb data base, 3 a one-column text file. Any other
// index reads nothing and reports the table's counts as they are.
LoadedCounts readByFilter(DataTable& table, const QString& path, int filterIndex);

} // namespace korvant

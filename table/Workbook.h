// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <optional>

namespace korvant {

class DataTable;

// The first worksheet's used range from A1 into the table (R + 2 rows, C
// columns); the format is chosen by the file's content (.xlsx or .xls).
// Returns R and C. Throws FormatError / FileError naming the file; the table
// then holds what was read before the error.
LoadedCounts ImportWorkbook(DataTable& table, const QString& path);

// One sheet "Код 503" with every cell's text; .xls as BIFF8, anything else
// as .xlsx (a path without extension gets ".xlsx"). Saved atomically; a
// failure throws FileError (Cannot create file "PATH". <reason>) and leaves
// the target as it was.
void ExportWorkbook(const DataTable& table, const QString& path);

// Why the table cannot be written in the format ExportWorkbook would choose
// for path (too many rows or columns for an .xls, a cell text too long for
// a workbook), as a sentence for the user; empty when it fits.
std::optional<QString> workbookExportProblem(const DataTable& table, const QString& path);

} // namespace korvant

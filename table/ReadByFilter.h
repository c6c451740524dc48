// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include "table/DataTable.h"

#include <QString>
#include <optional>

namespace korvant {

// The open dialogs' filter of CSV files, after the other three.
constexpr int CsvFilterIndex = 4;

// A CSV file is read whole into a table of its own before anything loaded
// is let go of, so that a file that cannot be read leaves it as it was;
// nothing for the other filters.
std::optional<DataTable> readAheadByFilter(const QString& path, int filterIndex);

// The reader that an open dialog's filter chooses, not the file's extension:
// 1 a workbook, 2 a .ksdb data base, 3 a one-column text file, 4 CSV. Any
// other index reads nothing and reports the table's counts as they are. A
// table read ahead takes the table's place instead.
LoadedCounts readByFilter(DataTable& table, const QString& path, int filterIndex,
                          std::optional<DataTable> readAhead = std::nullopt);

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;

// The most bytes that the parts of a binary workbook read together may
// inflate to, as for an .xlsx.
inline constexpr std::int64_t XlsbInflateBudget = std::int64_t(1) << 30;

// Reads the first worksheet (in workbook order) of an Office Open XML
// workbook in binary records (.xlsb) into the table: its used range from
// A1, R + 2 rows, C columns; returns R and C. Throws the workbook error; the
// table then holds the cells read before it.
LoadedCounts readXlsb(DataTable& table, const QString& path,
                      std::int64_t inflateBudget = XlsbInflateBudget);
// The same from the file's bytes in memory; path only names it in errors.
LoadedCounts readXlsbBytes(DataTable& table, const QByteArray& file, const QString& path,
                           std::int64_t inflateBudget = XlsbInflateBudget);

} // namespace korvant

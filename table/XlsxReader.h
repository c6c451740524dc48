// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;

struct XlsxLimits
{
    // The most bytes that all parts read together may inflate to.
    std::int64_t inflateBudget = std::int64_t(1) << 30;
    // The sheet's rows are parsed in segments of about this many bytes.
    qsizetype segmentBytes = 1 << 20;
};

// Reads the first worksheet (in workbook order) of an Office Open XML
// workbook into the table: its used range from A1, R + 2 rows, C columns.
// Returns R and C. Throws the workbook error; the table then holds the
// cells read before it.
LoadedCounts readXlsx(DataTable& table, const QString& path, const XlsxLimits& limits = {});
// The same from the file's bytes in memory; path only names it in errors.
LoadedCounts readXlsxBytes(DataTable& table, const QByteArray& file, const QString& path,
                           const XlsxLimits& limits = {});

} // namespace korvant

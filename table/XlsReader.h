// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>

namespace korvant {

class DataTable;

// Reads the first worksheet of a BIFF workbook into the table: its used
// range from A1, R + 2 rows, C columns; returns R and C. The file is a
// compound file holding a BIFF5-8 workbook stream, or a BIFF2-4 worksheet
// file. Throws the workbook error naming path; the table then holds the
// cells read before it.
LoadedCounts readXls(DataTable& table, const QString& path);

// The same from the file's bytes in memory; path only names it in errors.
LoadedCounts readXlsBytes(DataTable& table, const QByteArray& file, const QString& path);

// Whether the bytes begin like a file readXls takes.
bool looksLikeXls(const QByteArray& head);

} // namespace korvant

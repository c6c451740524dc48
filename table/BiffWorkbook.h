// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArrayView>
#include <QString>

namespace korvant {

class DataTable;

// Reads the first worksheet of a BIFF stream into the table, from A1 to the
// last cell record, R + 2 rows and C columns; returns R and C. The stream is
// a compound file's workbook stream (BIFF5-8) or a BIFF2-4 worksheet file.
// Only the cells are kept, so memory follows them, not the used range.
// Throws the workbook error naming path (damaged, encrypted, no worksheet);
// the table then holds the cells read before it.
LoadedCounts readBiffWorkbook(DataTable& table, QByteArrayView stream, const QString& path);

// Whether the bytes begin like a BIFF2-4 worksheet file.
bool isBiffWorksheetFile(QByteArrayView head);

// "#DIV/0!" and the other error texts, by their BIFF codes.
const char* biffErrorText(std::uint8_t code);

} // namespace korvant

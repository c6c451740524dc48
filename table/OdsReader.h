// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;
class ZipArchive;

struct OdsLimits
{
    // The most bytes that all parts read together may inflate to, as for an
    // .xlsx.
    std::int64_t inflateBudget = std::int64_t(1) << 30;
    // Tables whose content part is at least this large are read in pieces
    // of about pieceBytes, side by side; smaller ones in one pass.
    std::int64_t piecesFrom = std::int64_t(4) << 20;
    qsizetype pieceBytes = 256 * 1024;
};

// Reads the first table (in document order) of an OpenDocument spreadsheet
// into the table: its used range from A1, R + 2 rows, C columns; returns R
// and C. Repeated rows and cells are written out only where they hold a
// value. Throws the workbook error; the table then holds the cells read
// before it.
LoadedCounts readOds(DataTable& table, const QString& path, const OdsLimits& limits = {});
// The same from the file's bytes in memory; path only names it in errors.
LoadedCounts readOdsBytes(DataTable& table, const QByteArray& file, const QString& path,
                          const OdsLimits& limits = {});

// Whether a zip archive holds an OpenDocument document: its mimetype says
// so, or it has the document's content.xml and no Office Open XML parts.
bool isOpenDocument(const ZipArchive& zip);

} // namespace korvant

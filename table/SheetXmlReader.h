// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvant {

class DataTable;
class ZipArchive;

// What the cells of a worksheet part refer to elsewhere in the workbook.
struct SheetContext
{
    std::vector<QString> sharedStrings;
    std::vector<bool> dateStyles; // per cell format: shows its number as a date
    bool date1904 = false;
    // Characters all cells may hold together (see cellCharacterBudget).
    std::int64_t characterBudget = std::numeric_limits<std::int64_t>::max();
};

// Reads the cells of the worksheet part into the table, from A1 to the last
// cell element, and gives it R + 2 rows and C columns; returns R and C.
// The part is streamed: a thread of its own inflates it and cuts its rows
// into segments of about segmentBytes, each parsed on a worker thread
// (straight from the bytes in the usual shape, else by QXmlStreamReader)
// and written to the table in document order. Parts that cannot be cut safely
// (comments, CDATA, processing instructions, encodings other than UTF-8)
// are parsed in one pass. Throws the workbook error; the table then holds
// the cells before the fault.
LoadedCounts readSheetPart(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context,
                           qsizetype segmentBytes);

// Strings may carry characters XML cannot hold as _xHHHH_ escapes.
QString decodeXmlEscapes(const QString& text);

} // namespace korvant

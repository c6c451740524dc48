// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader on any text: a table or one of its errors, never cells
// left behind by a failed read.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    DataTable table;
    try {
        const LoadedCounts counts = readCsvText(table, fuzz::bytesOf(data, size), "fuzz.csv");
        if (counts.columns > DataTable::MaxColumns || counts.rows > DataTable::MaxRows)
            fuzz::broken("a table beyond the limits was read");
    } catch (const Error&) {
        if (table.columnCount() > 1 || table.rowCount() > 1)
            fuzz::broken("a failed read left cells in the table");
    }
    return 0;
}

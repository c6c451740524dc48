// SPDX-License-Identifier: GPL-3.0-or-later
// The .ksdb reader on any bytes: a table or one of its errors, and a table
// that is read is within the limits.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    DataTable table;
    try {
        const LoadedCounts counts = readKsdbBytes(table, fuzz::bytesOf(data, size), "fuzz.ksdb");
        if (counts.columns > DataTable::MaxColumns || counts.rows > DataTable::MaxRows)
            fuzz::broken("a table beyond the limits was read");
    } catch (const Error&) {
        if (table.columnCount() > 1 || table.rowCount() > 1)
            fuzz::broken("a failed read left cells in the table");
    }
    return 0;
}

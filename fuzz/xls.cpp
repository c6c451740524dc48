// SPDX-License-Identifier: GPL-3.0-or-later
// The .xls reader (compound file, records, texts) on any bytes, in process.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "table/DataTable.h"
#include "table/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    DataTable table;
    try {
        readXlsBytes(table, fuzz::bytesOf(data, size), "fuzz.xls");
    } catch (const Error&) {
    }
    return 0;
}

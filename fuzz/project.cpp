// SPDX-License-Identifier: GPL-3.0-or-later
// A project's table from any bytes, as the project reader decodes them.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"
#include "table/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const QStringList lines = decodeLines(fuzz::bytesOf(data, size));
    DataTable table;
    try {
        readProjectTable(table, lines, "fuzz.ksp");
        for (int number = 3; number < ProjectLayout::FirstCellLine; ++number)
            (void)projectInteger(lines, number);
    } catch (const Error&) {
    }
    return 0;
}

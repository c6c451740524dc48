// SPDX-License-Identifier: GPL-3.0-or-later
// The one-column text reader on any bytes: its lines are the decoded lines.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/TextLineFile.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    DataTable table;
    try {
        readTextColumnBytes(table, bytes, "fuzz.txt");
    } catch (const Error&) {
        return 0;
    }
    const QStringList lines = decodeLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (table.cell(0, i) != lines[i])
            fuzz::broken("a cell differs from its line");
    return 0;
}

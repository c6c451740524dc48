// SPDX-License-Identifier: GPL-3.0-or-later
// The .ods reader on any bytes, with a small inflate budget, so that a bomb
// is refused, not followed.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "table/DataTable.h"
#include "table/OdsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    DataTable table;
    try {
        readOdsBytes(table, fuzz::bytesOf(data, size), "fuzz.ods", std::int64_t(64) << 20);
    } catch (const Error&) {
    }
    return 0;
}

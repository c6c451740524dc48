// SPDX-License-Identifier: GPL-3.0-or-later
// The .xlsx reader on any bytes, with a small inflate budget (so a bomb is
// refused, not followed) and the sheet cut into pieces of a size the input
// chooses, as the pieces of a large sheet fall.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "table/DataTable.h"
#include "table/XlsxReader.h"

// The target's own budget, far below the reader's: every run stays quick, and
// the XML bounds (1,024 attributes, 256 levels) lie within a few kilobytes.
constexpr std::int64_t InflateBudget = std::int64_t(4) << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    if (size < 1)
        return 0;
    XlsxLimits limits;
    limits.inflateBudget = InflateBudget;
    limits.segmentBytes = qsizetype(64) << (data[size - 1] % 15);
    DataTable table;
    try {
        readXlsxBytes(table, fuzz::bytesOf(data, size), "fuzz.xlsx", limits);
    } catch (const Error&) {
    }
    return 0;
}

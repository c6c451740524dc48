// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/BlockOutput.h"
#include "table/DataTable.h"

#include <algorithm>
#include <cstdint>

namespace korvant {

// How many cells a writer puts into one piece of its output: about PlannedBytes of them,
// judged from what the table's cells take in memory, so that a table of long texts holds
// as little of its output at once as one of short numbers.
inline std::int64_t cellsPerPiece(const DataTable& table)
{
    std::int64_t cells = 0;
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        cells += std::min(table.storedRows(c), table.rowCount());
    // A number's line takes about eight bytes; memory per cell errs high, by the room kept.
    const double perCell =
        cells == 0 ? 8.0 : std::max(8.0, double(table.cellBytes()) / double(cells));
    return std::clamp<std::int64_t>(std::int64_t(double(PieceBytes::PlannedBytes) / perCell), 16,
                                    PieceBytes::PlannedBytes / 8);
}

} // namespace korvant

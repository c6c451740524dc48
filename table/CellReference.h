// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace korvant {

// A cell of a worksheet, counted from 0.
struct CellPosition
{
    std::int64_t column = 0;
    std::int64_t row = 0;
};

// "B12" -> column 1, row 11. Empty for a text that is no A1-style
// reference; positions beyond 16,384 columns or 1,048,576 rows are returned
// as they are, for the caller to refuse.
std::optional<CellPosition> parseCellReference(QStringView text);

// Column 1, row 11 -> "B12".
QString formatCellReference(CellPosition cell);

} // namespace korvant

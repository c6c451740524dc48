// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;

// Writes a worksheet's cells into the table and keeps its used range: from
// A1 to the largest row and column that hold a cell, with or without value.
class SheetCells
{
public:
    explicit SheetCells(DataTable& table) : table_(table) {}

    // A cell element at (column, row), counted from 0, without a value.
    void touch(std::int64_t column, std::int64_t row);
    // A cell with its text; the empty text writes nothing.
    void set(std::int64_t column, std::int64_t row, const QString& text);
    // Gives the table the used range's C columns and R + 2 rows (the two
    // empty rows are dropped where they would pass the row limit); returns
    // R and C, at least 1 each.
    LoadedCounts finish();

private:
    DataTable& table_;
    std::int64_t lastColumn_ = 0;
    std::int64_t lastRow_ = 0;
};

} // namespace korvant

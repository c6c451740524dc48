// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"
#include "table/TableBuilder.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <limits>

namespace korvant {

// Writes a worksheet's cells into the table and keeps its used range: from
// A1 to the largest row and column that hold a cell, with or without value.
class SheetCells
{
public:
    explicit SheetCells(DataTable& table) : table_(table) {}

    // At most this many characters in all cells together, else the workbook
    // error naming path: one long text referred to from many cells would
    // otherwise fill memory from a small file.
    void limitCharacters(std::int64_t characters, const QString& path);

    // A cell element at (column, row), counted from 0, without a value.
    void touch(std::int64_t column, std::int64_t row);
    // A cell with its text; the empty text writes nothing.
    void set(std::int64_t column, std::int64_t row, QStringView text);
    // For cells the caller writes into table() itself, with touch for their
    // range: counts their characters, or is false and counts nothing when
    // they would pass the limit.
    bool countCharacters(std::int64_t characters);
    // Whether this many more characters stay inside the limit, for a reader
    // that repeats a cell before writing it; refuseCharacters() then throws
    // the limit's error.
    bool canHold(double characters) const
    {
        return characters <= double(characterLimit_ - characters_);
    }
    [[noreturn]] void refuseCharacters() const;
    TableBuilder& table() { return table_; }
    // Gives the table the used range's C columns and R + 2 rows (the two
    // empty rows are dropped where they would pass the row limit); returns
    // R and C, at least 1 each.
    LoadedCounts finish();

private:
    TableBuilder table_;
    QString path_;
    std::int64_t characterLimit_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t characters_ = 0;
    std::int64_t lastColumn_ = 0;
    std::int64_t lastRow_ = 0;
};

// What the cells read from stateBytes bytes of a file may hold: more than
// any real workbook puts in them (a number or a date is a few characters
// per byte of its record), far less than the memory of a computer.
std::int64_t cellCharacterBudget(std::int64_t stateBytes);

} // namespace korvant

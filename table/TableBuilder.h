// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"
#include "table/TextColumn.h"

#include <QStringView>
#include <cstdint>
#include <optional>

namespace korvant {

// What a loader fills a table through. Loaders write each column from the
// top, so a cell that is its column's next row is appended at once; for
// cells copied or decoded on other threads a loader first makes room for a
// run of them here, on the thread that owns the table, and then lets the
// other threads write into it. A handle on the table, cheap to make.
class TableBuilder
{
public:
    explicit TableBuilder(DataTable& table) : table_(&table) {}

    DataTable& table() const { return *table_; }
    std::int64_t columnCount() const { return table_->columnCount(); }
    std::int64_t rowCount() const { return table_->rowCount(); }
    std::int64_t rowLimit() const { return table_->rowLimit(); }
    void setColumnCount(std::int64_t n) const { table_->setColumnCount(n); }
    void setRowCount(std::int64_t n) const { table_->setRowCount(n); }
    std::int64_t storedRows(std::int64_t column) const { return table_->storedRows(column); }

    void setCell(std::int64_t column, std::int64_t row, QStringView text) const
    {
        table_->setCell(column, row, text);
    }
    // setCell, quick when the row is the column's next one.
    void appendCell(std::int64_t column, std::int64_t row, QStringView text) const
    {
        std::vector<TextColumn>& columns = table_->columns_;
        if (column >= 0 && std::size_t(column) < columns.size() && row < table_->rowLimit_ &&
            row == columns[std::size_t(column)].size() && !text.isEmpty() &&
            std::uint64_t(text.size()) <= 0xFFFFFFFFu) {
            columns[std::size_t(column)].append(text);
            if (row >= table_->rowCount_)
                table_->rowCount_ = row + 1;
        } else {
            table_->setCell(column, row, text);
        }
    }

    // A hint: room for `rows` cells of `characters` in all, for a column
    // inside the counts; `populate` makes it resident at once.
    void reserveColumn(std::int64_t column, std::int64_t rows, std::int64_t characters,
                       bool populate = true) const;

    // Room for `count` rows of `characters` in all, when `row` is the
    // column's next one and the rows fit the limit (nullopt, nothing done,
    // otherwise)...
    std::optional<TextColumn::Room> appendRoom(std::int64_t column, std::int64_t row,
                                               qsizetype count, std::int64_t characters) const;
    // ...then the lines written into it, on any thread, rooms of one table
    // side by side, while nothing else changes the table...
    void fillLines(std::int64_t column, TextColumn::Room room, const TextLines& lines,
                   qsizetype first, qsizetype count) const;
    // ...or the room's place, for a loader that decodes cells straight into it.
    TextColumn::RoomCells roomCells(std::int64_t column, TextColumn::Room room) const
    {
        return table_->columns_[std::size_t(column)].cells(room);
    }

private:
    DataTable* table_;
};

} // namespace korvant

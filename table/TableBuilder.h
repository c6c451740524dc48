// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataTable.h"
#include "table/TextColumn.h"

#include <QStringView>
#include <cstdint>
#include <optional>

namespace korvant {

// What a loader fills a table through. Loaders write each column from the
// top, so a cell that is its column's next row is appended at once; cells
// decoded on other threads go into pieces of their columns that the loader
// starts here, on the thread that owns the table, and splices in once they
// are filled. A handle on the table, cheap to make.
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

    // A hint: room for about `rows` cells, for a column inside the counts,
    // which is made if it is not yet stored.
    void reserveColumn(std::int64_t column, std::int64_t rows) const;

    // A piece for `count` rows of a column inside the counts from `row` on,
    // about `units` characters in all, when they fit the limit (nullopt,
    // nothing done, otherwise); the row count grows to hold them. The piece
    // is filled on any thread...
    std::optional<ColumnPiece> startPiece(std::int64_t column, std::int64_t row, std::int64_t count,
                                          std::uint64_t units) const;
    // ...and then spliced in, the pieces of a column in the order of their
    // rows, after the column's stored rows, while nothing else changes the
    // table (different columns may be spliced side by side).
    void splice(std::int64_t column, ColumnPiece&& piece) const;

private:
    DataTable* table_;
};

} // namespace korvant

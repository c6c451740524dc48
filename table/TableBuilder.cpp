// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableBuilder.h"

#include <algorithm>

namespace korvant {

void TableBuilder::reserveColumn(std::int64_t column, std::int64_t rows) const
{
    if (column < 0 || column >= table_->columnCount_)
        return;
    std::vector<TextColumn>& columns = table_->columns_;
    if (column >= std::int64_t(columns.size()))
        columns.resize(std::size_t(column) + 1);
    columns[std::size_t(column)].reserve(std::min(rows, table_->rowLimit_));
}

std::optional<ColumnPiece> TableBuilder::startPiece(std::int64_t column, std::int64_t row,
                                                    std::int64_t count, std::uint64_t units) const
{
    if (column < 0 || column >= table_->columnCount_ || row < 0 || count < 0 ||
        row + count > table_->rowLimit_)
        return std::nullopt;
    std::vector<TextColumn>& columns = table_->columns_;
    if (column >= std::int64_t(columns.size()))
        columns.resize(std::size_t(column) + 1);
    table_->rowCount_ = std::max<std::int64_t>(table_->rowCount_, row + count);
    return ColumnPiece(row, count, units);
}

void TableBuilder::splice(std::int64_t column, ColumnPiece&& piece) const
{
    table_->columns_[std::size_t(column)].splice(std::move(piece));
}

} // namespace korvant

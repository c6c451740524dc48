// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableBuilder.h"

#include <algorithm>

namespace korvant {

void TableBuilder::reserveColumn(std::int64_t column, std::int64_t rows, std::int64_t characters,
                                 bool populate) const
{
    if (column < 0 || column >= table_->columnCount_)
        return;
    std::vector<TextColumn>& columns = table_->columns_;
    if (column >= std::int64_t(columns.size()))
        columns.resize(std::size_t(column) + 1);
    columns[std::size_t(column)].reserve(std::min(rows, table_->rowLimit_), characters, populate);
}

std::optional<TextColumn::Room> TableBuilder::appendRoom(std::int64_t column, std::int64_t row,
                                                         qsizetype count,
                                                         std::int64_t characters) const
{
    std::vector<TextColumn>& columns = table_->columns_;
    if (column < 0 || std::size_t(column) >= columns.size() || row + count > table_->rowLimit_ ||
        row != columns[std::size_t(column)].size() || count < 0 || characters < 0)
        return std::nullopt;
    table_->rowCount_ = std::max<std::int64_t>(table_->rowCount_, row + count);
    return columns[std::size_t(column)].appendRoom(std::size_t(count), std::size_t(characters));
}

void TableBuilder::fillLines(std::int64_t column, TextColumn::Room room, const TextLines& lines,
                             qsizetype first, qsizetype count) const
{
    table_->columns_[std::size_t(column)].fillLines(
        room, reinterpret_cast<const char16_t*>(lines.text.constData()),
        lines.starts.data() + first, lines.lengths.data() + first, std::size_t(count));
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/TextLineFile.h"
#include "table/TextColumn.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvant {

// A rectangle of text cells addressed by (column, row) from 0, at least
// 1 x 1; row 0 holds the titles. Only written cells cost memory, so stated
// counts alone allocate nothing.
class DataTable
{
public:
    static constexpr std::int64_t MaxRows = 1048576;
    static constexpr std::int64_t MaxColumns = 16384;

    DataTable() = default;
    DataTable(std::int64_t columns, std::int64_t rows);

    std::int64_t columnCount() const { return columnCount_; }
    std::int64_t rowCount() const { return rowCount_; }
    // max(n, 1); beyond the limits throws FormatError. Shrinking drops the
    // cells outside the new size.
    void setColumnCount(std::int64_t n);
    void setRowCount(std::int64_t n);

    // Empty text for a cell never written or outside the table.
    QString cell(std::int64_t column, std::int64_t row) const;
    // Stores the text; a cell beyond the counts grows them (up to the
    // limits, beyond them FormatError).
    void setCell(std::int64_t column, std::int64_t row, QStringView text);
    // For loaders that copy cells on other threads, in two steps: room for
    // `count` rows of `characters` in all, made on this thread, when `row` is
    // the column's next one and the rows fit the limit (nullopt, nothing
    // done, otherwise)...
    std::optional<TextColumn::Room> appendRoom(std::int64_t column, std::int64_t row,
                                               qsizetype count, std::int64_t characters);
    // ...then the lines written into it, on any thread, rooms of one table
    // side by side, while nothing else changes the table.
    void fillLines(std::int64_t column, TextColumn::Room room, const TextLines& lines,
                   qsizetype first, qsizetype count);
    // The room's place, for loaders that decode cells straight into it.
    TextColumn::RoomCells roomCells(std::int64_t column, TextColumn::Room room)
    {
        return columns_[std::size_t(column)].cells(room);
    }
    // setCell for loaders, which fill each column from the top: quick when
    // the row is the column's next one.
    void appendCell(std::int64_t column, std::int64_t row, QStringView text)
    {
        if (column >= 0 && std::size_t(column) < columns_.size() && row < MaxRows &&
            row == columns_[std::size_t(column)].size() && !text.isEmpty() &&
            std::uint64_t(text.size()) <= 0xFFFFFFFFu) {
            columns_[std::size_t(column)].append(text);
            if (row >= rowCount_)
                rowCount_ = row + 1;
        } else {
            setCell(column, row, text);
        }
    }
    void setCell(std::int64_t column, std::int64_t row, const QString& text)
    {
        setCell(column, row, QStringView(text));
    }
    QString title(std::int64_t column) const { return cell(column, 0); }
    // The cell without a copy; valid until the table next changes.
    QStringView cellView(std::int64_t column, std::int64_t row) const;
    // Rows 0..storedRows(c)-1 may hold text; every row below is empty.
    std::int64_t storedRows(std::int64_t column) const;
    // A hint for loaders: room for `rows` cells of `characters` in all, for
    // a column inside the counts; `populate` makes it resident at once.
    void reserveColumn(std::int64_t column, std::int64_t rows, std::int64_t characters,
                       bool populate = true);

    // Every cell empty, then 1 column by 1 row.
    void clear();

private:
    std::int64_t columnCount_ = 1;
    std::int64_t rowCount_ = 1;
    std::vector<TextColumn> columns_; // up to the last written column
};

// The numbers of column c from row 1 down to the first cell that is empty
// after ProbelDel; each cell goes through ProbelDel, TchkVZpt and strToFloat
// (which throws ConvertError for a text that is no number).
std::vector<double> readOutColumn(const DataTable& table, std::int64_t column);

} // namespace korvant

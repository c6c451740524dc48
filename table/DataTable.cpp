// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DataTable.h"

#include "platform/core/Errors.h"
#include "platform/core/Parallel.h"
#include "table/CellNumber.h"

#include <algorithm>

namespace korvant {

namespace {

// Keeps one TextColumn for each column up to the last one needed, beside two counts that may state
// a larger size than is stored, and reads a column out as numbers. Single cells are written by
// setCell; loaders call appendRoom first and then fillLines with the room it gave. Reads outside
// the stored columns give empty text. readOutColumn shares the table between threads through its
// const methods, so nothing may change the table while it runs.
void checkColumns(std::int64_t n)
{
    if (n > DataTable::MaxColumns)
        throw FormatError(QStringLiteral("A table holds at most %1 columns; %2 were asked for")
                              .arg(DataTable::MaxColumns)
                              .arg(n));
}

void checkRows(std::int64_t n, std::int64_t limit)
{
    if (n > limit)
        throw FormatError(
            QStringLiteral("A table holds at most %1 rows; %2 were asked for").arg(limit).arg(n));
}

} // namespace

DataTable::DataTable(std::int64_t columns, std::int64_t rows)
{
    setColumnCount(columns);
    setRowCount(rows);
}

void DataTable::setColumnCount(std::int64_t n)
{
    checkColumns(n);
    // The limit is tested before this, so a throw leaves the table as it was. Growing changes just
    // the count; stored columns are only ever cut here, never added.
    columnCount_ = std::max<std::int64_t>(n, 1);
    if (std::int64_t(columns_.size()) > columnCount_)
        columns_.resize(std::size_t(columnCount_));
}

void DataTable::setRowCount(std::int64_t n)
{
    checkRows(n, rowLimit_);
    rowCount_ = std::max<std::int64_t>(n, 1);
    for (TextColumn& column : columns_)
        column.truncate(rowCount_);
}

void DataTable::setRowLimit(std::int64_t rows)
{
    rowLimit_ = std::clamp<std::int64_t>(rows, 1, MaxRows);
    if (rowCount_ > rowLimit_)
        setRowCount(rowLimit_);
}

QString DataTable::cell(std::int64_t column, std::int64_t row) const
{
    return cellView(column, row).toString();
}

std::int64_t DataTable::storedRows(std::int64_t column) const
{
    if (column < 0 || column >= std::int64_t(columns_.size()))
        return 0;
    return columns_[std::size_t(column)].size();
}

void DataTable::setCell(std::int64_t column, std::int64_t row, QStringView text)
{
    if (column < 0)
        throw IndexError(column);
    if (row < 0)
        throw IndexError(row);
    checkColumns(column + 1);
    checkRows(row + 1, rowLimit_);
    columnCount_ = std::max(columnCount_, column + 1);
    rowCount_ = std::max(rowCount_, row + 1);
    if (text.isEmpty() && column >= std::int64_t(columns_.size()))
        return;
    if (column >= std::int64_t(columns_.size()))
        columns_.resize(std::size_t(column) + 1);
    columns_[std::size_t(column)].set(row, text);
}

std::size_t DataTable::cellBytes() const
{
    std::size_t bytes = columns_.capacity() * sizeof(TextColumn);
    for (const TextColumn& column : columns_)
        bytes += column.heldBytes();
    return bytes;
}

void DataTable::clear()
{
    columns_ = {};
    columnCount_ = 1;
    rowCount_ = 1;
}

namespace {

// How a piece of the column ended.
struct PieceEnd
{
    std::int64_t row;  // the first row not read
    bool empty = true; // at an empty cell (or the piece's end), else at a text that is no number
};

// Reads rows first..last-1 into out[row - 1] until an empty cell or a text
// that is no number; the cells are read without a copy.
PieceEnd readPiece(const DataTable& table, std::int64_t column, std::int64_t first,
                   std::int64_t last, double* out)
{
    for (std::int64_t row = first; row < last; ++row) {
        const CellNumber cell = cellNumber(table.cellView(column, row));
        if (cell.kind != CellNumber::Number)
            return {row, cell.kind == CellNumber::Empty};
        out[row - 1] = cell.value;
    }
    return {last, true};
}

} // namespace

std::vector<double> readOutColumn(const DataTable& table, std::int64_t column)
{
    // Rows below the stored ones are empty, so the column ends there at the latest.
    const std::int64_t stored = table.storedRows(column);
    if (stored <= 1)
        return {};
    std::vector<double> values(static_cast<std::size_t>(stored - 1));
    // Long columns are read in pieces side by side; the first piece that ends
    // early decides where the column ends.
    const std::int64_t rows = stored - 1;
    std::vector<PieceEnd> ends(parallelThreads());
    std::vector<std::int64_t> pieceEnds(parallelThreads());
    const std::size_t pieces = parallelFor(
        std::size_t(rows), 65536, 1, [&](std::size_t p, std::size_t begin, std::size_t end) {
            pieceEnds[p] = 1 + std::int64_t(end);
            ends[p] =
                readPiece(table, column, 1 + std::int64_t(begin), pieceEnds[p], values.data());
        });
    for (std::size_t p = 0; p < pieces; ++p) {
        if (ends[p].row < pieceEnds[p]) {
            if (!ends[p].empty)
                checkNumber(table.cellView(column, ends[p].row)); // raises the cell's error
            values.resize(static_cast<std::size_t>(ends[p].row - 1));
            break;
        }
    }
    return values;
}

} // namespace korvant

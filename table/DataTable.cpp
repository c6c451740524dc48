#include "table/DataTable.h"

#include "krv/KRV.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"

#include <algorithm>

namespace korvant {

namespace {

void checkColumns(std::int64_t n)
{
    if (n > DataTable::MaxColumns)
        throw FormatError(QStringLiteral("A table holds at most %1 columns; %2 were asked for")
                              .arg(DataTable::MaxColumns)
                              .arg(n));
}

void checkRows(std::int64_t n)
{
    if (n > DataTable::MaxRows)
        throw FormatError(QStringLiteral("A table holds at most %1 rows; %2 were asked for")
                              .arg(DataTable::MaxRows)
                              .arg(n));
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
    columnCount_ = std::max<std::int64_t>(n, 1);
    if (std::int64_t(columns_.size()) > columnCount_)
        columns_.resize(std::size_t(columnCount_));
}

void DataTable::setRowCount(std::int64_t n)
{
    checkRows(n);
    rowCount_ = std::max<std::int64_t>(n, 1);
    for (TextColumn& column : columns_)
        column.truncate(rowCount_);
}

QString DataTable::cell(std::int64_t column, std::int64_t row) const
{
    return cellView(column, row).toString();
}

QStringView DataTable::cellView(std::int64_t column, std::int64_t row) const
{
    if (column < 0 || column >= std::int64_t(columns_.size()))
        return {};
    return columns_[std::size_t(column)].at(row);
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
    checkRows(row + 1);
    columnCount_ = std::max(columnCount_, column + 1);
    rowCount_ = std::max(rowCount_, row + 1);
    if (text.isEmpty() && column >= std::int64_t(columns_.size()))
        return;
    if (column >= std::int64_t(columns_.size()))
        columns_.resize(std::size_t(column) + 1);
    columns_[std::size_t(column)].set(row, text);
}

void DataTable::reserveColumn(std::int64_t column, std::int64_t rows, std::int64_t characters)
{
    if (column < 0 || column >= columnCount_)
        return;
    if (column >= std::int64_t(columns_.size()))
        columns_.resize(std::size_t(column) + 1);
    columns_[std::size_t(column)].reserve(std::min(rows, MaxRows), characters);
}

void DataTable::clear()
{
    columns_ = {};
    columnCount_ = 1;
    rowCount_ = 1;
}

std::vector<double> readOutColumn(const DataTable& table, std::int64_t column)
{
    std::vector<double> values;
    for (std::int64_t row = 1;; ++row) {
        const QString text = ProbelDel(table.cell(column, row));
        if (text.isEmpty())
            break;
        values.push_back(strToFloat(TchkVZpt(text)));
    }
    return values;
}

} // namespace korvant

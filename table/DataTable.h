// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/CellText.h"
#include "table/TextColumn.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace korvant {

// A rectangle of text cells addressed by (column, row) from 0, at least
// 1 x 1; row 0 holds the titles. Only written cells cost memory, so stated
// counts alone allocate nothing. Loaders fill it through a TableBuilder.
class DataTable
{
public:
    // A recording of a day at 500 Hz and more; workbooks keep a worksheet's rows.
    static constexpr std::int64_t MaxRows = 100000000;
    static constexpr std::int64_t SheetRows = 1048576;
    static constexpr std::int64_t MaxColumns = 16384;

    DataTable() = default;
    DataTable(std::int64_t columns, std::int64_t rows);

    // The most rows this table takes, MaxRows unless lowered: loaders refuse
    // a file with more, as setRowCount and setCell refuse counts beyond it.
    std::int64_t rowLimit() const { return rowLimit_; }
    // A limit of 1 to MaxRows; the rows beyond it are dropped.
    void setRowLimit(std::int64_t rows);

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
    void setCell(std::int64_t column, std::int64_t row, const QString& text)
    {
        setCell(column, row, QStringView(text));
    }
    QString title(std::int64_t column) const { return cell(column, 0); }
    // The cell without a copy, in the form it is stored in; valid until the
    // table next changes.
    CellText cellView(std::int64_t column, std::int64_t row) const
    {
        if (column < 0 || column >= std::int64_t(columns_.size()))
            return {};
        return columns_[std::size_t(column)].at(row);
    }
    // Rows 0..storedRows(c)-1 may hold text; every row below is empty.
    std::int64_t storedRows(std::int64_t column) const;
    // Every cell empty, then 1 column by 1 row; the row limit stays.
    void clear();
    // The memory the cells take.
    std::size_t cellBytes() const;

private:
    // Loaders fill a table through it (table/TableBuilder.h).
    friend class TableBuilder;

    std::int64_t columnCount_ = 1;
    std::int64_t rowCount_ = 1;
    std::int64_t rowLimit_ = MaxRows;
    std::vector<TextColumn> columns_; // up to the last written column
};

// The numbers of column c from row 1 down to the first cell that is empty
// after ProbelDel, each by the read-out's rule (table/CellNumber.h); a text
// that is no number throws its ConvertError.
std::vector<double> readOutColumn(const DataTable& table, std::int64_t column);

} // namespace korvant

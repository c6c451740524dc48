// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace korvant {

// Repeat counts past the sheet's limits only matter as "beyond them".
inline constexpr std::int64_t OdsFarBeyond = std::int64_t(1) << 40;

// table:number-columns-repeated and the like: 1 when absent or malformed.
std::int64_t odsRepeatCount(QStringView text);

// A run of one cell value repeated across columns.
struct OdsCellRun
{
    std::int64_t column = 0;
    std::int64_t repeat = 1;
    QString text;
};

// A table row as the file gives it: its repeat count and its values.
struct OdsRow
{
    std::int64_t repeat = 1;
    std::vector<OdsCellRun> runs;
    // The last formatted empty cell that counts, -1 if none.
    std::int64_t styledColumn = -1;
};

// What a cell element says of itself in its attributes.
struct OdsCell
{
    QStringView valueType;     // office:value-type
    QStringView calcValueType; // calcext:value-type
    QStringView value;         // the value its type names, or office:string-value
    bool hasValue = false;
    bool stringValue = false; // value is office:string-value
    bool styled = false;      // a cell style other than the default one
    std::int64_t repeat = 1;
    // The text of its paragraphs, joined by a blank, and how many there are.
    QStringView text;
    int paragraphs = 0;
};

// Adds the cell to the row at column and returns the column after it.
// Throws the workbook error naming path for a value past the last column.
std::int64_t addOdsCell(OdsRow& row, std::int64_t column, const OdsCell& cell, const QString& path);

} // namespace korvant

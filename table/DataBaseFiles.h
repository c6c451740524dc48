// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/TextLineFile.h"
#include "table/TableBuilder.h"
#include "table/TextColumn.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace korvant {

// The counts a reader set; the analysis program keeps them as
// ColumnCount and RowCount.
struct LoadedCounts
{
    std::int64_t columns = 1;
    std::int64_t rows = 1;
};

// Empties the table and runs a reader on it; whatever stops the reader
// leaves the table emptied. The counts the reader left.
LoadedCounts readIntoEmptied(DataTable& table, const std::function<void()>& read);

// Whether a cell line of a .ksdb file or a project is a value rather than a
// title: it reads as a number with either decimal mark, exactly as it stands.
bool isValueLine(QStringView line);

// Cells in the data base layout, one line at a time: a value line goes into
// the next row of the current column, any other line starts the next column
// as its title (the first line stays in column 0). The table holds the
// stated counts already; cells beyond them grow it, cells beyond the limits
// throw FormatError with errorPrefix before the reason.
class DataBaseCellReader
{
public:
    // sourceCharacters: about how large the source is, to reserve room.
    DataBaseCellReader(DataTable& table, std::int64_t sourceCharacters, QString errorPrefix);
    void add(QStringView line);
    // With the number test made already (isValueLine).
    void add(QStringView line, bool value);
    // Lines first .. first + count - 1 of a loaded text, every one a value
    // line, as add would take them one by one, but with their copying left
    // for later, to be done on other threads: each fill is a piece of a
    // column's rows, in the column's blocks.
    struct Fill
    {
        std::int64_t column;
        const TextLines* lines; // the lines come from one of these
        const ByteLines* bytes;
        qsizetype first;
        qsizetype count;
        ColumnPiece piece;
    };
    // Leaves the copying to `fills`; run(fill) then writes them, side by side for the fills made
    // since the table last changed otherwise, and splice puts them into the table. Until then,
    // add takes no more lines of the columns that have fills.
    void addValuesLater(const TextLines& lines, qsizetype first, qsizetype count,
                        std::vector<Fill>& fills);
    // The same for lines still in their bytes, decoded as they are copied.
    void addValuesLater(const ByteLines& lines, qsizetype first, qsizetype count,
                        std::vector<Fill>& fills);
    static void run(Fill& fill);
    // The fills' rows into the table, in the order they were made; on the table's thread.
    void splice(std::vector<Fill>& fills) const;
    // Grows the row count to the longest column read.
    void finish();

private:
    template <typename Lines>
    void addLater(const Lines& lines, qsizetype first, qsizetype count, std::vector<Fill>& fills);

    TableBuilder table_;
    std::int64_t sourceCharacters_;
    QString errorPrefix_;
    std::int64_t column_ = -1;
    std::int64_t row_ = 0; // the next row of the current column
    std::int64_t longest_ = 0;
};

// A cell is one line in a file: whether its text holds a line break, and the
// text with each CR LF, CR or LF as one blank.
bool hasLineBreak(QStringView text);
QString lineBreaksAsBlanks(QStringView text);

// Fills the emptied table from a .ksdb file. A header that is no integer,
// fewer than two lines, negative counts or counts beyond the limits throw
// and leave the table emptied.
LoadedCounts readKsdb(DataTable& table, const QString& path);
// The same from a file's bytes; `path` names them in errors.
LoadedCounts readKsdbBytes(DataTable& table, QByteArrayView bytes, const QString& path);
// A file in the data base layout with more lines before its cells, as a
// project: lines 1 .. firstCellLine - 1 go to `head`, counts(head) gives
// the table's counts from them (throwing as the format says, also for a
// head that is short), and the cells follow, read in pieces as a .ksdb's.
struct CellLayout
{
    int firstCellLine;
    QString errorPrefix; // before the reason of an error in the cells
    std::function<std::pair<std::int64_t, std::int64_t>(const QStringList& head)> counts;
};
LoadedCounts readCellLayout(DataTable& table, const QString& path, const CellLayout& layout,
                            QStringList& head);

// Writes the whole table as .ksdb (atomically). A cell is one line, so each
// line break inside a cell's text (CR LF, CR or LF) is written as one blank;
// returns how many cells held one.
std::int64_t writeKsdb(const DataTable& table, const QString& path);
// Fills the emptied table from a one-column text file: line i into (0, i).
LoadedCounts readTextColumn(DataTable& table, const QString& path);
LoadedCounts readTextColumnBytes(DataTable& table, QByteArrayView bytes, const QString& path);

} // namespace korvant

#pragma once

#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;

// The counts a reader set; the analysis program keeps them as
// ColumnCount and RowCount.
struct LoadedCounts
{
    std::int64_t columns = 1;
    std::int64_t rows = 1;
};

// Fills the emptied table from a .ksdb file. A header that is no integer,
// fewer than two lines, negative counts or counts beyond the limits throw
// and leave the table emptied.
LoadedCounts readKsdb(DataTable& table, const QString& path);
// Writes the whole table as .ksdb (atomically). A cell is one line, so each
// line break inside a cell's text (CR LF, CR or LF) is written as one blank;
// returns how many cells held one.
std::int64_t writeKsdb(const DataTable& table, const QString& path);
// Fills the emptied table from a one-column text file: line i into (0, i).
LoadedCounts readTextColumn(DataTable& table, const QString& path);

} // namespace korvant

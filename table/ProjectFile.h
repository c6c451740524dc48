// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace korvant {

class DataTable;

// The lines of a project (.ksp), counted from 1: the table's counts (1, 2),
// six Graph-tab records of four lines (3 to 26), the last phase portrait
// (27 to 29) and pseudo-phase portrait (30 to 33), then the cells in the
// data base layout. "-1" stands on every line of a record or portrait that
// is absent.
namespace ProjectLayout {
inline constexpr int FirstRecordLine = 3;
inline constexpr int RecordLines = 4;
inline constexpr int MaxRecords = 6;
inline constexpr int PhaseLine = 27;
inline constexpr int PseudoPhaseLine = 30;
inline constexpr int FirstCellLine = 34;
} // namespace ProjectLayout

struct PhaseRecord
{
    std::int64_t column = 0;
    std::int64_t smoothing = 0; // 1 LSM, 2 spline
    std::int64_t degree = 0;
};

struct PseudoPhaseRecord
{
    std::int64_t columnX = 0;
    std::int64_t columnY = 0;
    std::int64_t smoothing = 0; // 1 LSM, 2 spline
    std::int64_t degree = 0;
};

// What a project keeps besides the table's cells.
struct ProjectContent
{
    std::int64_t columnCount = 1;
    std::int64_t rowCount = 1;
    QStringList constructionLog; // records of four lines
    std::optional<PhaseRecord> phase;
    std::optional<PseudoPhaseRecord> pseudoPhase;
};

struct ProjectLines
{
    QStringList lines;
    // The log held more than six records; only the first six are in the lines.
    bool recordsDropped = false;
    // Some cell will not read back where it stands (an empty cell inside a
    // column, an empty title, a title that reads as a number, a value that
    // does not, a line break inside a text): the layout cannot hold it.
    bool cellsMoved = false;
};

// The lines a save writes. Cells keep their text exactly, except that each
// line break inside one becomes a blank, so one cell stays one line.
ProjectLines buildProjectLines(const DataTable& table, const ProjectContent& content);
// Saves those lines as saveLines would, atomically, without holding them as strings (a
// table of millions of rows), encoded in pieces on every core; returns what
// buildProjectLines tells beside them, no lines.
ProjectLines writeProject(const DataTable& table, const ProjectContent& content,
                          const QString& path);

// Empties the table and fills it from a project's lines: the counts of lines 1 and
// 2 and the cells from line 34 on by the data base rule. Returns the counts
// the table then has. An empty file, a count that is no integer, a file that
// ends before line 34, a negative count or a table beyond the limits throw
// FormatError naming `source`; the table is left emptied.
LoadedCounts readProjectTable(DataTable& table, const QStringList& lines, const QString& source);

// The same from the file, read in pieces as a data base is: `head` gets
// lines 1 to 33, the counts and what the constructions are replayed from.
LoadedCounts readProjectFile(DataTable& table, const QString& path, QStringList& head);

// Empty when some column reaches the row count the project states; else
// what to tell the user of a project cut short within its cells.
QString projectShortfall(const DataTable& table, std::int64_t rowCount, const QString& source);

// The integer on line `number` (from 1). Past the last line IndexError with
// the line's index from 0, as a string list reports it; a line that is no
// integer ConvertError ("'x' is not a valid integer value").
std::int64_t projectInteger(const QStringList& lines, int number);

} // namespace korvant

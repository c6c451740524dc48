// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/CellText.h"
#include "table/DataTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace korvant {

// A run of one column's cells that one thread encodes.
struct CellRun
{
    std::int64_t column;
    std::int64_t first;
    std::int64_t end;
};

// The cells of columns 0 .. columns - 1, rows below `rows`, in runs of about cellsPerPiece.
std::vector<CellRun> cellRuns(const DataTable& table, std::int64_t columns, std::int64_t rows);

// visit(cell) for each cell of the run that is not empty, in order, while it returns true.
template <typename Visit>
void forEachCell(const DataTable& table, const CellRun& run, const Visit& visit)
{
    for (std::int64_t r = run.first; r < run.end; ++r) {
        const CellText cell = table.cellView(run.column, r);
        if (!cell.isEmpty() && !visit(cell))
            return;
    }
}

// How a file makes the line of a cell. Most cells are their own line, written as their bytes
// straight away: those of printable ASCII but `refused`, and with `keepsEndBlanks` false no
// blank at either end. Called side by side for different runs, each run's cells on one thread
// in order; a run may be encoded more than once.
class CellLineRule
{
public:
    // DEL is no printable character: refusing it refuses no more.
    explicit CellLineRule(char16_t refused = u'\x7F', bool keepsEndBlanks = true)
        : refused(refused), keepsEndBlanks(keepsEndBlanks)
    {
    }
    virtual ~CellLineRule() = default;
    // Run `run` is about to be encoded (again).
    virtual void startRun(std::size_t /*run*/) {}
    // The line of any other cell of the run.
    virtual QString line(QStringView cell, std::size_t run) = 0;

    const char16_t refused;
    const bool keepsEndBlanks;
};

// Writes the head's lines, then a line for each cell of the runs, in the bytes saveLines
// would write for them (each line ended by CR LF; Windows-1251, else UTF-8 with a mark), and
// atomically. The cells are encoded in pieces on every core and written in order: no text of
// the whole file is held. Throws FileError as saveLines does.
void writeCellLines(const QString& path, const QStringList& head, const DataTable& table,
                    const std::vector<CellRun>& runs, CellLineRule& rule);

} // namespace korvant

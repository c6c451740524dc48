// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ProjectFile.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextLineFile.h"
#include "table/CellLinesWriter.h"
#include "table/DataTable.h"

#include <algorithm>
#include <atomic>

namespace korvant {

namespace {

QString cannotRead(const QString& source)
{
    return QStringLiteral("Cannot read project \"%1\". ").arg(source);
}

// Lines 1 and 2: a count of 0 gives 1, as the table allows no less.
std::int64_t headerCount(const QStringList& lines, int number, const QString& source,
                         std::int64_t rowLimit)
{
    const QString what =
        number == 1 ? QStringLiteral("the column count") : QStringLiteral("the row count");
    if (lines.isEmpty())
        throw FormatError(cannotRead(source) +
                          QStringLiteral("The file is empty; a project begins with its column "
                                         "and row counts."));
    if (number > lines.size())
        throw FormatError(
            cannotRead(source) +
            QStringLiteral("The file ends after line %1, before %2.").arg(lines.size()).arg(what));
    const QString prefix =
        cannotRead(source) + QStringLiteral("Line %1, %2, ").arg(number).arg(what);
    const std::optional<qint64> read = tryStrToInt(QStringView(lines[number - 1]));
    if (!read)
        throw FormatError(prefix + QStringLiteral("'%1' is not a valid integer value")
                                       .arg(quotedPiece(lines[number - 1])));
    const std::int64_t value = *read;
    const std::int64_t limit = number == 1 ? DataTable::MaxColumns : rowLimit;
    if (value < 0)
        throw FormatError(prefix + QStringLiteral("%1 is negative").arg(value));
    if (value > limit)
        throw FormatError(
            prefix + QStringLiteral("%1 is more than a table holds (%2)").arg(value).arg(limit));
    return value;
}

// The lines before the cells are all there, or the file was cut within them.
void requireHead(const QStringList& lines, const QString& source)
{
    const qsizetype needed = ProjectLayout::FirstCellLine - 1;
    if (lines.size() < needed)
        throw FormatError(cannotRead(source) +
                          QStringLiteral("The file ends after line %1 of the %2 lines that come "
                                         "before the cells; the project was cut short.")
                              .arg(lines.size())
                              .arg(needed));
}

} // namespace

namespace {

// Lines 1 to 33; `flags` gets whether records were left out.
QStringList projectHead(const ProjectContent& content, ProjectLines& flags)
{
    using namespace ProjectLayout;
    QStringList head;
    head.append(QString::number(content.columnCount));
    head.append(QString::number(content.rowCount));
    const QString absent = QStringLiteral("-1");
    for (int line = FirstRecordLine; line < FirstCellLine; ++line)
        head.append(absent);

    // The log up to its first empty line; six records fill lines 3 to 26,
    // and a record past them would overwrite the portraits' lines.
    const qsizetype recordRoom = MaxRecords * RecordLines;
    for (qsizetype i = 0; i < content.constructionLog.size(); ++i) {
        if (content.constructionLog[i].isEmpty())
            break;
        if (i == recordRoom) {
            flags.recordsDropped = true;
            break;
        }
        head[FirstRecordLine - 1 + i] = content.constructionLog[i];
    }
    if (const auto& phase = content.phase) {
        head[PhaseLine - 1] = QString::number(phase->column);
        head[PhaseLine] = QString::number(phase->smoothing);
        head[PhaseLine + 1] = QString::number(phase->degree);
    }
    if (const auto& pseudo = content.pseudoPhase) {
        head[PseudoPhaseLine - 1] = QString::number(pseudo->columnX);
        head[PseudoPhaseLine] = QString::number(pseudo->columnY);
        head[PseudoPhaseLine + 1] = QString::number(pseudo->smoothing);
        head[PseudoPhaseLine + 2] = QString::number(pseudo->degree);
    }
    return head;
}

// The lines of a project one at a time, the head then the cells; `flags` gets what
// buildProjectLines tells beside its lines.
void forEachProjectLine(const DataTable& table, const ProjectContent& content, ProjectLines& flags,
                        const LineVisitor& visit)
{
    for (const QString& line : projectHead(content, flags))
        if (!visit(line))
            return;

    // The cells, column by column, empty ones left out. Alongside, where the
    // data base rule will put each line on reading, to tell whether the
    // table reads back as it stands.
    std::int64_t readColumn = -1;
    std::int64_t readRow = 0;
    QString blanked;
    for (std::int64_t c = 0; c < content.columnCount; ++c) {
        const std::int64_t rows = std::min(table.storedRows(c), content.rowCount);
        for (std::int64_t r = 0; r < rows; ++r) {
            const CellText cell = table.cellView(c, r);
            if (cell.isEmpty())
                continue;
            const Utf16Cell wide(cell);
            QStringView line = wide.view();
            if (hasLineBreak(line)) {
                blanked = lineBreaksAsBlanks(line);
                line = blanked;
                flags.cellsMoved = true;
            }
            if (!visit(line))
                return;
            if (readColumn < 0 || !isValueLine(line)) {
                ++readColumn;
                readRow = 0;
            }
            if (readColumn != c || readRow != r)
                flags.cellsMoved = true;
            ++readRow;
        }
    }
}

// A project's cell is its own line but for its line breaks.
class ProjectCellLines final : public CellLineRule
{
public:
    QString line(QStringView cell, std::size_t) override
    {
        return hasLineBreak(cell) ? lineBreaksAsBlanks(cell) : cell.toString();
    }
};

// What the reading's walk over a run's lines depends on: where the first line stands and
// whether it is a value; whether the lines after it are values row after row, so that they
// keep the places the first one leaves them in; a line break, which moves a cell anyway.
struct RunShape
{
    std::int64_t firstRow = -1; // none: no cell
    std::int64_t endRow = 0;    // after the last cell
    bool firstIsValue = false;
    bool restInPlace = true;
    bool lineBreak = false;
};

RunShape shapeOf(const DataTable& table, const CellRun& run)
{
    RunShape shape;
    for (std::int64_t r = run.first; r < run.end; ++r) {
        const CellText cell = table.cellView(run.column, r);
        if (cell.isEmpty())
            continue;
        const Utf16Cell wide(cell);
        if (hasLineBreak(wide.view())) {
            shape.lineBreak = true;
            break;
        }
        const bool value = isValueLine(wide.view());
        if (shape.firstRow < 0) {
            shape.firstRow = r;
            shape.firstIsValue = value;
        } else if (!value || r != shape.endRow) {
            shape.restInPlace = false;
            break;
        }
        shape.endRow = r + 1;
    }
    return shape;
}

// Whether some cell of the runs will not read back where it stands: the walk of
// forEachProjectLine, made from the runs' shapes, which are found side by side. Until a cell
// is moved the walk stands in the run's column, so a line that is no value after the first
// one, or a gap, moves a cell whatever came before.
bool cellsMoved(const DataTable& table, const std::vector<CellRun>& runs)
{
    std::vector<RunShape> shapes(runs.size());
    std::atomic<bool> moved = false;
    parallelFor(runs.size(), 4, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && !moved.load(std::memory_order_relaxed); ++i) {
            shapes[i] = shapeOf(table, runs[i]);
            if (shapes[i].lineBreak || !shapes[i].restInPlace)
                moved = true;
        }
    });
    if (moved)
        return true;
    std::int64_t readColumn = -1;
    std::int64_t readRow = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunShape& shape = shapes[i];
        if (shape.firstRow < 0)
            continue;
        if (readColumn < 0 || !shape.firstIsValue) {
            ++readColumn;
            readRow = 0;
        }
        if (readColumn != runs[i].column || readRow != shape.firstRow)
            return true;
        readRow = shape.endRow;
    }
    return false;
}

} // namespace

ProjectLines buildProjectLines(const DataTable& table, const ProjectContent& content)
{
    ProjectLines result;
    std::int64_t cellCount = 0;
    for (std::int64_t c = 0; c < content.columnCount; ++c)
        cellCount += std::min(table.storedRows(c), content.rowCount);
    result.lines.reserve(ProjectLayout::FirstCellLine - 1 + cellCount);
    forEachProjectLine(table, content, result, [&](QStringView line) {
        result.lines.append(line.toString());
        return true;
    });
    return result;
}

ProjectLines writeProject(const DataTable& table, const ProjectContent& content,
                          const QString& path)
{
    ProjectLines flags;
    const QStringList head = projectHead(content, flags);
    const std::vector<CellRun> runs = cellRuns(table, content.columnCount, content.rowCount);
    flags.cellsMoved = cellsMoved(table, runs);
    ProjectCellLines rule;
    writeCellLines(path, head, table, runs, rule);
    return flags;
}

LoadedCounts readProjectFile(DataTable& table, const QString& path, QStringList& head)
{
    const CellLayout layout{ProjectLayout::FirstCellLine,
                            QStringLiteral("Cannot read project \"%1\". ").arg(path),
                            [&](const QStringList& lines) {
                                return std::pair{headerCount(lines, 1, path, table.rowLimit()),
                                                 headerCount(lines, 2, path, table.rowLimit())};
                            }};
    const LoadedCounts counts = readCellLayout(table, path, layout, head);
    try {
        requireHead(head, path);
    } catch (...) {
        table.clear();
        throw;
    }
    return counts;
}

LoadedCounts readProjectTable(DataTable& table, const QStringList& lines, const QString& source)
{
    table.clear();
    try {
        table.setColumnCount(headerCount(lines, 1, source, table.rowLimit()));
        table.setRowCount(headerCount(lines, 2, source, table.rowLimit()));
        requireHead(lines.mid(0, ProjectLayout::FirstCellLine - 1), source);
        std::int64_t characters = 0;
        for (qsizetype i = ProjectLayout::FirstCellLine - 1; i < lines.size(); ++i)
            characters += lines[i].size() + 1;
        DataBaseCellReader cells(table, characters,
                                 QStringLiteral("Cannot read project \"%1\". ").arg(source));
        for (qsizetype i = ProjectLayout::FirstCellLine - 1; i < lines.size(); ++i)
            cells.add(lines[i]);
        cells.finish();
    } catch (...) {
        table.clear();
        throw;
    }
    return {table.columnCount(), table.rowCount()};
}

QString projectShortfall(const DataTable& table, std::int64_t rowCount, const QString& source)
{
    std::int64_t longest = 0;
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        longest = std::max(longest, table.storedRows(c));
    if (longest == 0 || longest >= rowCount)
        return {};
    return QStringLiteral("The project \"%1\" ends after %2 of its %3 rows; it was cut short, "
                          "and only the rows it holds are shown.")
        .arg(source)
        .arg(longest)
        .arg(rowCount);
}

std::int64_t projectInteger(const QStringList& lines, int number)
{
    const qsizetype index = number - 1;
    // Number 0 gives index -1 and is refused like a line past the end.
    if (index < 0 || index >= lines.size())
        throw IndexError(index);
    return strToInt(lines[index]);
}

} // namespace korvant

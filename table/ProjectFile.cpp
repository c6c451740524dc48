// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ProjectFile.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"

#include <algorithm>

namespace korvant {

namespace {

// Lines 1 and 2: a count of 0 gives 1, as the table allows no less.
std::int64_t headerCount(const QStringList& lines, int number, const QString& source,
                         std::int64_t rowLimit)
{
    const std::int64_t value = projectInteger(lines, number);
    const QString what =
        number == 1 ? QStringLiteral("the column count") : QStringLiteral("the row count");
    const std::int64_t limit = number == 1 ? DataTable::MaxColumns : rowLimit;
    const QString prefix = QStringLiteral("Cannot read project \"%1\". Line %2, %3, ")
                               .arg(source)
                               .arg(number)
                               .arg(what);
    if (value < 0)
        throw FormatError(prefix + QStringLiteral("%1 is negative").arg(value));
    if (value > limit)
        throw FormatError(
            prefix + QStringLiteral("%1 is more than a table holds (%2)").arg(value).arg(limit));
    return value;
}

} // namespace

ProjectLines buildProjectLines(const DataTable& table, const ProjectContent& content)
{
    using namespace ProjectLayout;
    ProjectLines result;
    QStringList& lines = result.lines;
    std::int64_t cellCount = 0;
    for (std::int64_t c = 0; c < content.columnCount; ++c)
        cellCount += std::min(table.storedRows(c), content.rowCount);
    lines.reserve(FirstCellLine - 1 + cellCount);

    lines.append(QString::number(content.columnCount));
    lines.append(QString::number(content.rowCount));
    const QString absent = QStringLiteral("-1");
    for (int line = FirstRecordLine; line < FirstCellLine; ++line)
        lines.append(absent);

    // The log up to its first empty line; six records fill lines 3 to 26,
    // and a record past them would overwrite the portraits' lines.
    const qsizetype recordRoom = MaxRecords * RecordLines;
    for (qsizetype i = 0; i < content.constructionLog.size(); ++i) {
        if (content.constructionLog[i].isEmpty())
            break;
        if (i == recordRoom) {
            result.recordsDropped = true;
            break;
        }
        lines[FirstRecordLine - 1 + i] = content.constructionLog[i];
    }
    if (const auto& phase = content.phase) {
        lines[PhaseLine - 1] = QString::number(phase->column);
        lines[PhaseLine] = QString::number(phase->smoothing);
        lines[PhaseLine + 1] = QString::number(phase->degree);
    }
    if (const auto& pseudo = content.pseudoPhase) {
        lines[PseudoPhaseLine - 1] = QString::number(pseudo->columnX);
        lines[PseudoPhaseLine] = QString::number(pseudo->columnY);
        lines[PseudoPhaseLine + 1] = QString::number(pseudo->smoothing);
        lines[PseudoPhaseLine + 2] = QString::number(pseudo->degree);
    }

    // The cells, column by column, empty ones left out. Alongside, where the
    // data base rule will put each line on reading, to tell whether the
    // table reads back as it stands.
    std::int64_t readColumn = -1;
    std::int64_t readRow = 0;
    for (std::int64_t c = 0; c < content.columnCount; ++c) {
        const std::int64_t rows = std::min(table.storedRows(c), content.rowCount);
        for (std::int64_t r = 0; r < rows; ++r) {
            const QStringView cell = table.cellView(c, r);
            if (cell.isEmpty())
                continue;
            if (hasLineBreak(cell)) {
                lines.append(lineBreaksAsBlanks(cell));
                result.cellsMoved = true;
            } else {
                lines.append(cell.toString());
            }
            if (readColumn < 0 || !isValueLine(lines.last())) {
                ++readColumn;
                readRow = 0;
            }
            if (readColumn != c || readRow != r)
                result.cellsMoved = true;
            ++readRow;
        }
    }
    return result;
}

LoadedCounts readProjectFile(DataTable& table, const QString& path, QStringList& head)
{
    const CellLayout layout{ProjectLayout::FirstCellLine,
                            QStringLiteral("Cannot read project \"%1\". ").arg(path),
                            [&](const QStringList& lines) {
                                return std::pair{headerCount(lines, 1, path, table.rowLimit()),
                                                 headerCount(lines, 2, path, table.rowLimit())};
                            }};
    return readCellLayout(table, path, layout, head);
}

LoadedCounts readProjectTable(DataTable& table, const QStringList& lines, const QString& source)
{
    table.clear();
    try {
        table.setColumnCount(headerCount(lines, 1, source, table.rowLimit()));
        table.setRowCount(headerCount(lines, 2, source, table.rowLimit()));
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

std::int64_t projectInteger(const QStringList& lines, int number)
{
    const qsizetype index = number - 1;
    if (index < 0 || index >= lines.size())
        throw IndexError(index);
    return strToInt(lines[index]);
}

} // namespace korvant

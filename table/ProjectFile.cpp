// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ProjectFile.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"

#include <algorithm>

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

// The lines of a project one at a time, the head then the cells; `flags` gets what
// buildProjectLines tells beside its lines.
void forEachProjectLine(const DataTable& table, const ProjectContent& content, ProjectLines& flags,
                        const LineVisitor& visit)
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
    for (const QString& line : head)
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
    const QByteArray bytes = encodeLines([&](LineVisitor visit) {
        flags = {};
        forEachProjectLine(table, content, flags, visit);
    });
    saveBytes(path, bytes);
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
    if (index < 0 || index >= lines.size())
        throw IndexError(index);
    return strToInt(lines[index]);
}

} // namespace korvant

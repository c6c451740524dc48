#include "table/DataBaseFiles.h"

#include "krv/KRV.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"

#include <QFileInfo>
#include <algorithm>

namespace korvant {

namespace {

FormatError badDataBase(const QString& path, const QString& what)
{
    return FormatError(QStringLiteral("Cannot read data base \"%1\". %2").arg(path, what));
}

// A header line as quoted in a message: long garbage is cut short.
QString quoted(QStringView line)
{
    constexpr qsizetype shown = 40;
    return line.size() <= shown ? line.toString()
                                : line.left(shown).toString() + QStringLiteral("...");
}

// Line 1 or 2 of a .ksdb file: a non-negative integer within the limit.
std::int64_t headerCount(const QString& path, QStringView line, int number, std::int64_t limit)
{
    const QString name =
        number == 1 ? QStringLiteral("the column count") : QStringLiteral("the row count");
    const QString where = QStringLiteral("Line %1, %2, ").arg(number).arg(name);
    const std::optional<qint64> value = tryStrToInt(line);
    if (!value)
        throw badDataBase(
            path, where + QStringLiteral("'%1' is not a valid integer value").arg(quoted(line)));
    if (*value < 0)
        throw badDataBase(path, where + QStringLiteral("%1 is negative").arg(*value));
    if (*value > limit)
        throw badDataBase(
            path,
            where + QStringLiteral("%1 is more than a table holds (%2)").arg(*value).arg(limit));
    return *value;
}

// The raw-line number test, made on every line: a plain decimal (sign,
// digits, at most one decimal mark of either kind) converts for sure and
// cannot overflow, so only the other lines (blanks, exponents, long digit
// runs) are converted.
bool readsAsNumber(QStringView line, char16_t separator)
{
    const char16_t other = otherMark(separator);
    const qsizetype n = line.size();
    if (n > 0 && n < 300) {
        qsizetype i = line[0] == u'-' || line[0] == u'+' ? 1 : 0;
        bool digit = false;
        bool mark = false;
        for (; i < n; ++i) {
            const char16_t c = line[i].unicode();
            if (c >= u'0' && c <= u'9')
                digit = true;
            else if ((c == separator || c == other) && !mark)
                mark = true;
            else
                break;
        }
        if (i == n && digit)
            return true;
    }
    return tryStrToFloat(line).has_value();
}

// A line handed to the table without a copy: setCell copies it into the
// column and keeps nothing of the string.
QString borrowed(QStringView line)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(line.utf16()), line.size());
}

// Runs a reader on the emptied table; whatever stops it leaves the table emptied.
template <typename Read> LoadedCounts loadInto(DataTable& table, Read read)
{
    table.clear();
    try {
        read();
    } catch (...) {
        table.clear();
        throw;
    }
    return {table.columnCount(), table.rowCount()};
}

} // namespace

LoadedCounts readKsdb(DataTable& table, const QString& path)
{
    return loadInto(table, [&] {
        // Room for a column is guessed from the file size, never from a
        // stated count alone.
        const std::int64_t fileBytes = QFileInfo(path).size();
        const char16_t separator = decimalSeparator().unicode();
        std::int64_t lineCount = 0;
        QString firstLine;
        std::int64_t columnCount = 0;
        std::int64_t column = -1;
        std::int64_t row = 0;        // the next row of the current column
        std::int64_t characters = 0; // in the current column
        std::int64_t longest = 0;
        forEachLine(path, [&](QStringView line) {
            const std::int64_t number = ++lineCount;
            if (number == 1) {
                firstLine = line.toString();
                return true;
            }
            if (number == 2) {
                columnCount = headerCount(path, firstLine, 1, DataTable::MaxColumns);
                const std::int64_t rowCount = headerCount(path, line, 2, DataTable::MaxRows);
                table.setColumnCount(columnCount);
                table.setRowCount(rowCount);
                return true;
            }
            // A line that does not read as a number, exactly as it stands,
            // starts a new column, except on line 3.
            if (column < 0 || !readsAsNumber(line, separator)) {
                if (column + 1 == DataTable::MaxColumns)
                    throw badDataBase(path, QStringLiteral("Its cells need more columns than a "
                                                           "table holds (%1)")
                                                .arg(DataTable::MaxColumns));
                // Columns mostly match: the next one gets the room the last one
                // took and a little more, as its values may be a bit longer.
                std::int64_t rows = row;
                std::int64_t room = characters + characters / 8;
                if (column < 0) {
                    rows = std::min(table.rowCount(), fileBytes);
                    room = fileBytes / std::max<std::int64_t>(columnCount, 1);
                }
                ++column;
                row = 0;
                characters = 0;
                if (column >= table.columnCount())
                    table.setColumnCount(column + 1);
                table.reserveColumn(column, rows, room);
            }
            if (row == DataTable::MaxRows)
                throw badDataBase(
                    path, QStringLiteral("Column %1 needs more rows than a table holds (%2)")
                              .arg(column + 1)
                              .arg(DataTable::MaxRows));
            table.setCell(column, row, borrowed(line));
            ++row;
            longest = std::max(longest, row);
            characters += line.size();
            return true;
        });
        if (lineCount < 2)
            throw badDataBase(path, QStringLiteral("It has %1 line(s); a data base begins with "
                                                   "its column count and its row count")
                                        .arg(lineCount));
        // Cells beyond the stated counts are kept: the table grows to hold them.
        table.setRowCount(std::max(table.rowCount(), longest));
    });
}

namespace {

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Each CR LF, CR or LF as one blank.
QString lineBreaksAsBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += text[i] == u'\r' || text[i] == u'\n' ? QChar(u' ') : text[i];
    }
    return out;
}

} // namespace

std::int64_t writeKsdb(const DataTable& table, const QString& path)
{
    // The lines go to saveLines joined by CR LF as one text: the same bytes
    // as one string per line, without allocating a string per cell.
    const QString breakText = QStringLiteral("\r\n");
    const QString columnCount = QString::number(table.columnCount());
    const QString rowCount = QString::number(table.rowCount());
    qsizetype size = columnCount.size() + 2 + rowCount.size();
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        const std::int64_t rows = std::min(table.storedRows(c), table.rowCount());
        for (std::int64_t r = 0; r < rows; ++r)
            size += 2 + table.cellView(c, r).size();
    }
    QString text;
    text.reserve(size);
    std::int64_t cellsWithBreaks = 0;
    text += columnCount;
    text += breakText;
    text += rowCount;
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        const std::int64_t rows = std::min(table.storedRows(c), table.rowCount());
        for (std::int64_t r = 0; r < rows; ++r) {
            // Emptiness is judged before the blanks go: a blanks-only cell
            // is written as the empty line ProbelDel makes of it.
            const QStringView cell = table.cellView(c, r);
            if (cell.isEmpty())
                continue;
            text += breakText;
            if (hasLineBreak(cell)) {
                ++cellsWithBreaks;
                appendTchkVZpt(text, ProbelDelView(lineBreaksAsBlanks(cell)));
                continue;
            }
            appendTchkVZpt(text, ProbelDelView(cell));
        }
    }
    saveLines(path, QStringList{text});
    return cellsWithBreaks;
}

LoadedCounts readTextColumn(DataTable& table, const QString& path)
{
    return loadInto(table, [&] {
        // A line takes at least one byte, a character at most one: the file
        // size bounds the room.
        const std::int64_t fileBytes = QFileInfo(path).size();
        table.reserveColumn(0, std::min(fileBytes / 2 + 1, DataTable::MaxRows), fileBytes);
        std::int64_t count = 0;
        forEachLine(path, [&](QStringView line) {
            // Lines beyond the limit are only counted, for the message.
            if (count < DataTable::MaxRows)
                table.setCell(0, count, borrowed(line));
            ++count;
            return true;
        });
        if (count > DataTable::MaxRows)
            throw FormatError(QStringLiteral("Cannot read text file \"%1\". It has %2 lines; a "
                                             "table holds at most %3 rows")
                                  .arg(path)
                                  .arg(count)
                                  .arg(DataTable::MaxRows));
    });
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DataBaseFiles.h"

#include "krv/KRV.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/CellLinesWriter.h"
#include "table/DataTable.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace korvant {

namespace {

FormatError badDataBase(const QString& path, const QString& what)
{
    return FormatError(QStringLiteral("Cannot read data base \"%1\". %2").arg(path, what));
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
            path,
            where + QStringLiteral("'%1' is not a valid integer value").arg(quotedPiece(line)));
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

// The same test on a line still in its bytes: a plain decimal is ASCII, so
// it is told from the bytes; any other line is tested as its text.
bool readsAsNumber(const ByteLines& piece, qsizetype line, char16_t separator, char16_t other)
{
    const QByteArrayView bytes = piece.bytes(line);
    const qsizetype n = bytes.size();
    if (n > 0 && n < 300) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        qsizetype i = p[0] == '-' || p[0] == '+' ? 1 : 0;
        bool digit = false;
        bool mark = false;
        for (; i < n; ++i) {
            const unsigned c = p[i];
            if (c - '0' <= 9)
                digit = true;
            else if ((c == separator || c == other) && !mark && c < 0x80)
                mark = true;
            else
                break;
        }
        if (i == n && digit)
            return true;
        if (piece.isAscii()) {
            char16_t text[300];
            for (qsizetype k = 0; k < n; ++k)
                text[k] = char16_t(static_cast<unsigned char>(bytes[k]));
            return readsAsNumber(QStringView(text, n), separator);
        }
    }
    return readsAsNumber(piece.line(line), separator);
}

// A .ksdb file's lines: the number test runs on the worker threads, the
// cells go into the table in file order.
class KsdbLines final : public LinePieces
{
public:
    // Room for a column is guessed from the file size, never from a
    // stated count alone.
    KsdbLines(DataTable& table, const QString& path, std::int64_t fileBytes,
              const CellLayout* layout = nullptr)
        : table_(table), path_(path), separator_(decimalSeparator().unicode()),
          fileBytes_(fileBytes), layout_(layout)
    {
    }

    // The lines before the cells, for a layout with more of them than the counts.
    QStringList takeHead() { return std::move(head_); }

    // Far beyond any cell a table takes from a file (a CSV field holds at most 1 MB), so that
    // a crafted line is refused before it costs its size several times over.
    qsizetype longestLine() const override { return qsizetype{16} << 20; }

    void mark(const TextLines& piece, std::vector<std::uint8_t>& marks) const override
    {
        marks.resize(std::size_t(piece.count()));
        for (qsizetype i = 0; i < piece.count(); ++i)
            marks[std::size_t(i)] = readsAsNumber(piece.line(i), separator_);
    }

    // A byte-encoded file's values are decoded only into the table.
    bool takesBytes() const override { return true; }
    void markBytes(const ByteLines& piece, std::vector<std::uint8_t>& marks) const override
    {
        const char16_t other = otherMark(separator_);
        marks.resize(std::size_t(piece.count()));
        for (qsizetype i = 0; i < piece.count(); ++i)
            marks[std::size_t(i)] = readsAsNumber(piece, i, separator_, other);
    }

    bool take(const TextLines& piece, const std::vector<std::uint8_t>& marks) override
    {
        return takeLines(piece, marks);
    }
    bool takeBytes(const ByteLines& piece, const std::vector<std::uint8_t>& marks) override
    {
        return takeLines(piece, marks);
    }

    // The values' copying, on every thread. Threads that write next to each
    // other wait on the system's lock for that memory: the jobs go round the
    // columns, so that the threads start in different ones.
    std::size_t jobCount() override
    {
        std::vector<std::pair<std::size_t, std::int64_t>> order(fills_.size());
        std::int64_t column = -1;
        std::size_t rank = 0;
        for (std::size_t k = 0; k < fills_.size(); ++k) {
            rank = fills_[k].column == column ? rank + 1 : 0;
            column = fills_[k].column;
            order[k] = {rank, column};
        }
        jobs_.resize(fills_.size());
        for (std::size_t k = 0; k < jobs_.size(); ++k)
            jobs_[k] = k;
        std::stable_sort(jobs_.begin(), jobs_.end(),
                         [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
        return jobs_.size();
    }
    // Each job writes a fill of its own.
    void runJob(std::size_t k) const override { DataBaseCellReader::run(fills_[jobs_[k]]); }
    void jobsDone() override
    {
        cells_->splice(fills_);
        fills_.clear();
    }

    // After the last line.
    void finish()
    {
        if (layout_ && !cells_)
            startCells();
        if (lineCount_ < 2)
            throw badDataBase(path_, QStringLiteral("It has %1 line(s); a data base begins with "
                                                    "its column count and its row count")
                                         .arg(lineCount_));
        cells_->finish();
    }

private:
    template <typename Lines>
    bool takeLines(const Lines& piece, const std::vector<std::uint8_t>& marks)
    {
        for (qsizetype i = 0; i < piece.count();) {
            if (!cells_ || lineCount_ + 1 < firstCellLine() || marks[std::size_t(i)] == 0) {
                takeLine(piece.line(i), marks[std::size_t(i)] != 0);
                ++i;
                continue;
            }
            // A run of values goes into the table at once.
            qsizetype end = i + 1;
            while (end < piece.count() && marks[std::size_t(end)] != 0)
                ++end;
            lineCount_ += end - i;
            cells_->addValuesLater(piece, i, end - i, fills_);
            i = end;
        }
        return true;
    }

    int firstCellLine() const { return layout_ ? layout_->firstCellLine : 3; }

    // The counts of the head's lines 1 and 2, and room for the cells.
    void startCells()
    {
        const auto [columns, rows] = layout_->counts(head_);
        table_.setColumnCount(columns);
        table_.setRowCount(rows);
        cells_.emplace(table_.table(), fileBytes_, layout_->errorPrefix);
    }

    void takeLine(QStringView line, bool number)
    {
        const std::int64_t lineNumber = ++lineCount_;
        if (layout_) {
            if (lineNumber < layout_->firstCellLine) {
                head_.append(line.toString());
                if (lineNumber == 2)
                    startCells();
                return;
            }
            if (!cells_)
                startCells();
            cells_->add(line, number);
            return;
        }
        if (lineNumber == 1) {
            firstLine_ = line.toString();
            return;
        }
        if (lineNumber == 2) {
            columnCount_ = headerCount(path_, firstLine_, 1, DataTable::MaxColumns);
            const std::int64_t rowCount = headerCount(path_, line, 2, table_.rowLimit());
            table_.setColumnCount(columnCount_);
            table_.setRowCount(rowCount);
            cells_.emplace(table_.table(), fileBytes_,
                           QStringLiteral("Cannot read data base \"%1\". ").arg(path_));
            return;
        }
        cells_->add(line, number);
    }

    TableBuilder table_;
    const QString& path_;
    const char16_t separator_;
    const std::int64_t fileBytes_;
    std::int64_t lineCount_ = 0;
    QString firstLine_;
    std::int64_t columnCount_ = 0;
    std::optional<DataBaseCellReader> cells_; // from the first cell line on
    mutable std::vector<DataBaseCellReader::Fill> fills_;
    std::vector<std::size_t> jobs_; // the fills in the order they are best started
    const CellLayout* layout_;
    QStringList head_;
};

// A one-column text file's lines, line i into (0, i).
class TextColumnLines final : public LinePieces
{
public:
    // A line takes at least one byte: the file size bounds the rows.
    TextColumnLines(DataTable& table, const QString& path, std::int64_t fileBytes)
        : table_(table), path_(path)
    {
        table_.reserveColumn(0, std::min(fileBytes / 2 + 1, table_.rowLimit()));
    }

    void mark(const TextLines&, std::vector<std::uint8_t>&) const override {}

    bool take(const TextLines& piece, const std::vector<std::uint8_t>&) override
    {
        for (qsizetype i = 0; i < piece.count(); ++i) {
            // Lines beyond the limit are only counted, for the message.
            if (count_ < table_.rowLimit())
                table_.appendCell(0, count_, piece.line(i));
            ++count_;
        }
        return true;
    }

    void finish() const
    {
        if (count_ > table_.rowLimit())
            throw FormatError(QStringLiteral("Cannot read text file \"%1\". It has %2 lines; a "
                                             "table holds at most %3 rows")
                                  .arg(path_)
                                  .arg(count_)
                                  .arg(table_.rowLimit()));
    }

private:
    TableBuilder table_;
    const QString& path_;
    std::int64_t count_ = 0;
};

} // namespace

bool isValueLine(QStringView line)
{
    return readsAsNumber(line, decimalSeparator().unicode());
}

DataBaseCellReader::DataBaseCellReader(DataTable& table, std::int64_t sourceCharacters,
                                       QString errorPrefix)
    : table_(table), sourceCharacters_(sourceCharacters), errorPrefix_(std::move(errorPrefix))
{
}

void DataBaseCellReader::add(QStringView line)
{
    add(line, isValueLine(line));
}

void DataBaseCellReader::add(QStringView line, bool value)
{
    // A line that does not read as a number, exactly as it stands, starts a
    // new column, except the first line.
    if (column_ < 0 || !value) {
        if (column_ + 1 == DataTable::MaxColumns)
            throw FormatError(errorPrefix_ +
                              QStringLiteral("Its cells need more columns than a table holds (%1)")
                                  .arg(DataTable::MaxColumns));
        // Columns mostly match: the next one gets the room the last one
        // took. Room for the first is guessed from the source's size, never
        // from a stated count alone.
        const std::int64_t rows =
            column_ < 0 ? std::min(table_.rowCount(), sourceCharacters_) : row_;
        ++column_;
        row_ = 0;
        if (column_ >= table_.columnCount())
            table_.setColumnCount(column_ + 1);
        table_.reserveColumn(column_, rows);
    }
    if (row_ == table_.rowLimit())
        throw FormatError(errorPrefix_ +
                          QStringLiteral("Column %1 needs more rows than a table holds (%2)")
                              .arg(column_ + 1)
                              .arg(table_.rowLimit()));
    table_.appendCell(column_, row_, line);
    ++row_;
    longest_ = std::max(longest_, row_);
}

namespace {

QString lineOf(const TextLines& lines, qsizetype i)
{
    return lines.line(i).toString();
}

QString lineOf(const ByteLines& lines, qsizetype i)
{
    return lines.line(i);
}

using Fill = DataBaseCellReader::Fill;

Fill fillOf(std::int64_t column, std::int64_t row, const TextLines& lines, qsizetype first,
            qsizetype count)
{
    std::uint64_t units = 0;
    for (qsizetype i = first; i < first + count; ++i)
        units += lines.lengths[std::size_t(i)];
    return {column, &lines, nullptr, first, count, ColumnPiece(row, count, units)};
}

Fill fillOf(std::int64_t column, std::int64_t row, const ByteLines& lines, qsizetype first,
            qsizetype count)
{
    return {column, nullptr, &lines,
            first,  count,   ColumnPiece(row, count, lines.units(first, first + count))};
}

} // namespace

template <typename Lines>
void DataBaseCellReader::addLater(const Lines& lines, qsizetype first, qsizetype count,
                                  std::vector<Fill>& fills)
{
    if (count <= 0)
        return;
    if (column_ < 0) {
        add(lineOf(lines, first), true);
        ++first;
        --count;
    }
    if (!table_.startPiece(column_, row_, count, 0))
        throw FormatError(errorPrefix_ +
                          QStringLiteral("Column %1 needs more rows than a table holds (%2)")
                              .arg(column_ + 1)
                              .arg(table_.rowLimit()));
    // A fill a block of the column, for the threads to share evenly and for
    // the pieces to be spliced without a copy; the first one up to the
    // block's end.
    std::int64_t row = row_;
    for (qsizetype at = first; at < first + count;) {
        const qsizetype n = qsizetype(std::min<std::int64_t>(
            TextColumn::BlockRows - row % TextColumn::BlockRows, first + count - at));
        fills.push_back(fillOf(column_, row, lines, at, n));
        at += n;
        row += n;
    }
    row_ += count;
    longest_ = std::max(longest_, row_);
}

void DataBaseCellReader::addValuesLater(const TextLines& lines, qsizetype first, qsizetype count,
                                        std::vector<Fill>& fills)
{
    addLater(lines, first, count, fills);
}

void DataBaseCellReader::addValuesLater(const ByteLines& lines, qsizetype first, qsizetype count,
                                        std::vector<Fill>& fills)
{
    addLater(lines, first, count, fills);
}

void DataBaseCellReader::run(Fill& fill)
{
    ColumnPiece& piece = fill.piece;
    if (fill.lines) {
        for (qsizetype i = fill.first; i < fill.first + fill.count; ++i)
            piece.append(fill.lines->line(i));
        return;
    }
    // A line of ASCII in UTF-8 is its own Latin-1 text: copied as it stands.
    const ByteLines& lines = *fill.bytes;
    std::vector<char16_t> decoded;
    if (lines.isUtf8() && lines.isAscii()) {
        // Each line's units are its bytes.
        piece.appendLatin1Rows(fill.count, lines.units(fill.first, fill.first + fill.count),
                               [&](std::int64_t k) { return lines.bytes(fill.first + k); });
        return;
    }
    for (qsizetype i = fill.first; i < fill.first + fill.count; ++i) {
        const QByteArrayView bytes = lines.bytes(i);
        const std::uint32_t units = lines.units(i);
        if (lines.isUtf8() && qsizetype(units) == bytes.size()) {
            piece.appendLatin1(bytes.data(), std::size_t(bytes.size()));
            continue;
        }
        decoded.resize(units);
        lines.decode(i, decoded.data());
        piece.append(QStringView(decoded.data(), qsizetype(units)));
    }
}

void DataBaseCellReader::splice(std::vector<Fill>& fills) const
{
    for (Fill& fill : fills)
        table_.splice(fill.column, std::move(fill.piece));
}

void DataBaseCellReader::finish()
{
    // Cells beyond the stated counts are kept: the table grows to hold them.
    table_.setRowCount(std::max(table_.rowCount(), longest_));
}

LoadedCounts readIntoEmptied(DataTable& table, const std::function<void()>& read)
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

LoadedCounts readKsdb(DataTable& table, const QString& path)
{
    return readIntoEmptied(table, [&] {
        KsdbLines lines(table, path, FileStatus::of(path).size);
        readLinePieces(path, lines);
        lines.finish();
    });
}

LoadedCounts readCellLayout(DataTable& table, const QString& path, const CellLayout& layout,
                            QStringList& head)
{
    return readIntoEmptied(table, [&] {
        KsdbLines lines(table, path, FileStatus::of(path).size, &layout);
        readLinePieces(path, lines);
        lines.finish();
        head = lines.takeHead();
    });
}

LoadedCounts readKsdbBytes(DataTable& table, QByteArrayView bytes, const QString& path)
{
    return readIntoEmptied(table, [&] {
        KsdbLines lines(table, path, bytes.size());
        readLinePieces(bytes, path, lines);
        lines.finish();
    });
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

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

namespace {

// The line a .ksdb file holds for a cell: its line breaks as blanks, its
// blanks at the ends gone, its decimal mark the locale's where it is a number.
QString ksdbLine(QStringView cell)
{
    QString line;
    if (hasLineBreak(cell))
        appendTchkVZpt(line, ProbelDelView(lineBreaksAsBlanks(cell)));
    else
        appendTchkVZpt(line, ProbelDelView(cell));
    return line;
}

// The .ksdb rule for cell lines: a cell is its own line when it is printable ASCII with no
// blank at either end and no decimal mark that might be swapped, as most cells of a data base
// (numbers, words) are.
class KsdbCellLines final : public CellLineRule
{
public:
    // Emptiness is judged before the blanks go: a blanks-only cell is written as the empty
    // line ProbelDel makes of it.
    explicit KsdbCellLines(std::size_t runs)
        : CellLineRule(otherMark(decimalSeparator().unicode()), false), breaks_(runs, 0)
    {
    }

    void startRun(std::size_t run) override { breaks_[run] = 0; }
    QString line(QStringView cell, std::size_t run) override
    {
        if (hasLineBreak(cell))
            ++breaks_[run];
        return ksdbLine(cell);
    }

    std::int64_t breaks() const
    {
        return std::accumulate(breaks_.begin(), breaks_.end(), std::int64_t{0});
    }

private:
    std::vector<std::int64_t> breaks_; // of each run, as last encoded
};

} // namespace

std::int64_t writeKsdb(const DataTable& table, const QString& path)
{
    const std::vector<CellRun> runs = cellRuns(table, table.columnCount(), table.rowCount());
    KsdbCellLines rule(runs.size());
    writeCellLines(path, {QString::number(table.columnCount()), QString::number(table.rowCount())},
                   table, runs, rule);
    return rule.breaks();
}

LoadedCounts readTextColumn(DataTable& table, const QString& path)
{
    return readIntoEmptied(table, [&] {
        TextColumnLines lines(table, path, FileStatus::of(path).size);
        readLinePieces(path, lines);
        lines.finish();
    });
}

LoadedCounts readTextColumnBytes(DataTable& table, QByteArrayView bytes, const QString& path)
{
    return readIntoEmptied(table, [&] {
        TextColumnLines lines(table, path, bytes.size());
        readLinePieces(bytes, path, lines);
        lines.finish();
    });
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CsvFiles.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <csv.h>

namespace korvant {

namespace {

// No recording holds a value this long; a longer field is a damaged file
// or no CSV at all, and is refused before it fills the memory.
constexpr std::size_t MaxFieldBytes = 1024 * 1024;
// A line is handed to the parser in slices of at most this many bytes.
constexpr qsizetype SliceBytes = 64 * 1024;

FormatError badCsv(const QString& name, const QString& what)
{
    return FormatError(QStringLiteral("Cannot read CSV file \"%1\". %2").arg(name, what));
}

// libcsv trims blanks around unquoted fields; a tab is a blank only where it
// does not separate the fields.
int isSpace(unsigned char c)
{
    return c == ' ';
}
int isSpaceOrTab(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// The cells of the parsed rows go into the table as they come. The first
// row is held back until it is known whether it is titles or values.
class CsvReader
{
public:
    CsvReader(DataTable& table, const QString& name, std::int64_t expectedRows, qsizetype textBytes)
        : table_(table), name_(name), expectedRows_(expectedRows), textBytes_(textBytes)
    {
    }

    void field(const char* bytes, std::size_t length)
    {
        if (failed())
            return;
        pendingBytes_ = 0;
        fieldLine_ = line_;
        if (length > MaxFieldBytes) {
            fail(QStringLiteral("Line %1: a field is longer than 1 MB").arg(line_));
            return;
        }
        if (column_ == DataTable::MaxColumns) {
            fail(QStringLiteral("Line %1 has more fields than a table holds columns (%2)")
                     .arg(line_)
                     .arg(DataTable::MaxColumns));
            return;
        }
        const QStringView text = decoded(bytes, length);
        if (firstRow_) {
            firstFields_.append(text.toString());
        } else if (!text.isEmpty()) {
            table_.appendCell(column_, row_, text);
        }
        ++column_;
        widest_ = std::max(widest_, column_);
    }

    void endRow()
    {
        if (failed())
            return;
        fieldLine_ = line_ + 1;
        if (firstRow_) {
            placeFirstRow();
            firstRow_ = false;
        }
        column_ = 0;
        if (++row_ > DataTable::MaxRows)
            fail(QStringLiteral("Line %1: the file has more rows than a table holds (%2)")
                     .arg(line_)
                     .arg(DataTable::MaxRows));
    }

    // Before the bytes of each slice: where they lie, and how much of an
    // unfinished field is held.
    void feeding(std::int64_t line, qsizetype bytes)
    {
        line_ = line;
        pendingBytes_ += std::size_t(bytes);
        if (pendingBytes_ > MaxFieldBytes + std::size_t(SliceBytes))
            fail(QStringLiteral("Line %1: a field is longer than 1 MB").arg(fieldLine_));
    }

    void finish()
    {
        if (firstRow_ && !firstFields_.isEmpty())
            endRow();
        table_.setColumnCount(std::max<std::int64_t>(widest_, 1));
        table_.setRowCount(std::max<std::int64_t>(row_, 1));
    }

    bool failed() const { return error_.has_value(); }
    [[noreturn]] void throwError() const { throw badCsv(name_, *error_); }
    std::int64_t fieldLine() const { return fieldLine_; }

private:
    QStringView decoded(const char* bytes, std::size_t length)
    {
        units_.resize(length);
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x80) {
                wide_ = QString::fromUtf8(bytes, qsizetype(length));
                return wide_;
            }
            units_[i] = c;
        }
        return QStringView(units_.data(), qsizetype(length));
    }

    // A first row of numbers is a row of values: the columns get titles.
    void placeFirstRow()
    {
        bool numbers = false;
        bool text = false;
        for (const QString& field : firstFields_) {
            if (field.isEmpty())
                continue;
            (tryStrToFloat(field) ? numbers : text) = true;
        }
        const std::int64_t columns = firstFields_.size();
        const std::int64_t room = textBytes_ / std::max<std::int64_t>(columns, 1);
        table_.setColumnCount(std::max<std::int64_t>(columns, 1));
        for (std::int64_t c = 0; c < columns; ++c)
            table_.reserveColumn(c, expectedRows_ + 1, room);
        if (numbers && !text) {
            for (std::int64_t c = 0; c < columns; ++c)
                table_.setCell(c, 0, QStringLiteral("Column %1").arg(c + 1));
            ++row_;
        }
        for (std::int64_t c = 0; c < columns; ++c)
            if (!firstFields_[c].isEmpty())
                table_.setCell(c, row_, firstFields_[c]);
        firstFields_.clear();
    }

    void fail(const QString& what)
    {
        if (!error_)
            error_ = what;
    }

    DataTable& table_;
    const QString& name_;
    const std::int64_t expectedRows_;
    const qsizetype textBytes_;
    bool firstRow_ = true;
    QStringList firstFields_;
    std::int64_t row_ = 0;
    std::int64_t column_ = 0;
    std::int64_t widest_ = 0;
    std::int64_t line_ = 1;
    std::int64_t fieldLine_ = 1; // where the field being read began
    std::size_t pendingBytes_ = 0;
    std::vector<char16_t> units_;
    QString wide_;
    std::optional<QString> error_;
};

void onField(void* bytes, std::size_t length, void* reader)
{
    static_cast<CsvReader*>(reader)->field(static_cast<const char*>(bytes), length);
}

void onRow(int, void* reader)
{
    static_cast<CsvReader*>(reader)->endRow();
}

// A parser that is freed however the reading ends.
class Parser
{
public:
    explicit Parser(char separator)
    {
        if (csv_init(&parser_, 0) != 0)
            throw std::bad_alloc();
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        csv_set_space_func(&parser_, separator == '\t' ? isSpace : isSpaceOrTab);
    }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    csv_parser* get() { return &parser_; }

private:
    csv_parser parser_{};
};

bool needsQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

void appendField(QByteArray& out, QStringView text)
{
    // Numbers with a decimal point, whatever the locale wrote them with.
    QString number;
    if (tryStrToFloat(text) && text.contains(u',')) {
        number = text.toString();
        number.replace(u',', u'.');
        text = number;
    }
    if (!needsQuotes(text)) {
        out += text.toUtf8();
        return;
    }
    out += '"';
    for (const QChar c : text) {
        if (c == u'"')
            out += '"';
        out += QStringView(&c, 1).toUtf8();
    }
    out += '"';
}

} // namespace

char csvSeparator(QByteArrayView text)
{
    // The separator that gives the same number of fields, at least two, on
    // nearly every one of the first lines; a tab or a semicolon before a
    // comma, which is also the decimal mark of semicolon files.
    const qsizetype sample = std::min<qsizetype>(text.size(), 64 * 1024);
    for (const char separator : {'\t', ';', ','}) {
        std::map<int, int> lines; // fields -> lines with that many
        int total = 0;
        int fields = 1;
        bool quoted = false;
        bool any = false;
        for (qsizetype i = 0; i < sample && total < 200; ++i) {
            const char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == '\n' || c == '\r')) {
                if (any) {
                    ++lines[fields];
                    ++total;
                }
                fields = 1;
                any = false;
                continue;
            } else if (!quoted && c == separator) {
                ++fields;
            }
            any = true;
        }
        if (any && sample == text.size()) {
            ++lines[fields];
            ++total;
        }
        const auto most = std::max_element(lines.begin(), lines.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
        if (most != lines.end() && most->first >= 2 && most->second * 10 >= total * 9)
            return separator;
    }
    return ',';
}

LoadedCounts readCsvText(DataTable& table, QByteArrayView text, const QString& name)
{
    return readIntoEmptied(table, [&] {
        if (const void* nul = std::memchr(text.data(), 0, std::size_t(text.size()))) {
            const qsizetype at = static_cast<const char*>(nul) - text.data();
            throw badCsv(name, QStringLiteral("It is not a text file: line %1 holds a zero byte")
                                   .arg(std::count(text.data(), text.data() + at, '\n') + 1));
        }
        const char separator = csvSeparator(text);
        const auto rows = std::int64_t(std::count(text.begin(), text.end(), '\n')) + 1;
        CsvReader reader(table, name, std::min(rows, DataTable::MaxRows), text.size());
        Parser parser(separator);

        std::int64_t line = 1;
        qsizetype at = 0;
        while (at < text.size()) {
            const char* begin = text.data() + at;
            const auto* lineEnd = static_cast<const char*>(
                std::memchr(begin, '\n', std::size_t(std::min(text.size() - at, SliceBytes))));
            const qsizetype length =
                lineEnd ? lineEnd - begin + 1 : std::min<qsizetype>(text.size() - at, SliceBytes);
            reader.feeding(line, length);
            if (reader.failed())
                reader.throwError();
            if (csv_parse(parser.get(), begin, std::size_t(length), onField, onRow, &reader) !=
                std::size_t(length))
                throw badCsv(name,
                             QStringLiteral("Line %1: %2")
                                 .arg(line)
                                 .arg(QString::fromUtf8(csv_strerror(csv_error(parser.get())))));
            if (reader.failed())
                reader.throwError();
            if (lineEnd)
                ++line;
            at += length;
        }
        // Lenient with stray quotes inside the text, strict with a quoted
        // field that the file never closes.
        csv_set_opts(parser.get(), CSV_STRICT | CSV_STRICT_FINI);
        if (csv_fini(parser.get(), onField, onRow, &reader) != 0)
            throw badCsv(
                name,
                QStringLiteral("Line %1: a quoted field is not closed").arg(reader.fieldLine()));
        if (reader.failed())
            reader.throwError();
        reader.finish();
    });
}

LoadedCounts readCsv(DataTable& table, const QString& path)
{
    table.clear();
    const QByteArray text = loadTextUtf8(path);
    return readCsvText(table, text, path);
}

void writeCsv(const DataTable& table, const QString& path)
{
    // Rows up to the last one that holds a cell; empty rows below go.
    std::int64_t rows = 0;
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        for (std::int64_t r = std::min(table.storedRows(c), table.rowCount()); r > rows; --r) {
            if (!table.cellView(c, r - 1).isEmpty()) {
                rows = r;
                break;
            }
        }
    }
    QByteArray out("\xEF\xBB\xBF");
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < table.columnCount(); ++c) {
            if (c > 0)
                out += ',';
            appendField(out, table.cellView(c, r));
        }
        out += "\r\n";
    }
    saveBytes(path, out);
}

} // namespace korvant

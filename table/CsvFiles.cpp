// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CsvFiles.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/CodePageGuess.h"
#include "platform/core/Errors.h"
#include "platform/core/FileBytes.h"
#include "platform/core/NamedFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/Utf8.h"
#include "table/CsvRecords.h"
#include "table/DataTable.h"
#include "table/TableBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace korvant {

namespace {

using csv::Decoding;
using csv::Problem;

// A file is read a batch of a few megabytes at a time, cut into pieces of
// whole lines that the threads take side by side.
constexpr qsizetype BatchBytes = 8 * 1024 * 1024;
constexpr qsizetype PieceBytes = 256 * 1024;

FormatError badCsv(const QString& name, const QString& what)
{
    return FormatError(QStringLiteral("Cannot read CSV file \"%1\". %2").arg(name, what));
}

// Where a reading's bytes come from, a window at a time.
class CsvSource
{
public:
    virtual ~CsvSource() = default;
    // The next window: the last `keep` bytes of the one before, then at
    // least `more` new bytes unless the source ends first.
    virtual QByteArrayView next(qsizetype keep, qsizetype more) = 0;
    virtual bool atEnd() const = 0;
    // Back to the first byte; false where the bytes cannot be read again.
    virtual bool rewind() = 0;
    // The bytes in all, -1 where unknown.
    virtual std::int64_t size() const = 0;
    // The window next() gave last.
    virtual QByteArrayView window() const = 0;
};

class MemorySource final : public CsvSource
{
public:
    explicit MemorySource(QByteArrayView text) : text_(text) {}

    QByteArrayView next(qsizetype keep, qsizetype more) override
    {
        begin_ = end_ - keep;
        end_ = std::min(text_.size(), end_ + more);
        return text_.sliced(begin_, end_ - begin_);
    }
    bool atEnd() const override { return end_ == text_.size(); }
    bool rewind() override
    {
        begin_ = end_ = 0;
        return true;
    }
    std::int64_t size() const override { return text_.size(); }
    QByteArrayView window() const override { return text_.sliced(begin_, end_ - begin_); }

private:
    QByteArrayView text_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
};

// A file read through one buffer of a batch or two: the file is never held
// whole, and a device or a pipe is read like a file, up to the limits.
class FileSource final : public CsvSource
{
public:
    FileSource(const QString& path, ParallelTeam& team) : path_(path), file_(path), team_(team)
    {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw FileError::cannotOpen(path, file_.errorString());
        sequential_ = file_.isSequential() || file_.handle() < 0;
        size_ = sequential_ ? -1 : file_.size();
    }

    QByteArrayView next(qsizetype keep, qsizetype more) override
    {
        if (keep > 0 && keep < held_)
            std::memmove(buffer_.data(), buffer_.data() + held_ - keep, std::size_t(keep));
        held_ = keep;
        if (buffer_.size() < std::size_t(keep + more))
            buffer_.resize(std::size_t(keep + more));
        const qsizetype got = sequential_ ? readOn(more) : readAt(more);
        end_ = got < more;
        held_ += got;
        return QByteArrayView(buffer_.data(), held_);
    }
    bool atEnd() const override { return end_; }
    bool rewind() override
    {
        if (sequential_)
            return false;
        offset_ = 0;
        held_ = 0;
        end_ = false;
        return true;
    }
    std::int64_t size() const override { return size_; }
    QByteArrayView window() const override { return QByteArrayView(buffer_.data(), held_); }

private:
    // From a pipe or a device, as it comes.
    qsizetype readOn(qsizetype more)
    {
        qsizetype got = 0;
        while (got < more) {
            const qint64 n = file_.read(buffer_.data() + held_ + got, more - got);
            if (n < 0)
                throw FileError::cannotOpen(path_, file_.errorString());
            if (n == 0)
                break;
            got += n;
        }
        return got;
    }

    // From a file, in parts side by side; up to the first part that comes
    // short, should the file be cut meanwhile.
    qsizetype readAt(qsizetype more)
    {
        constexpr qsizetype Part = 1024 * 1024;
        const qsizetype total = textfile::readInParts(file_.handle(), buffer_.data() + held_,
                                                      offset_, more, Part, team_, path_);
        offset_ += total;
        return total;
    }

    const QString& path_;
    NamedFile file_;
    ParallelTeam& team_;
    bool sequential_ = false;
    std::int64_t size_ = -1;
    std::int64_t offset_ = 0;
    std::vector<char, UninitialisedAllocator<char>> buffer_;
    qsizetype held_ = 0;
    bool end_ = false;
};

// Raised when text taken for UTF-8 turns out not to be: the reading starts
// again in the single-byte code page.
struct NotUtf8
{
};

// Raised at UTF-16 or UTF-32: such a text is decoded whole first.
struct Utf16Text
{
};

// A stretch of whole lines and what the threads found in it.
struct Piece
{
    qsizetype begin = 0;
    qsizetype end = 0;
    bool ascii = true;
    bool valid = true;
    qsizetype zeroAt = -1;
    bool hasQuote = false;
    csv::QuoteScan fromStart;
    csv::QuoteScan fromQuoted;
};

// A stretch of whole records, parsed, and where its cells go.
struct Part
{
    qsizetype begin = 0;
    qsizetype end = 0;
    Decoding decoding = Decoding::Ascii;
    csv::Records records;
    std::int64_t firstRow = 0;
    // Per column, the part's rows of it up to its last text, built on a
    // worker thread and then spliced into the table.
    std::vector<std::optional<ColumnPiece>> pieces;
};

// Reads the records a batch at a time: the threads find the pieces'
// quotes, this thread finds where the records begin from them, the threads
// parse the records, this thread checks them against the table's limits,
// the threads decode each part's cells into pieces of its columns and
// splice them into the table, a column a thread.
class CsvLoad
{
public:
    // singleByte: the text is known not to be UTF-8, and is in codePage. utf8: it is meant as
    // UTF-8 (a BOM said so), invalid bytes and all. decoded: the UTF-8 made of a UTF-16 or
    // UTF-32 text, which is not told apart again (its zero characters may look like UTF-16).
    CsvLoad(DataTable& table, const QString& name, CsvSource& source, ParallelTeam& team, bool utf8,
            bool singleByte, bool decoded = false)
        : table_(table), name_(name), source_(source), team_(team), utf8_(utf8),
          singleByte_(singleByte), decoded_(decoded)
    {
    }

    void run()
    {
        QByteArrayView bytes = source_.next(0, BatchBytes);
        qsizetype pos = 0;
        // UTF-16 and UTF-32, told by the text decoding, are decoded whole.
        if (QByteArrayView rest = bytes;
            !decoded_ && !detectTextEncoding(rest, true).isByteEncoded())
            throw Utf16Text{};
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            pos = 3;
            utf8_ = true;
        }
        if (singleByte_) {
            encoding_ = Decoding::SingleByte;
            QByteArrayView rest = bytes;
            codePage_ = detectTextEncoding(rest, false).codePage;
        } else if (utf8_)
            encoding_ = Decoding::Utf8;
        dialect_.separator = csvSeparator(bytes.sliced(pos));
        if (!firstRecord(bytes, pos))
            return finish();
        while (true) {
            const bool final = source_.atEnd();
            batch(bytes, pos, final);
            if (final)
                break;
            const qsizetype consumed = parts_.empty() ? pos : parts_.back().records.end;
            const qsizetype keep = bytes.size() - consumed;
            bytes = source_.next(keep, std::max(BatchBytes, keep));
            pos = 0;
        }
        finish();
    }

private:
    // Reads and places the first record, which says whether the first row
    // is titles; false for a file without records.
    bool firstRecord(QByteArrayView& bytes, qsizetype& pos)
    {
        csv::Records first;
        while (true) {
            checkZero(bytes, pos, bytes.size());
            first.clear();
            csv::parseRecords(bytes, pos, bytes.size(), source_.atEnd(), dialect_, Decoding::Ascii,
                              1, first);
            if (first.problem != Problem::None)
                fail(first, bytes);
            if (first.recordCount() == 1 || source_.atEnd())
                break;
            bytes = source_.next(bytes.size(), std::max(BatchBytes, bytes.size()));
        }
        lines_ = first.lines;
        const QByteArrayView record = bytes.sliced(pos, first.end - pos);
        const Decoding decoding = decide(bytes, isAscii(record), isValidUtf8(record));
        const qsizetype begin = pos;
        pos = first.end;
        if (first.recordCount() == 0)
            return false;
        // Again, to count its units as decoded.
        first.clear();
        csv::parseRecords(bytes, begin, pos, true, dialect_, decoding, 1, first);

        std::vector<char> scratch;
        QStringList fields;
        for (const csv::Field& field : first.fields) {
            QString text(field.units, Qt::Uninitialized);
            csv::decodeField(bytes, field, decoding, codePage_,
                             reinterpret_cast<char16_t*>(text.data()), scratch);
            fields.append(text);
        }
        // A first row of numbers is a row of values: the columns get titles.
        bool numbers = false;
        bool words = false;
        for (const QString& field : fields) {
            if (field.isEmpty())
                continue;
            (tryStrToFloat(field) ? numbers : words) = true;
        }
        const std::int64_t columns = fields.size();
        widest_ = columns;
        table_.setColumnCount(std::max<std::int64_t>(columns, 1));
        if (numbers && !words) {
            for (std::int64_t c = 0; c < columns; ++c)
                table_.setCell(c, 0, QStringLiteral("Column %1").arg(c + 1));
            row_ = 1;
        }
        for (std::int64_t c = 0; c < columns; ++c)
            if (!fields[c].isEmpty())
                table_.setCell(c, row_, fields[c]);
        ++row_;
        return true;
    }

    // The decoding of text whose bytes are all ASCII or not, valid UTF-8 or not.
    Decoding decide(QByteArrayView sample, bool ascii, bool valid)
    {
        if (ascii)
            return Decoding::Ascii;
        if (!encoding_) {
            QByteArrayView rest = sample;
            TextDecoding decoding = detectTextEncoding(rest, valid);
            encoding_ = decoding.encoding == TextEncoding::SingleByte ? Decoding::SingleByte
                                                                      : Decoding::Utf8;
            if (*encoding_ == Decoding::SingleByte)
                codePage_ = std::move(decoding.codePage);
        }
        if (*encoding_ == Decoding::Utf8 && !valid) {
            if (!utf8_ && source_.rewind())
                throw NotUtf8{};
            return Decoding::Utf8Lenient;
        }
        return *encoding_;
    }

    void batch(QByteArrayView bytes, qsizetype pos, bool final)
    {
        parts_.clear();
        // Pieces of whole lines; the bytes after the last break wait for
        // the next batch (all of them, if the batch holds no break).
        qsizetype end = bytes.size();
        if (!final) {
            end = lastBreakEnd(bytes, pos);
            if (end <= pos)
                end = bytes.size();
        }
        cutPieces(bytes, pos, end);
        team_.run(pieces_.size(), [&](std::size_t k) { look(bytes, pieces_[k]); });
        for (const Piece& piece : pieces_)
            if (piece.zeroAt >= 0)
                throw badCsv(name_,
                             QStringLiteral("It is not a text file: line %1 holds a zero byte")
                                 .arg(lines_ + csv::countLineBreaks(bytes, pos, piece.zeroAt) + 1));
        findParts(bytes, pos, end);
        team_.run(parts_.size(), [&](std::size_t k) {
            Part& part = parts_[k];
            csv::parseRecords(bytes, part.begin, part.end, final && k + 1 == parts_.size(),
                              dialect_, part.decoding, std::size_t(-1), part.records);
        });
        for (Part& part : parts_)
            place(bytes, part);
        team_.run(parts_.size(), [&](std::size_t k) { fill(bytes, parts_[k]); });
        // Each column is a table's of its own: the threads splice side by side.
        team_.run(std::size_t(widest_), [&](std::size_t c) {
            for (Part& part : parts_)
                if (c < part.pieces.size() && part.pieces[c])
                    table_.splice(std::int64_t(c), std::move(*part.pieces[c]));
        });
    }

    // After the last line break of bytes[pos, size), where a break that may
    // be a CR LF cut in two does not count.
    static qsizetype lastBreakEnd(QByteArrayView bytes, qsizetype pos)
    {
        qsizetype i = bytes.size() - 1;
        if (i >= pos && bytes[i] == '\r')
            --i;
        for (; i >= pos; --i)
            if (bytes[i] == '\n' || bytes[i] == '\r')
                return i + 1;
        return pos;
    }

    void cutPieces(QByteArrayView bytes, qsizetype begin, qsizetype end)
    {
        pieces_.clear();
        const char* data = bytes.data();
        qsizetype from = begin;
        while (end - from > PieceBytes + PieceBytes / 2) {
            qsizetype cut = from + PieceBytes;
            while (cut < end && data[cut] != '\n' && data[cut] != '\r')
                ++cut;
            if (cut < end && data[cut] == '\r' && cut + 1 < end && data[cut + 1] == '\n')
                ++cut;
            ++cut;
            if (cut >= end)
                break;
            pieces_.push_back(pieceOf(from, cut));
            from = cut;
        }
        pieces_.push_back(pieceOf(from, end));
    }

    static Piece pieceOf(qsizetype begin, qsizetype end)
    {
        Piece piece;
        piece.begin = begin;
        piece.end = end;
        return piece;
    }

    void look(QByteArrayView bytes, Piece& piece) const
    {
        const QByteArrayView text = bytes.sliced(piece.begin, piece.end - piece.begin);
        if (const void* zero = std::memchr(text.data(), 0, std::size_t(text.size())))
            piece.zeroAt = static_cast<const char*>(zero) - bytes.data();
        piece.ascii = isAscii(text);
        piece.valid = piece.ascii || isValidUtf8(text);
        piece.hasQuote = std::memchr(text.data(), '"', std::size_t(text.size())) != nullptr;
        if (piece.hasQuote) {
            piece.fromStart = csv::scanQuotes(bytes, piece.begin, piece.end, false, dialect_);
            piece.fromQuoted = csv::scanQuotes(bytes, piece.begin, piece.end, true, dialect_);
        }
    }

    // The parts, each from a record's start: a piece that begins inside a
    // quoted field joins the part before it up to its first record.
    void findParts(QByteArrayView bytes, qsizetype pos, qsizetype end)
    {
        std::vector<qsizetype> starts{pos};
        std::vector<Decoding> decodings;
        bool quoted = false;
        bool ascii = true;
        bool valid = true;
        for (std::size_t k = 0; k < pieces_.size(); ++k) {
            const Piece& piece = pieces_[k];
            if (k > 0) {
                const qsizetype start = quoted ? piece.fromQuoted.firstRecord : piece.begin;
                if (start >= 0 && start < piece.end) {
                    decodings.push_back(decide(bytes, ascii, valid));
                    ascii = valid = true;
                    starts.push_back(start);
                }
            }
            ascii = ascii && piece.ascii;
            valid = valid && piece.valid;
            if (piece.hasQuote)
                quoted = quoted ? piece.fromQuoted.endsQuoted : piece.fromStart.endsQuoted;
        }
        decodings.push_back(decide(bytes, ascii, valid));
        if (parts_.size() < starts.size())
            parts_.resize(starts.size());
        parts_.resize(starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            Part& part = parts_[k];
            part.begin = starts[k];
            part.end = k + 1 < starts.size() ? starts[k + 1] : end;
            part.decoding = decodings[k];
            part.records.clear();
            part.pieces.clear();
        }
    }

    // On this thread, in file order: the limits, then the part's pieces.
    void place(QByteArrayView bytes, Part& part)
    {
        const csv::Records& records = part.records;
        const auto count = std::int64_t(records.recordCount());
        if (row_ + count > table_.rowLimit()) {
            const std::size_t over = std::size_t(table_.rowLimit() - row_);
            const qsizetype at =
                records.fields[over == 0 ? 0 : records.recordEnds[over - 1]].offset;
            throw badCsv(name_,
                         QStringLiteral("Line %1: the file has more rows than a table holds (%2)")
                             .arg(lines_ + csv::countLineBreaks(bytes, part.begin, at) + 1)
                             .arg(table_.rowLimit()));
        }
        if (records.problem != Problem::None)
            fail(records, bytes);
        part.firstRow = row_;
        const auto columns = std::int64_t(records.columns.size());
        if (columns > widest_) {
            table_.setColumnCount(columns);
            widest_ = columns;
        }
        if (!reserved_ && count > 0) {
            reserve(part);
            reserved_ = true;
        }
        part.pieces.resize(std::size_t(columns));
        for (std::int64_t c = 0; c < columns; ++c) {
            const csv::ColumnTotal& total = records.columns[std::size_t(c)];
            if (total.lastRecord == 0)
                continue;
            part.pieces[std::size_t(c)] = table_.startPiece(c, row_, total.lastRecord, total.units);
            if (!part.pieces[std::size_t(c)])
                throw std::logic_error("room for a CSV part");
        }
        row_ += count;
        lines_ += records.lines;
    }

    // Room for the whole file's rows, guessed from the first records.
    void reserve(const Part& part)
    {
        const std::int64_t total = source_.size();
        const qsizetype read = part.records.end - part.begin;
        if (total <= 0 || read <= 0)
            return;
        const double scale = 1.1 * double(total) / double(read);
        const auto rows = std::int64_t(double(part.records.recordCount()) * scale) + 16;
        for (std::size_t c = 0; c < part.records.columns.size(); ++c)
            table_.reserveColumn(std::int64_t(c), rows);
    }

    // On a worker thread: the part's cells into its pieces. A field that is
    // ASCII as it stands in the file is copied as it is.
    void fill(QByteArrayView bytes, Part& part) const
    {
        const csv::Records& records = part.records;
        std::vector<char> scratch;
        std::vector<char16_t> decoded;
        const bool plain = part.decoding == Decoding::Ascii || part.decoding == Decoding::Utf8;
        std::uint32_t first = 0;
        for (std::uint32_t r = 0; r < records.recordCount(); ++r) {
            const std::uint32_t end = records.recordEnds[r];
            for (std::size_t c = 0; c < part.pieces.size(); ++c) {
                if (!part.pieces[c] || r >= records.columns[c].lastRecord)
                    continue;
                ColumnPiece& piece = *part.pieces[c];
                if (first + c >= end) {
                    piece.appendEmpty();
                    continue;
                }
                const csv::Field& field = records.fields[first + c];
                if (plain && !field.quoted && field.units == field.length) {
                    piece.appendLatin1(bytes.data() + field.offset, field.length);
                    continue;
                }
                decoded.resize(field.units);
                csv::decodeField(bytes, field, part.decoding, codePage_, decoded.data(), scratch);
                piece.append(QStringView(decoded.data(), qsizetype(field.units)));
            }
            first = end;
        }
    }

    void checkZero(QByteArrayView bytes, qsizetype begin, qsizetype end) const
    {
        if (begin >= end)
            return; // an empty file has no bytes, nor a buffer to look in
        if (const void* zero = std::memchr(bytes.data() + begin, 0, std::size_t(end - begin)))
            throw badCsv(name_,
                         QStringLiteral("It is not a text file: line %1 holds a zero byte")
                             .arg(lines_ +
                                  csv::countLineBreaks(
                                      bytes, begin, static_cast<const char*>(zero) - bytes.data()) +
                                  1));
    }

    [[noreturn]] void fail(const csv::Records& records, QByteArrayView bytes) const
    {
        const std::int64_t line = lines_ + records.lines +
                                  csv::countLineBreaks(bytes, records.end, records.problemAt) + 1;
        switch (records.problem) {
        case Problem::LongField:
            throw badCsv(name_, QStringLiteral("Line %1: a field is longer than 1 MB").arg(line));
        case Problem::WideRecord:
            throw badCsv(name_,
                         QStringLiteral("Line %1 has more fields than a table holds columns (%2)")
                             .arg(line)
                             .arg(DataTable::MaxColumns));
        case Problem::OpenQuote:
        case Problem::None:
            break;
        }
        throw badCsv(name_, QStringLiteral("Line %1: a quoted field is not closed").arg(line));
    }

    void finish()
    {
        table_.setColumnCount(std::max<std::int64_t>(widest_, 1));
        table_.setRowCount(std::max<std::int64_t>(row_, 1));
    }

    TableBuilder table_;
    const QString& name_;
    CsvSource& source_;
    ParallelTeam& team_;
    bool utf8_;
    bool singleByte_;
    bool decoded_;
    std::optional<Decoding> encoding_; // once the text is known not to be ASCII
    SingleByteCodePage codePage_ = windows1251CodePage();
    csv::Dialect dialect_;
    std::vector<Piece> pieces_;
    std::vector<Part> parts_;
    std::int64_t lines_ = 0; // line breaks before the batch
    std::int64_t row_ = 0;   // the next record's row
    std::int64_t widest_ = 0;
    bool reserved_ = false;
};

// The threads a reading takes: no more than it has pieces.
std::size_t readingThreads(std::int64_t bytes)
{
    const auto pieces = std::size_t(bytes < 0 ? parallelThreads() : bytes / PieceBytes + 1);
    return std::min(parallelThreads(), pieces);
}

// Reads the source into the emptied table, again in the single-byte code
// page if the text turns out not to be UTF-8.
LoadedCounts readCsvSource(DataTable& table, CsvSource& source, const QString& name,
                           ParallelTeam& team, bool utf8)
{
    return readIntoEmptied(table, [&] {
        try {
            CsvLoad(table, name, source, team, utf8, false).run();
        } catch (const NotUtf8&) {
            table.clear();
            CsvLoad(table, name, source, team, false, true).run();
        } catch (const Utf16Text&) {
            // Up to the size of the largest text file.
            QByteArray bytes = source.window().toByteArray();
            while (!source.atEnd()) {
                bytes += source.next(0, BatchBytes);
                if (bytes.size() > TextLines::MaxCharacters)
                    throw FileError::cannotOpen(name,
                                                QStringLiteral("The file is larger than 4 GB"));
            }
            const QByteArray text = textUtf8(bytes, name);
            MemorySource decoded(text);
            table.clear();
            CsvLoad(table, name, decoded, team, true, false, true).run();
        }
    });
}

} // namespace

char csvSeparator(QByteArrayView text)
{
    // The separator that gives the same number of fields, at least two, on
    // nearly every one of the first lines; a tab or a semicolon before a
    // comma, which is also the decimal mark of semicolon files; a pipe last.
    const qsizetype sample = std::min<qsizetype>(text.size(), 64 * 1024);
    for (const char separator : {'\t', ';', ',', '|'}) {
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
    MemorySource source(text);
    ParallelTeam team(readingThreads(text.size()));
    return readCsvSource(table, source, name, team, true);
}

LoadedCounts readCsv(DataTable& table, const QString& path)
{
    table.clear();
    const FileStatus info = FileStatus::of(path);
    ParallelTeam team(readingThreads(info.isFile ? info.size : -1));
    FileSource source(path, team);
    return readCsvSource(table, source, path, team, false);
}

} // namespace korvant

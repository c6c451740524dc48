// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CsvRecords.h"

#include "platform/core/CodePageGuess.h"
#include "table/DataTable.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace korvant::csv {

namespace {

// Either half of a CR LF pair is a break by itself here; code that counts lines or looks for the
// next record has to take the pair as one.
bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The field's text in UTF-16 units, the bytes being its decoded text.
std::uint32_t unitsOf(const char* p, qsizetype n, Decoding decoding)
{
    // One byte is one unit in both of these decodings, so the length serves without a look at the
    // bytes.
    if (decoding == Decoding::Ascii || decoding == Decoding::SingleByte)
        return std::uint32_t(n);
    // Invalid bytes turn into U+FFFD, which lead bytes can't foretell, so the text is decoded to
    // be measured. decodeText makes the same call, and so the two sizes agree.
    if (decoding == Decoding::Utf8Lenient)
        return std::uint32_t(QString::fromUtf8(p, n).size());
    // A unit for each sequence, two for those beyond U+FFFF.
    std::uint32_t units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        // Continuation bytes add nothing. C3 A9 gives 1 + 0 = 1 unit; F0 9F 98 80 gives 2 for its
        // first byte and 0 for the rest, a surrogate pair.
        units += std::uint32_t((b & 0xC0) != 0x80) + std::uint32_t(b >= 0xF0);
    }
    return units;
}

// The text of a quoted field from its opening quote on: doubled quotes are
// one, and what follows the closing quote is kept as it stands.
void unquote(const char* p, qsizetype n, std::vector<char>& out)
{
    out.clear();
    // Byte 0 is the opening quote. Whole runs between quotes are copied: "a""b"x gives a, a quote,
    // b, then x from after the closing quote.
    qsizetype i = 1;
    while (i < n) {
        const char* quote = static_cast<const char*>(std::memchr(p + i, '"', std::size_t(n - i)));
        const qsizetype q = quote ? quote - p : n;
        out.insert(out.end(), p + i, p + q);
        if (q == n)
            return;
        if (q + 1 < n && p[q + 1] == '"') {
            out.push_back('"');
            i = q + 2;
            continue;
        }
        // Quotes after the closing one are plain text and no longer halved.
        out.insert(out.end(), p + q + 1, p + n);
        return;
    }
}

// Writes without a bound, so out needs room for the units that unitsOf counted for the same bytes
// and the same decoding.
void decodeText(const char* p, qsizetype n, std::uint32_t units, Decoding decoding,
                const SingleByteCodePage& codePage, char16_t* out)
{
    // In valid UTF-8 a sequence of several bytes has fewer units than bytes, so equal counts mean
    // ASCII only and each byte can be widened.
    if (decoding == Decoding::Ascii || (decoding == Decoding::Utf8 && qsizetype(units) == n)) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char16_t(static_cast<unsigned char>(p[i]));
        return;
    }
    if (decoding == Decoding::SingleByte) {
        codePage.decode(QByteArrayView(p, n), out);
        return;
    }
    if (decoding == Decoding::Utf8) {
        // A field that begins with EF BB BF keeps it as U+FEFF. Dropped, the text would be a unit
        // shorter than the count of unitsOf.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(p, n));
        return;
    }
    const QString text = QString::fromUtf8(p, n);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), out);
}

// One pass over the bytes, a record at a time.
class Parser
{
public:
    Parser(QByteArrayView bytes, qsizetype end, bool final, const Dialect& dialect,
           Decoding decoding, Records& out)
        : p_(bytes.data()), end_(end), final_(final), dialect_(dialect), decoding_(decoding),
          out_(out)
    {
    }

    // Records already in out_ count towards maxRecords, since nothing is cleared here.
    void run(qsizetype begin, std::size_t maxRecords)
    {
        qsizetype i = begin;
        out_.end = begin;
        while (out_.recordCount() < maxRecords) {
            // Blanks and empty lines hold no record.
            while (i < end_ && (dialect_.isBlank(p_[i]) || isBreak(p_[i]))) {
                if (isBreak(p_[i]))
                    i = afterBreak(i, out_.lines);
                else
                    ++i;
            }
            // Skipped blank lines are used up: they are in out_.lines already, and end moves past
            // them even if no record follows.
            out_.end = i;
            if (i == end_)
                return;
            if (!record(i))
                return;
        }
    }

private:
    // Past the break at i, counting it.
    qsizetype afterBreak(qsizetype i, std::int64_t& lines) const
    {
        ++lines;
        if (p_[i] == '\r' && i + 1 < end_ && p_[i + 1] == '\n')
            return i + 2;
        return i + 1;
    }

    // The record from `i` on; false when it is cut off or at fault (the
    // records before it stay, out.end at its start).
    bool record(qsizetype& at)
    {
        const qsizetype start = at;
        const std::size_t firstField = out_.fields.size();
        // Kept apart from out_.lines until the record is complete; a record that is cut off is
        // parsed again later and would have its breaks counted twice.
        std::int64_t lines = 0;
        qsizetype i = at;
        std::uint32_t column = 0;
        while (true) {
            while (i < end_ && dialect_.isBlank(p_[i]))
                ++i;
            const qsizetype fieldStart = i;
            qsizetype fieldEnd = i;
            bool quoted = false;
            if (i < end_ && p_[i] == '"') {
                quoted = true;
                if (!quotedField(i, fieldEnd, lines))
                    return cut(start, firstField, fieldStart);
            } else {
                while (i < end_ && p_[i] != dialect_.separator && !isBreak(p_[i]))
                    ++i;
                // More of the field may follow in the next bytes, so only the end of the file ends
                // it here.
                if (i == end_ && !final_)
                    return cut(start, firstField, fieldStart, i - fieldStart);
                fieldEnd = i;
                while (fieldEnd > fieldStart && dialect_.isBlank(p_[fieldEnd - 1]))
                    --fieldEnd;
            }
            // column is still the index of this field: MaxColumns fields pass, and the next one is
            // refused.
            if (column == std::uint32_t(DataTable::MaxColumns))
                return fault(Problem::WideRecord, start, firstField, fieldStart);
            if (!addField(fieldStart, fieldEnd, quoted))
                return fault(Problem::LongField, start, firstField, fieldStart);
            ++column;
            // A separator always opens another field, so "a," before a break makes two fields, the
            // second empty.
            if (i < end_ && p_[i] == dialect_.separator) {
                ++i;
                continue;
            }
            if (i < end_)
                i = afterBreak(i, lines);
            break;
        }
        out_.lines += lines;
        // Ends run on over the records: one of 3 fields and one of 2 give 3 and 5.
        out_.recordEnds.push_back(std::uint32_t(out_.fields.size()));
        if (out_.columns.size() < column)
            out_.columns.resize(column);
        // Taken after the push above, so the first record has number 1 and 0 stays free for a
        // column without text.
        const auto record = std::uint32_t(out_.recordCount());
        for (std::size_t k = firstField; k < out_.fields.size(); ++k) {
            ColumnTotal& total = out_.columns[k - firstField];
            total.units += out_.fields[k].units;
            if (out_.fields[k].units > 0)
                total.lastRecord = record;
        }
        at = i;
        out_.end = i;
        return true;
    }

    // A field from its opening quote at i; i moves to the separator, the
    // break or the end after it, fieldEnd to the field's last byte + 1.
    // False when the bytes end inside it.
    bool quotedField(qsizetype& i, qsizetype& fieldEnd, std::int64_t& lines)
    {
        const qsizetype open = i;
        qsizetype k = i + 1;
        while (true) {
            const char* quote =
                static_cast<const char*>(std::memchr(p_ + k, '"', std::size_t(end_ - k)));
            const qsizetype q = quote ? quote - p_ : end_;
            // Breaks inside the quotes are part of the text, but still lines of the file.
            lines += countLineBreaks(QByteArrayView(p_, end_), k, q);
            if (q == end_) {
                i = end_;
                // Tells cut that the quote was never closed, which is an error only when the file
                // ends here.
                openQuote_ = open;
                return false;
            }
            // The last byte is a quote: it may close the field or be the first of a doubled pair,
            // which only the next byte can tell.
            if (q + 1 == end_) {
                if (!final_) {
                    i = end_;
                    return false;
                }
                i = fieldEnd = end_;
                return true;
            }
            const char next = p_[q + 1];
            if (next == '"') {
                k = q + 2;
                continue;
            }
            fieldEnd = q + 1;
            i = q + 1;
            while (i < end_ && dialect_.isBlank(p_[i]))
                ++i;
            if (i == end_ && !final_)
                return false;
            if (i == end_ || p_[i] == dialect_.separator || isBreak(p_[i]))
                return true;
            // Text after the closing quote: the rest is unquoted.
            while (i < end_ && p_[i] != dialect_.separator && !isBreak(p_[i]))
                ++i;
            if (i == end_ && !final_)
                return false;
            // For "ab" cd followed by a separator the field reaches from the opening quote to d,
            // and unquote makes it ab cd.
            fieldEnd = i;
            while (fieldEnd > open && dialect_.isBlank(p_[fieldEnd - 1]))
                --fieldEnd;
            return true;
        }
    }

    bool addField(qsizetype begin, qsizetype end, bool quoted)
    {
        const char* text = p_ + begin;
        qsizetype n = end - begin;
        if (quoted) {
            unquote(text, n, scratch_);
            text = scratch_.data();
            n = qsizetype(scratch_.size());
        }
        // The limit holds for the text after unquoting, so doubled quotes count once; exactly
        // MaxFieldBytes still passes.
        if (std::size_t(n) > MaxFieldBytes)
            return false;
        // Offset and length describe the raw bytes, units the text: "a""b" has length 6 and 3
        // units. Offsets are 32 bits wide, so the bytes parsed at once must stay below 4 GiB.
        out_.fields.push_back({std::uint32_t(begin), std::uint32_t(end - begin),
                               unitsOf(text, n, decoding_), std::uint32_t(quoted)});
        return true;
    }

    // The record from `start` is cut off by the end of the bytes: left for
    // the next ones, unless its open field is already too long or the file
    // ends inside a quoted field. `open` bytes of an unquoted field are held.
    bool cut(qsizetype start, std::size_t firstField, qsizetype fieldStart, qsizetype open = -1)
    {
        // Fields of the unfinished record go, so that fields ends where the last of recordEnds
        // says.
        out_.fields.resize(firstField);
        out_.end = start;
        // Each byte of a field's text takes at most two in the file.
        const qsizetype held = open >= 0 ? open : end_ - fieldStart;
        // A quoted field at the limit may be all doubled quotes: 2 * 1048576 bytes and the two
        // around them, 2097154. Without this check a field that never ends would be asked for
        // again with ever more bytes.
        if (std::size_t(held) > (open >= 0 ? MaxFieldBytes : 2 * MaxFieldBytes + 2))
            return fault(Problem::LongField, start, firstField, fieldStart);
        if (final_ && openQuote_ >= 0)
            return fault(Problem::OpenQuote, start, firstField, openQuote_);
        return false;
    }

    // Returns false for the callers to pass on, which ends run with the earlier records intact.
    bool fault(Problem problem, qsizetype start, std::size_t firstField, qsizetype at)
    {
        out_.fields.resize(firstField);
        out_.end = start;
        out_.problem = problem;
        out_.problemAt = at;
        return false;
    }

    const char* p_;
    const qsizetype end_;
    const bool final_;
    const Dialect& dialect_;
    const Decoding decoding_;
    Records& out_;
    std::vector<char> scratch_;
    // Offset of a quoted field's opening quote when no closing one was found, -1 otherwise.
    qsizetype openQuote_ = -1;
};

} // namespace

// The vectors keep their capacity, so a Records used again for the next stretch seldom allocates.
void Records::clear()
{
    fields.clear();
    recordEnds.clear();
    columns.clear();
    lines = 0;
    end = 0;
    problem = Problem::None;
    problemAt = 0;
}

// Adds to what out holds; call Records::clear first for a fresh result. Offsets count from the
// start of bytes, not from begin.
void parseRecords(QByteArrayView bytes, qsizetype begin, qsizetype end, bool final,
                  const Dialect& dialect, Decoding decoding, std::size_t maxRecords, Records& out)
{
    Parser(bytes, end, final, dialect, decoding, out).run(begin, maxRecords);
}

// Follows the same quoting rules as Parser without storing fields; a change to the grammar has to
// be made in both.
QuoteScan scanQuotes(QByteArrayView bytes, qsizetype begin, qsizetype end, bool startQuoted,
                     const Dialect& dialect)
{
    // The states the grammar passes through; only the quotes, separators,
    // blanks and breaks move between them.
    enum State : std::uint8_t
    {
        Start,
        Unquoted,
        Quoted,
        QuoteInQuoted,
        BlanksAfterQuote
    };
    State state = startQuoted ? Quoted : Start;
    QuoteScan scan;
    const char* p = bytes.data();
    const char separator = dialect.separator;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = p[i];
        if (state == Quoted) {
            const char* quote =
                static_cast<const char*>(std::memchr(p + i, '"', std::size_t(end - i)));
            // No quote up to the end: state stays Quoted, and endsQuoted reports it.
            if (!quote)
                break;
            i = quote - p;
            // Whether this quote closes the field or is half of a pair is decided by the next
            // byte.
            state = QuoteInQuoted;
            continue;
        }
        if (isBreak(c)) {
            state = Start;
            // Only a scan begun inside quotes looks for this, and only the first break outside
            // them counts. CR LF is passed as a whole, so the record doesn't start on the LF.
            if (scan.firstRecord < 0 && startQuoted)
                scan.firstRecord = c == '\r' && i + 1 < end && p[i + 1] == '\n' ? i + 2 : i + 1;
            continue;
        }
        if (c == separator) {
            state = Start;
            continue;
        }
        switch (state) {
        case Start:
            // Blanks leave the state at Start, so a quote after them still opens a quoted field.
            state = c == '"' ? Quoted : dialect.isBlank(c) ? Start : Unquoted;
            break;
        case QuoteInQuoted:
            state = c == '"' ? Quoted : dialect.isBlank(c) ? BlanksAfterQuote : Unquoted;
            break;
        case BlanksAfterQuote:
            // After blanks a quote no longer pairs with the closing one; it is text, as in
            // quotedField.
            state = dialect.isBlank(c) ? BlanksAfterQuote : Unquoted;
            break;
        default:
            break;
        }
    }
    scan.endsQuoted = state == Quoted;
    return scan;
}

// Needs the bytes and decoding the field was parsed with, because its offset and units hold for
// those only.
void decodeField(QByteArrayView bytes, const Field& field, Decoding decoding,
                 const SingleByteCodePage& codePage, char16_t* out, std::vector<char>& scratch)
{
    const char* text = bytes.data() + field.offset;
    qsizetype n = field.length;
    if (field.quoted) {
        unquote(text, n, scratch);
        text = scratch.data();
        n = qsizetype(scratch.size());
    }
    decodeText(text, n, field.units, decoding, codePage, out);
}

std::int64_t countLineBreaks(QByteArrayView bytes, qsizetype begin, qsizetype end)
{
    const char* p = bytes.data();
    std::int64_t lines = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (p[i] == '\n')
            ++lines;
        else if (p[i] == '\r' && !(i + 1 < bytes.size() && p[i + 1] == '\n'))
            ++lines;
    }
    return lines;
}

} // namespace korvant::csv

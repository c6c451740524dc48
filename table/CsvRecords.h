// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvant {
struct SingleByteCodePage;
}

namespace korvant::csv {

// No recording holds a value this long; a longer field is a damaged file
// or no CSV at all, and is refused before it fills the memory.
constexpr std::size_t MaxFieldBytes = 1024 * 1024;

// How a stretch of a file's bytes becomes text.
enum class Decoding : std::uint8_t
{
    Ascii,       // every byte is ASCII
    Utf8,        // valid UTF-8
    Utf8Lenient, // UTF-8 with invalid bytes, each shown as U+FFFD
    SingleByte,  // a code page of one byte a character
};

// The record grammar. Quotes are read as Python's csv module reads them:
// inside a quoted field two quotes are one; a quote followed by the
// separator or a line break ends the field; followed by anything else it
// ends the quoting, and the rest of the field is read as unquoted text. A
// quote inside an unquoted field is text. Blanks around unquoted fields and
// between a closing quote and the separator are dropped; a line of blanks
// holds no record.
struct Dialect
{
    char separator = ',';

    bool isBlank(char c) const { return c == ' ' || (c == '\t' && separator != '\t'); }
};

// One field as it lies in the bytes: for an unquoted one, its text; for a
// quoted one, from its opening quote to its end.
struct Field
{
    std::uint32_t offset; // from the start of the bytes parsed
    std::uint32_t length;
    std::uint32_t units; // UTF-16 units of its text
    std::uint32_t quoted;
};

// What the records of a stretch put into one column.
struct ColumnTotal
{
    std::uint64_t units = 0;
    std::uint32_t lastRecord = 0; // 1 + the last record with text in it, 0 for none
};

enum class Problem : std::uint8_t
{
    None,
    LongField,
    WideRecord,
    OpenQuote
};

// The complete records of a stretch of bytes.
struct Records
{
    std::vector<Field> fields;             // record after record
    std::vector<std::uint32_t> recordEnds; // the end of each record's fields
    std::vector<ColumnTotal> columns;
    std::int64_t lines = 0; // the line breaks up to `end`
    qsizetype end = 0;      // where the complete records end
    Problem problem = Problem::None;
    qsizetype problemAt = 0; // where the field or record at fault begins

    std::size_t recordCount() const { return recordEnds.size(); }
    void clear();
};

// Parses the records of bytes[begin, end), which starts at a record's start,
// into `out`, at most maxRecords of them. Unless `final` (the bytes end the
// file), a record the bytes cut off is left out: out.end is where it begins.
// Stops at the first problem, with the records before it.
void parseRecords(QByteArrayView bytes, qsizetype begin, qsizetype end, bool final,
                  const Dialect& dialect, Decoding decoding, std::size_t maxRecords, Records& out);

// Whether bytes[begin, end), cut just after a line break, ends inside a
// quoted field when it begins inside one (startQuoted) or at a record's
// start; for startQuoted, also where the first record begins (-1: nowhere).
struct QuoteScan
{
    bool endsQuoted = false;
    qsizetype firstRecord = -1;
};
QuoteScan scanQuotes(QByteArrayView bytes, qsizetype begin, qsizetype end, bool startQuoted,
                     const Dialect& dialect);

// A field's text written to out, field.units units; `scratch` holds a
// quoted field's unquoted bytes.
void decodeField(QByteArrayView bytes, const Field& field, Decoding decoding,
                 const SingleByteCodePage& codePage, char16_t* out, std::vector<char>& scratch);

// The line breaks (CR LF, CR or LF) in bytes[begin, end).
std::int64_t countLineBreaks(QByteArrayView bytes, qsizetype begin, qsizetype end);

} // namespace korvant::csv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace korvant {

class DataTable;

// Fills the emptied table from a CSV or TSV file as data loggers and
// spreadsheets write them: quoted fields with doubled quotes and line breaks
// inside (RFC 4180), the text decoding of our text files, the separator
// (comma, semicolon or tab) found from the file. One column per field, the
// cells as text; the first row is the titles unless it is all numbers, in
// which case the columns get titles of their own and every row is a value.
// A bad file (binary, a field beyond 1 MB, an unterminated quote, more
// than a table holds) throws FormatError naming the file and the line and
// leaves the table emptied.
LoadedCounts readCsv(DataTable& table, const QString& path);
// The same for a text already decoded to UTF-8; `name` stands for the file
// in messages.
LoadedCounts readCsvText(DataTable& table, QByteArrayView utf8, const QString& name);

// Writes the table as CSV: UTF-8 with BOM, comma separators, numbers with a
// decimal point, CR LF, fields quoted where they need it; atomically, in
// blocks, so that memory does not grow with the file.
void writeCsv(const DataTable& table, const QString& path);
// The least size of the file writeCsv makes of the table, its separators and
// line breaks: a shape of many rows and columns makes a large file even of
// empty cells. From LargeCsvBytes on, a writer tells the user first.
std::int64_t csvLeastBytes(const DataTable& table);
constexpr std::int64_t LargeCsvBytes = std::int64_t(2) << 30;

// The separator a CSV text uses: ',', ';', '\t' or '|'.
char csvSeparator(QByteArrayView utf8);

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CsvFiles.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

// The text is already decoded, so it goes back to UTF-8 bytes for the reader of CSV bytes, without
// the byte-order mark that the other text formats put in front.
LoadedCounts readText(DataTable& table, const QString& text, const QString& path)
{
    return readCsvText(table, text.toUtf8(), path);
}

std::int64_t write(const DataTable& table, const QString& path)
{
    writeCsv(table, path);
    // The count is of cells whose line breaks became blanks; this format reports none, whatever
    // the table holds.
    return 0;
}

} // namespace

FileFormat csv()
{
    return {.key = QStringLiteral("csv"),
            .name = QStringLiteral("CSV file"),
            .extensions = {QStringLiteral("csv"), QStringLiteral("tsv")},
            .filter = QStringLiteral("CSV files (*.csv;*.tsv)"),
            .recognise = textContent,
            .read = readCsv,
            .readText = readText,
            .write = write};
}

} // namespace korvant::formats

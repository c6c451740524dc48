// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/Workbook.h"
#include "table/XlsReader.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A compound file may hold a document of another program too, and then the
// reader says so; a BIFF2-4 worksheet file begins with its own record.
ContentMatch recognise(const FileHead& head)
{
    if (head.bytes.startsWith(CompoundSignature))
        return ContentMatch::Likely;
    return looksLikeXls(head.bytes) ? ContentMatch::Certain : ContentMatch::No;
}

LoadedCounts read(DataTable& table, const QString& path)
{
    return readXls(table, path);
}

std::int64_t write(const DataTable& table, const QString& path)
{
    ExportWorkbook(table, path);
    return 0;
}

} // namespace

FileFormat xls()
{
    return {.key = QStringLiteral("xls"),
            .name = QStringLiteral("Excel 97-2003 workbook"),
            .extensions = {QStringLiteral("xls")},
            .filter = QStringLiteral("Spreadsheets"),
            .recognise = recognise,
            .read = read,
            .write = write};
}

} // namespace korvant::formats

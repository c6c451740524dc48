// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/Workbook.h"
#include "table/XlsxReader.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

// Any zip container is likely a workbook of this kind; a format with a mark
// of its own inside the zip is more certain and goes first.
ContentMatch recognise(const FileHead& head)
{
    const QByteArray& bytes = head.bytes;
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") ? ContentMatch::Likely
                                                                            : ContentMatch::No;
}

LoadedCounts read(DataTable& table, const QString& path)
{
    return readXlsx(table, path);
}

std::int64_t write(const DataTable& table, const QString& path)
{
    ExportWorkbook(table, path);
    return 0;
}

} // namespace

FileFormat xlsx()
{
    // Macro-enabled workbooks and templates hold a workbook like any other.
    return {.key = QStringLiteral("xlsx"),
            .name = QStringLiteral("Excel workbook"),
            .extensions = {QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xltx")},
            .filter = QStringLiteral("Spreadsheets"),
            .recognise = recognise,
            .read = read,
            .write = write};
}

} // namespace korvant::formats

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"
#include "table/OdsReader.h"
#include "table/ZipArchive.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

// A zip container that holds an OpenDocument document, whatever its name.
ContentMatch recognise(const FileHead& head)
{
    if (!head.bytes.startsWith("PK\x03\x04") && !head.bytes.startsWith("PK\x05\x06"))
        return ContentMatch::No;
    try {
        const ZipArchive zip(head.path, OdsLimits{}.inflateBudget);
        return isOpenDocument(zip) ? ContentMatch::Certain : ContentMatch::No;
    } catch (const Error&) {
        return ContentMatch::No; // a damaged zip: the workbook reader says what is wrong
    }
}

LoadedCounts read(DataTable& table, const QString& path)
{
    return readOds(table, path);
}

} // namespace

FileFormat ods()
{
    return {.key = QStringLiteral("ods"),
            .name = QStringLiteral("OpenDocument spreadsheet"),
            .extensions = {QStringLiteral("ods"), QStringLiteral("ots")},
            .filter = QStringLiteral("Spreadsheets"),
            .recognise = recognise,
            .read = read};
}

} // namespace korvant::formats

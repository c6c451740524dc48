// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"
#include "table/OdsReader.h"
#include "table/PackageParts.h"
#include "table/XlsbReader.h"
#include "table/ZipArchive.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

// A zip container whose workbook part is one of binary records, whatever
// the file's name.
ContentMatch recognise(const FileHead& head)
{
    if (!head.bytes.startsWith("PK\x03\x04") && !head.bytes.startsWith("PK\x05\x06"))
        return ContentMatch::No;
    try {
        ZipArchive zip(head.path, XlsbInflateBudget);
        if (isOpenDocument(zip))
            return ContentMatch::No;
        const QString workbook = officeDocumentPart(zip, head.path, QString());
        const bool binary =
            workbook.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive) ||
            (workbook.isEmpty() && !zip.contains(QStringLiteral("xl/workbook.xml")) &&
             zip.contains(QStringLiteral("xl/workbook.bin")));
        return binary ? ContentMatch::Certain : ContentMatch::No;
    } catch (const Error&) {
        return ContentMatch::No; // a damaged zip: the workbook reader says what is wrong
    }
}

LoadedCounts read(DataTable& table, const QString& path)
{
    return readXlsb(table, path);
}

} // namespace

FileFormat xlsb()
{
    return {.key = QStringLiteral("xlsb"),
            .name = QStringLiteral("Excel binary workbook"),
            .extensions = {QStringLiteral("xlsb")},
            .filter = QStringLiteral("Spreadsheets"),
            .recognise = recognise,
            .read = read};
}

} // namespace korvant::formats

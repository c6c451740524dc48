// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XlsReader.h"

#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "table/BiffWorkbook.h"
#include "table/CompoundFile.h"
#include "table/WorkbookError.h"

#include <QFile>

namespace korvant {

namespace {

// Loads an .xls file whole into memory and tells its two forms apart by content. A compound file
// has its workbook stream taken out first, while a bare worksheet file goes to readBiffWorkbook as
// it stands; bytes of neither kind throw the workbook error.
const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

bool looksLikeXls(const QByteArray& head)
{
    return head.startsWith(CompoundSignature) || isBiffWorksheetFile(head);
}

LoadedCounts readXlsBytes(DataTable& table, const QByteArray& file, const QString& path)
{
    if (file.startsWith(CompoundSignature))
        return readBiffWorkbook(table, readWorkbookStream(file, path), path);
    if (isBiffWorksheetFile(file))
        return readBiffWorkbook(table, file, path);
    throwWorkbookError(path, QStringLiteral("It is neither an .xlsx nor an .xls workbook."));
}

LoadedCounts readXls(DataTable& table, const QString& path)
{
    NamedFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself and may return only part of the file, so the error state
    // is checked before the bytes are parsed.
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    return readXlsBytes(table, bytes, path);
}

} // namespace korvant

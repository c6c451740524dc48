#include "table/Workbook.h"

#include "platform/core/Errors.h"
#include "table/Biff8Writer.h"
#include "table/DataTable.h"
#include "table/WorkbookError.h"
#include "table/XlsReader.h"
#include "table/XlsxReader.h"
#include "table/XlsxWriter.h"

#include <QFile>
#include <QFileInfo>

namespace korvant {

LoadedCounts ImportWorkbook(DataTable& table, const QString& path)
{
    table.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    // Chosen by content: a zip container is Office Open XML, a compound file
    // a BIFF workbook, whatever the name says.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return readXlsx(table, path);
    if (looksLikeXls(head))
        return readXls(table, path);
    throwWorkbookError(path, QStringLiteral("It is neither an .xlsx nor an .xls workbook."));
}

bool ExportWorkbook(const DataTable& table, const QString& path)
{
    try {
        if (path.isEmpty())
            return false;
        QString target = path;
        if (QFileInfo(path).suffix().isEmpty())
            target += path.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx");
        if (QFileInfo(target).suffix().compare(u"xls", Qt::CaseInsensitive) == 0)
            return writeBiff8(table, target);
        return writeXlsx(table, target);
    } catch (...) {
        return false;
    }
}

} // namespace korvant

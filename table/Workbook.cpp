// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/Workbook.h"

#include "platform/core/Errors.h"
#include "table/Biff8Writer.h"
#include "table/DataTable.h"
#include "table/WorkbookError.h"
#include "table/WorkbookExport.h"
#include "table/XlsReader.h"
#include "table/XlsxReader.h"
#include "table/XlsxWriter.h"
#include "table/formats/FormatTable.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace korvant {

// Moves a table in and out of workbook files. Import picks the reader from the file's first bytes,
// while export picks the writer from the target's suffix: .xls in any letter case goes to the
// BIFF8 writer, the rest to the .xlsx one. Export first checks the table against the chosen
// format's limits, so a table that does not fit throws before a writer starts.
LoadedCounts ImportWorkbook(DataTable& table, const QString& path)
{
    // Emptied before the format is known, so an unrecognised file leaves an empty table, not the
    // old rows.
    table.clear();
    // Chosen by content, whatever the name says.
    if (const FileFormat* format = FormatTable().byContent(FileHead::of(path)))
        return format->read(table, path);
    throwWorkbookError(path, QStringLiteral("It is no .xlsx, .xlsb, .ods or .xls workbook."));
}

namespace {

// A path without extension gets ".xlsx".
QString exportTarget(const QString& path)
{
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    // A trailing dot is reused: "a." has an empty suffix and becomes "a.xlsx", not "a..xlsx".
    return path + (path.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));
}

bool isXlsTarget(const QString& target)
{
    return QFileInfo(target).suffix().compare(u"xls", Qt::CaseInsensitive) == 0;
}

} // namespace

void ExportWorkbook(const DataTable& table, const QString& path)
{
    // An empty path stays empty; exportTarget would turn it into a file named ".xlsx".
    const QString target = path.isEmpty() ? path : exportTarget(path);
    if (const std::optional<QString> problem = workbookExportProblem(table, target))
        throw FileError::cannotCreate(target, *problem);
    if (isXlsTarget(target))
        writeBiff8(table, target);
    else
        writeXlsx(table, target);
}

std::optional<QString> workbookExportProblem(const DataTable& table, const QString& path)
{
    // Completing a path twice is harmless: ExportWorkbook's target already has its suffix and
    // comes back unchanged.
    const bool xls = isXlsTarget(exportTarget(path));
    constexpr std::int64_t XlsRows = 65536;
    constexpr std::int64_t XlsColumns = 256;
    const QLocale locale(QLocale::English, QLocale::UnitedStates); // "65,536"
    std::int64_t lastRow = -1;
    std::int64_t lastColumn = -1;
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        const std::int64_t rows = std::min(table.storedRows(c), table.rowCount());
        for (std::int64_t r = 0; r < rows; ++r) {
            const CellText cell = table.cellView(c, r);
            if (cell.isEmpty())
                continue;
            // Rows start again at 0 in each column, so the last row needs a maximum; columns only
            // go up, so the latest one with text is the last.
            lastRow = std::max(lastRow, r);
            lastColumn = c;
            if (cell.size() > MaxCellTextLength)
                return QStringLiteral("A cell of %1 holds at most %2 characters; the cell in "
                                      "row %3, column %4 has %5.")
                    .arg(xls ? QStringLiteral("an .xls") : QStringLiteral("an .xlsx"),
                         locale.toString(MaxCellTextLength), locale.toString(r + 1),
                         locale.toString(c + 1), locale.toString(cell.size()));
        }
    }
    // Both are zero-based and count only cells with text: a last row of 65535 is row 65,536 and
    // fits, 65536 does not, and empty rows below never rule out an .xls.
    if (xls && (lastRow >= XlsRows || lastColumn >= XlsColumns))
        return QStringLiteral("An .xls holds at most 65,536 rows and 256 columns, this table has "
                              "%1 rows and %2 columns: save it as .xlsx.")
            .arg(locale.toString(table.rowCount()), locale.toString(table.columnCount()));
    return std::nullopt;
}

} // namespace korvant

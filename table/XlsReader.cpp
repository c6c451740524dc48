#include "table/XlsReader.h"

#include "platform/NumberFormat.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>
#include <memory>

namespace korvant {

namespace {

struct FreexlCloser
{
    void operator()(const void* handle) const { freexl_close(handle); }
};
using FreexlHandle = std::unique_ptr<const void, FreexlCloser>;

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("The file cannot be read.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("There is not enough memory to read it.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("The compound file holds no workbook.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("The workbook has no worksheet.");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("Its text is in an unknown character set.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("The file is damaged or crafted to harm.");
    default:
        return QStringLiteral("The compound file or its workbook is damaged (%1).").arg(code);
    }
}

QString valueText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return floatToStr(double(value.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return floatToStr(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE: {
        const QString text = QString::fromUtf8(value.value.text_value);
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? dateText(date) : text;
    }
    case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromUtf8(value.value.text_value);
        const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            return text;
        return moment.time() == QTime(0, 0) ? dateText(moment.date())
                                            : dateTimeText(moment.date(), moment.time());
    }
    case FREEXL_CELL_TIME: {
        const QString text = QString::fromUtf8(value.value.text_value);
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? timeText(time) : text;
    }
    default:
        return QString();
    }
}

} // namespace

LoadedCounts readXls(DataTable& table, const QString& path)
{
    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    const FreexlHandle handle(raw);
    if (opened != FREEXL_OK)
        throwWorkbookError(path, freexlReason(opened));

    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throwWorkbookError(path, QStringLiteral("The workbook has no worksheet."));
    if (const int selected = freexl_select_active_worksheet(raw, 0); selected != FREEXL_OK)
        throwWorkbookError(path, freexlReason(selected));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int sized = freexl_worksheet_dimensions(raw, &rows, &columns); sized != FREEXL_OK)
        throwWorkbookError(path, freexlReason(sized));

    SheetCells cells(table);
    if (rows > 0 && columns > 0)
        cells.touch(columns - 1, rows - 1);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (const int got = freexl_get_cell_value(raw, row, column, &value); got != FREEXL_OK)
                throwWorkbookError(path, freexlReason(got));
            if (value.type != FREEXL_CELL_NULL)
                cells.set(column, row, valueText(value));
        }
    }
    return cells.finish();
}

} // namespace korvant

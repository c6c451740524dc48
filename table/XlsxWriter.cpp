#include "table/XlsxWriter.h"

#include "platform/NumberFormat.h"
#include "table/DataTable.h"
#include "table/WorkbookExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <xlsxwriter.h>

namespace korvant {

namespace {

// libxlsxwriter prints numbers with snprintf, which follows the C locale;
// this thread prints with a point while the guard lives.
class PointNumericLocale
{
public:
    PointNumericLocale()
    {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == locale_t(0))
            return;
        locale_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (locale_ == locale_t(0)) {
            freelocale(base);
            return;
        }
        previous_ = uselocale(locale_);
    }
    ~PointNumericLocale()
    {
        if (locale_ != locale_t(0)) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    PointNumericLocale(const PointNumericLocale&) = delete;
    PointNumericLocale& operator=(const PointNumericLocale&) = delete;

private:
    locale_t locale_ = locale_t(0);
    locale_t previous_ = locale_t(0);
};

bool writeCells(const DataTable& table, lxw_worksheet* sheet)
{
    // Constant-memory mode takes the cells row by row.
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        for (std::int64_t c = 0; c < table.columnCount(); ++c) {
            const QString text = table.cell(c, r);
            if (text.isEmpty())
                continue;
            lxw_error written;
            if (const std::optional<double> number = tryStrToFloat(text)) {
                written =
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *number, nullptr);
            } else {
                if (text.size() > MaxCellTextLength)
                    return false;
                written = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                                 text.toUtf8().constData(), nullptr);
            }
            if (written != LXW_NO_ERROR)
                return false;
        }
    }
    return true;
}

bool writeWorkbook(const DataTable& table, const QByteArray& fileName)
{
    const PointNumericLocale pointLocale;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, SheetName.toUtf8().constData());
    const bool written = sheet && writeCells(table, sheet);
    // Closing also frees the workbook, so it happens in every case.
    const lxw_error closed = workbook_close(workbook);
    return written && closed == LXW_NO_ERROR;
}

} // namespace

bool writeXlsx(const DataTable& table, const QString& path)
{
    try {
        const QFileInfo target(path);
        QTemporaryFile temporary(
            target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        if (!temporary.open())
            return false;
        const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
        temporary.close();
        if (!writeWorkbook(table, temporaryName))
            return false;
        const QFileDevice::Permissions permissions =
            target.exists() ? target.permissions()
                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther;
        temporary.setPermissions(permissions);
        if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
            return false;
        temporary.setAutoRemove(false);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace korvant

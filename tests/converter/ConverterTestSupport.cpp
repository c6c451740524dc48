// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConverterTestSupport.h"

#include "platform/core/TextLineFile.h"
#include "table/DataBaseFiles.h"
#include "table/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// gtest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of QString,
// which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace korvant::converter {

// A failed open is recorded as a test failure, but the path is still returned. The file is closed
// on return, so callers can read it at once.
QString Scratch::writeLines(const QString& name, const QStringList& lines) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << file.fileName().toStdString();
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    return file.fileName();
}

bool Scratch::exists(const QString& name) const
{
    return QFileInfo::exists(path(name));
}

QStringList linesOf(const QString& path)
{
    return loadLines(path);
}

// Goes column by column, so expected lists need that order. The cell text is the last arg(), so a
// "%1" inside a cell is not replaced.
QStringList filledCells(const DataTable& table)
{
    QStringList cells;
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        for (std::int64_t r = 0; r < table.rowCount(); ++r)
            if (!table.cell(c, r).isEmpty())
                cells.append(QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(table.cell(c, r)));
    return cells;
}

DataTable readBack(const QString& path)
{
    DataTable table;
    // Only the part after the last dot counts: out.xlsx.ksdb is read as .ksdb.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"ksdb")
        readKsdb(table, path);
    else
        ImportWorkbook(table, path);
    return table;
}

} // namespace korvant::converter

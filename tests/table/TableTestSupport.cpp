// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include <QFile>

// Turns tables and scratch files into plain values that tests can compare. A test reads a table
// into lists by column, widens its short list of expected cells to the same shape, and compares
// the two.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace korvant {

QList<QStringList> cellsOf(const DataTable& table)
{
    QList<QStringList> columns;
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        QStringList column;
        for (std::int64_t r = 0; r < table.rowCount(); ++r)
            column << table.cell(c, r);
        columns << column;
    }
    return columns;
}

// Nothing is ever cut: a list already longer than the counts stays so, and the comparison then
// fails.
QList<QStringList> padded(QList<QStringList> columns, qsizetype columnCount, qsizetype rows)
{
    while (columns.size() < columnCount)
        columns << QStringList();
    for (QStringList& column : columns) {
        while (column.size() < rows)
            column << QString();
    }
    return columns;
}

QString ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = path(name);
    QFile out(file);
    // A short write counts as a failure too, and qFatal ends the whole test program.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(file));
    return file;
}

QByteArray ScratchFolder::read(const QString& name) const
{
    QFile in(path(name));
    // A file that cannot be opened reads like an empty one.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

} // namespace korvant

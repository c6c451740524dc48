// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out);
QT_END_NAMESPACE

namespace korvant {

// The table's cells column by column, each column as long as the row count.
QList<QStringList> cellsOf(const DataTable& table);
// The expected cells as a whole table: columns added and each padded with
// empty texts up to the counts.
QList<QStringList> padded(QList<QStringList> columns, qsizetype columnCount, qsizetype rows);

// A scratch folder for the files a test writes and reads.
class ScratchFolder
{
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

} // namespace korvant

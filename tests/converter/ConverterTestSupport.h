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

namespace korvant::converter {

// A scratch folder for the files a test writes and reads.
class Scratch
{
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes the lines, each ended by CR LF, and returns the path.
    QString writeLines(const QString& name, const QStringList& lines) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// The lines of a text file, without their ends.
QStringList linesOf(const QString& path);

// The table's cells as "column,row=text" for every non-empty cell.
QStringList filledCells(const DataTable& table);

// Reads a file the way the batch mode does, by its extension.
DataTable readBack(const QString& path);

} // namespace korvant::converter

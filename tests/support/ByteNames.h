// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvant::test {

struct RawRun
{
    int status = -1; // the exit status, -1 when it did not end by itself in time
    QByteArray out;
    QByteArray err;
};

// Runs `program` with each argument handed over as exactly these bytes (QProcess
// would pass each through UTF-8 and lose the bytes that are none), without a
// display, in the C.UTF-8 locale, ending it after a minute.
RawRun runWithRawArguments(const QString& program, const QList<QByteArray>& arguments);

// The names in `folder` (a name as fileNameFromBytes gives it) as the system lists them, sorted,
// without "." and ".."; QDir leaves out a name that is no UTF-8.
QList<QByteArray> namesIn(const QString& folder);

// Removes the files directly in `folder`, by their bytes: QTemporaryDir cannot
// remove a name that is no UTF-8.
void removeFilesIn(const QString& folder);

} // namespace korvant::test

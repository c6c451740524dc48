// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one CSV file and prints the reading's time in milliseconds and the
// process's peak resident size in megabytes, for BM_ImportCsv to set beside
// another reader's.
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"

#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    korvant::setDecimalSeparator(u'.');
    const auto start = std::chrono::steady_clock::now();
    korvant::DataTable table;
    korvant::readCsv(table, QString::fromLocal8Bit(argv[1]));
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    // The high-water mark of this program's own memory: ru_maxrss would keep
    // that of the process it was started from.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("%g %g", ms.count(),
                        line.mid(6).trimmed().split(' ').front().toDouble() / 1024);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one CSV file and prints the reading's time in milliseconds and the
// process's peak resident size in megabytes, for BM_ImportCsv to set beside
// another reader's.
#include "ProcessUsage.h"
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"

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
    // The high-water mark of this program's own memory, as every benchmark reports its peak:
    // ru_maxrss would keep that of the process it was started from.
    std::printf("%g %g", ms.count(), korvant::bench::peakResidentMB());
    return 0;
}

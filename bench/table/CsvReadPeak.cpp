// SPDX-License-Identifier: GPL-3.0-or-later
// Reads one CSV file and prints the reading's time in milliseconds and the
// process's peak resident size in megabytes, for BM_ImportCsv to set beside
// another reader's.
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    korvant::setDecimalSeparator(u'.');
    const auto start = std::chrono::steady_clock::now();
    korvant::DataTable table;
    korvant::readCsv(table, QString::fromLocal8Bit(argv[1]));
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%g %g", ms.count(), double(usage.ru_maxrss) / 1024);
    return 0;
}

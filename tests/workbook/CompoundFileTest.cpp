// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"
#include "table/DataTable.h"
#include "table/XlsReader.h"

#include <QtEndian>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvant {
namespace {

void put32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// A 4 MiB compound file whose header states fatSectors sectors of its
// allocation table and whose DIFAT chain lists sector 0 again and again,
// ending in itself.
QByteArray craftedCompoundFile(std::uint32_t fatSectors)
{
    QByteArray file(4 << 20, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian<std::uint16_t>(0x3E, file.data() + 24);
    qToLittleEndian<std::uint16_t>(3, file.data() + 26);
    qToLittleEndian<std::uint16_t>(0xFFFE, file.data() + 28);
    qToLittleEndian<std::uint16_t>(9, file.data() + 30);
    qToLittleEndian<std::uint16_t>(6, file.data() + 32);
    put32(file, 44, fatSectors);
    put32(file, 48, 2);    // directory
    put32(file, 56, 4096); // mini stream cut-off
    put32(file, 60, 0xFFFFFFFE);
    put32(file, 68, 1); // first DIFAT sector
    put32(file, 72, fatSectors / 127 + 1);
    for (qsizetype i = 0; i < 109; ++i)
        put32(file, 76 + 4 * i, 0);
    const qsizetype difat = 512 + 512;
    for (qsizetype i = 0; i < 127; ++i)
        put32(file, difat + 4 * i, 0);
    put32(file, difat + 508, 1);
    return file;
}

// Current address space, so that the limit leaves room for what the
// process (and a sanitizer's shadow) already holds.
rlim_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// The fault: a DIFAT chain that lists one sector again and again made the
// reader build a sector table of gigabytes. Sizes a file states are held
// against its real size first, so the read ends, with an error or the
// cells, in a child limited to 256 MB more than it holds and 30 seconds.
TEST(CompoundFile, CraftedSectorTableIsRefusedInLittleMemory)
{
    for (const std::uint32_t fatSectors : {0x00800000u, 0x0000FFFFu, 8000u}) {
        SCOPED_TRACE(fatSectors);
        const QByteArray file = craftedCompoundFile(fatSectors);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{addressSpaceInUse() + (rlim_t(256) << 20),
                               addressSpaceInUse() + (rlim_t(256) << 20)};
            setrlimit(RLIMIT_AS, &limit);
            alarm(30);
            try {
                DataTable table;
                readXlsBytes(table, file, "crafted.xls");
            } catch (const FormatError&) {
            } catch (const std::bad_alloc&) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "ran out of memory";
    }
}

} // namespace
} // namespace korvant

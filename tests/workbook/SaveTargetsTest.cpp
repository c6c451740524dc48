// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"
#include "table/CsvFiles.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "table/Workbook.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvant {
namespace {

// Every writer of a table, by the extension it writes.
struct Writer
{
    // Also the suffix of the file names and of the test names, so it must differ in each entry and
    // hold just letters, digits or underscores.
    const char* extension;
    void (*write)(const DataTable&, const QString&);
    LoadedCounts (*read)(DataTable&, const QString&);
};

const Writer Writers[] = {
    {"ksdb", [](const DataTable& table, const QString& path) { writeKsdb(table, path); }, readKsdb},
    {"csv", writeCsv, readCsv},
    {"xlsx", ExportWorkbook, ImportWorkbook},
    {"xls", ExportWorkbook, ImportWorkbook},
};

DataTable sample()
{
    DataTable table(2, 2);
    table.setCell(0, 0, "t");
    table.setCell(1, 0, "h");
    table.setCell(0, 1, "1");
    table.setCell(1, 1, "2");
    return table;
}

// Exceptions other than FileError pass through and fail the test. A save that succeeds gives a
// marker text unlike any expected message, so a missing error shows up in the comparison.
QString errorOf(const Writer& writer, const QString& path)
{
    try {
        writer.write(sample(), path);
    } catch (const FileError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

QString cannotCreate(const QString& path, const char* reason)
{
    // Both values go into one arg() call, which fills the markers in a single pass: a path that
    // itself contains "%2" stays as it is.
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, QLatin1String(reason));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class SaveTargets : public testing::TestWithParam<Writer>
{
protected:
    QString name(const char* stem) const
    {
        return QStringLiteral("%1.%2").arg(QLatin1String(stem),
                                           QLatin1String(GetParam().extension));
    }
};

INSTANTIATE_TEST_SUITE_P(Writers, SaveTargets, testing::ValuesIn(Writers),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.extension);
                         });

// A read-only workbook was replaced and the conversion reported as done.
// Run without root, for whom no file is read-only.
TEST_P(SaveTargets, ReadOnlyTargetIsRefusedAndLeftAsItWas)
{
    const Writer writer = GetParam();
    const QString file = name("ro");
    const std::string failure = test::inUnprivilegedChild([&]() -> std::string {
        // Made inside the lambda, so that the user who runs it owns the folder and can write
        // there. The file's own mode is then what stands against the save; replacing the file by a
        // rename would still be possible.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/read-only-XXXXXX"));
        const QString target = dir.filePath(file);
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            return "no old file";
        // Flushes the three bytes to the file before its mode changes and the writer runs.
        old.close();
        chmod(QFile::encodeName(target).constData(), 0444);
        std::string failures;
        const QString error = errorOf(writer, target);
        if (error != cannotCreate(target, "Permission denied"))
            failures += "error: " + error.toStdString() + "\n";
        if (contents(target) != "old")
            failures += "the old file changed\n";
        struct stat info
        {
        };
        if (stat(QFile::encodeName(target).constData(), &info) != 0 ||
            (info.st_mode & 07777) != 0444)
            failures += "the mode changed\n";
        // Hidden entries are listed too, so that a leftover temporary file with a leading dot is
        // noticed.
        if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
            QStringList{file})
            failures += "a file was left beside it\n";
        return failures;
    });
    EXPECT_EQ(failure, "");
}

// A symbolic link as target was replaced by a regular file (workbooks).
TEST_P(SaveTargets, SymbolicLinkStaysALinkToTheSavedFile)
{
    const Writer writer = GetParam();
    QTemporaryDir dir;
    const QString real = dir.filePath(name("real"));
    const QString link = dir.filePath(name("link"));
    // A first save of one empty cell creates the link's target. The "2" read back below can then
    // come from the second save alone.
    writer.write(DataTable(1, 1), real);
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
    // The link holds a bare file name, which the system resolves against the link's own folder and
    // not the working directory.
    ASSERT_TRUE(QFile::link(name("real"), link));

    writer.write(sample(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    DataTable back;
    writer.read(back, real);
    EXPECT_EQ(back.cell(1, 1), "2");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{name("link"), name("real")}));
}

// As root, a device target was turned into a regular file and the save
// reported as done. Reached through a link with the writer's extension,
// since a workbook path without one gets ".xlsx".
TEST_P(SaveTargets, FullDeviceGivesTheSystemsReasonAndStaysADevice)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(name("full"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), link));
    // The message must name the path the caller gave, here the link, and not the device it leads
    // to.
    EXPECT_EQ(errorOf(GetParam(), link), cannotCreate(link, "No space left on device"));
    struct stat info
    {
    };
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A disk that fills in the middle of a large table (here the file size limit, which the
// system reports as a full disk's write is reported) gives the reason, keeps the old file
// and leaves no temporary, while the table's pieces are encoded on every core.
TEST_P(SaveTargets, DiskFullMidwayKeepsTheOldFileAndLeavesNothing)
{
    const Writer writer = GetParam();
    QTemporaryDir dir;
    const QString target = dir.filePath(name("big"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    DataTable table(3, 60000); // within an .xls sheet
    for (std::int64_t r = 0; r < table.rowCount(); ++r)
        for (std::int64_t c = 0; c < 3; ++c)
            table.setCell(c, r, QString::number(double(r) * 0.001 + double(c), 'f', 3));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error = QStringLiteral("<no error>");
    try {
        writer.write(table, target);
    } catch (const FileError& failure) {
        error = failure.message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, cannotCreate(target, "File too large"));
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{name("big")});
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "table/formats/FormatTable.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvant {
namespace {

const QByteArray Zip("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
const QByteArray Compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00\x00\x00\x00\x00", 16);
const QByteArray Biff2Worksheet("\x09\x00\x04\x00\x02\x00\x10\x00", 8);
const QByteArray Png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
const QByteArray Text("t;x\r\n1;2\r\n");
const QByteArray Utf16WithoutMark("t\0;\0x\0\r\0\n\0", 10);
const QByteArray Utf32WithoutMark("t\0\0\0;\0\0\0x\0\0\0", 12);

TEST(FormatTable, TheContentDecidesWhereItCanThenTheFilterThenTheName)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* name;
        int filter; // of the open filter: 1 Excel, 2 data base, 3 text, 4 CSV
        const char* chosen;
    } cases[] = {
        {"a zip under a CSV name", Zip, "data.csv", 4, "xlsx"},
        {"a compound file under the data base filter", Compound, "data.ksdb", 2, "xls"},
        {"a BIFF2 worksheet under a text name", Biff2Worksheet, "sheet.txt", 0, "xls"},
        {"text named as a workbook", Text, "Rotronic_2.xls", 0, "csv"},
        {"UTF-16 text without a mark named as a workbook", Utf16WithoutMark, "log.xlsx", 1, "csv"},
        {"UTF-32 text without a mark named as a workbook", Utf32WithoutMark, "log.xls", 1, "csv"},
        {"a .csv under the Excel filter", Text, "data.csv", 1, "csv"},
        {"a .txt under the Excel filter", Text, "data.txt", 1, "txt"},
        {"a .ksdb under the text filter: the filter before the name", Text, "data.ksdb", 3, "txt"},
        {"a .csv under the data base filter", Text, "data.csv", 2, "ksdb"},
        {"a name in capitals", Text, "DATA.KSDB", 0, "ksdb"},
        {"text of no name under the CSV filter", Text, "data.dat", 4, "csv"},
        {"text of no name", Text, "data.dat", 0, nullptr},
        // Nothing takes the content: the reader asked for says what is wrong.
        {"a picture named as a workbook", Png, "data.xlsx", 0, "xlsx"},
        {"a picture under the data base filter", Png, "data.png", 2, "ksdb"},
        {"an empty file named as CSV", QByteArray(), "empty.csv", 0, "csv"},
        {"an empty file under the Excel filter", QByteArray(), "empty.xlsx", 1, "xls"},
        {"a picture", Png, "data.png", 0, nullptr},
    };
    const FormatTable formats;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileFormat* chosen =
            formats.choose(FileHead{QString::fromLatin1(c.name), c.bytes}, c.filter);
        EXPECT_EQ(chosen ? chosen->key : QString(), QLatin1String(c.chosen));
    }
}

// A data logger's export: tab-separated text under a workbook's name, with
// bytes beyond ASCII that are the same sign in Latin-1 and Windows-1251.
TEST(FormatTable, TextUnderAWorkbooksNameReadsAsTheTableItIs)
{
    ScratchFolder folder;
    const QString path =
        folder.write(QStringLiteral("Rotronic_2.xls"), "Date\tTime\tHumidity[%]\tTemperature[\xB0"
                                                       "C]\r\n03.01.2027\t10:00:00\t45,1\t21,5\r\n"
                                                       "03.01.2027\t10:01:00\t45,3\t21,4\r\n");
    const OpenedTable opened = FormatTable().open(path, 1);
    ASSERT_NE(opened.format, nullptr);
    EXPECT_EQ(opened.format->key, QStringLiteral("csv"));
    EXPECT_EQ(cellsOf(opened.table),
              (QList<QStringList>{{"Date", "03.01.2027", "03.01.2027"},
                                  {"Time", "10:00:00", "10:01:00"},
                                  {"Humidity[%]", "45,1", "45,3"},
                                  {QStringLiteral("Temperature[°C]"), "21,5", "21,4"}}));
}

// The fault guarded: the content test read the first bytes of a pipe, and the
// reader, opening it again, found them gone (or waited for a writer for ever).
TEST(FormatTable, APipeIsChosenByItsNameAndReadOnce)
{
    ScratchFolder folder;
    const QString path = folder.path(QStringLiteral("table.csv"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::atomic<bool> done = false;
    // Writes the table to the first reader, then lets any later reader see
    // the end at once, so that a second opening fails the test instead of
    // hanging it.
    std::thread writer([&] {
        bool written = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (!written) {
                const char table[] = "t;x\n1;2\n";
                written = ::write(fd, table, sizeof table - 1) == sizeof table - 1;
            }
            ::close(fd);
        }
    });
    const OpenedTable opened = FormatTable().open(path);
    done = true;
    writer.join();
    EXPECT_EQ(cellsOf(opened.table), (QList<QStringList>{{"t", "1"}, {"x", "2"}}));
}

TEST(FormatTable, AFileOfNoKnownKindIsRefusedWithItsNameAndTheKindsRead)
{
    ScratchFolder folder;
    const QString path = folder.write(QStringLiteral("table.dat"), "a\n1\n");
    try {
        FormatTable().open(path);
        FAIL() << "no error";
    } catch (const FormatError& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("CSV file (.csv, .tsv)")))
            << error.message().toStdString();
    }
    // A filter the dialog does not have reads nothing.
    const OpenedTable nothing = FormatTable().open(path, 9);
    EXPECT_EQ(nothing.format, nullptr);
    EXPECT_EQ(cellsOf(nothing.table), (QList<QStringList>{{""}}));
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "table/formats/FormatTable.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvant {
namespace {

// Checks reading, writing and separator detection of CSV files. Reading tests put bytes into a
// scratch folder, or open a device or a pipe, and compare the table, the counts or the error that
// readCsv gives. Writing tests fill a table, call writeCsv and compare the bytes or read the file
// back. The fixture sets the decimal separator before each of its tests and resets it afterwards,
// because the writer's output depends on it; the separator test works on text alone and needs no
// fixture.
class CsvFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { setDecimalSeparator(u'.'); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    ScratchFolder folder;
};

struct CsvCase
{
    const char* name;
    QByteArray bytes;
    QList<QStringList> cells; // column by column, as a .ksdb of them reads
};

// Files as data loggers, oscilloscopes and spreadsheets write them.
TEST_F(CsvFilesTest, ReadsTheFilesProgramsWrite)
{
    // The least obvious case is the one with Bermuda: the doubled quote stands for one quote, the
    // comma after it is still inside the field, and the next quote closes the field because 32.18
    // follows. That number is then added as plain text, which gives Bermuda",32.18 as one cell and
    // leaves the last column of that row empty. Some literals are split because a hex escape takes
    // in every hex digit after it: \xF6 followed directly by the b of "blingen" would be read as
    // one longer escape.
    const CsvCase cases[] = {
        {"semicolons and decimal commas, as a European spreadsheet saves",
         "Time (s);Voltage (V)\r\n0;1,5\r\n0,5;-2,25E-3\r\n",
         {{"Time (s)", "0", "0,5"}, {"Voltage (V)", "1,5", "-2,25E-3"}}},
        {"tabs, blanks inside fields kept", "t\tx a\r\n1.5\t 2\r\n", {{"t", "1.5"}, {"x a", "2"}}},
        {"quoted titles with commas, quotes and a line break",
         "\"Temp, C\",\"Say \"\"hi\"\"\",\"two\nlines\"\n1,2,3\n",
         {{"Temp, C", "1"}, {"Say \"hi\"", "2"}, {"two\nlines", "3"}}},
        {"UTF-8 BOM and Cyrillic titles",
         "\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F,"
         "\xD0\xA1\xD0\xB8\xD0\xBB\xD0\xB0\r\n1,2\r\n",
         {{QString::fromUtf8("Время"), "1"}, {QString::fromUtf8("Сила"), "2"}}},
        {"Windows-1251 without BOM",
         "\xC2\xF0\xE5\xEC\xFF;x\r\n1;2\r\n",
         {{QString::fromUtf8("Время"), "1"}, {"x", "2"}}},
        {"a Western code page without BOM",
         "Kreis;Stimmen\r\nB\xF6"
         "blingen;12\r\nR\xE9"
         "union;3\r\n",
         {{"Kreis", QString::fromUtf8("Böblingen"), QString::fromUtf8("Réunion")},
          {"Stimmen", "12", "3"}}},
        {"ragged rows: a longer row widens the table, a short one leaves empty cells",
         "a,b\n1,2\n3\n4,5,6\n",
         {{"a", "1", "3", "4"}, {"b", "2", "", "5"}, {"", "", "", "6"}}},
        {"a first row of numbers is a row of values",
         "1;2\n3;4\n",
         {{"Column 1", "1", "3"}, {"Column 2", "2", "4"}}},
        {"a stray quote inside an unquoted field is text",
         "size,n\n5\" screen,2\n",
         {{"size", "5\" screen"}, {"n", "2"}}},
        {"empty lines and no break at the end",
         "a,b\n\n1,2\n\n3,4",
         {{"a", "1", "3"}, {"b", "2", "4"}}},
        // A stray quote once swallowed the next record.
        {"a quote closing a quoted field before other text ends the quoting",
         "city,place,lat,lon\n\"Hamilton\",\"Bermuda\"\",\"32.18,-64.48\n\"Oslo\",NO,59.9,10.7\n",
         {{"city", "Hamilton", "Oslo"},
          {"place", "Bermuda\",32.18", "NO"},
          {"lat", "-64.48", "59.9"},
          {"lon", "", "10.7"}}},
        {"text after a closing quote, blanks around quoted fields",
         "a,b,c\n\"x\"y z, \"p q\" ,\"\"\n",
         {{"a", "xy z"}, {"b", "p q"}, {"c", ""}}},
        {"pipes", "t|x\n1,5|2\n", {{"t", "1,5"}, {"x", "2"}}},
        // The zero-byte check looked into the buffer an empty file does not have.
        {"an empty file", "", {{""}}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataTable table;
        // A cell outside most of the small tables below: if reading kept old content, the table
        // would still have four columns and four rows, and the comparison would fail.
        table.setCell(3, 3, QStringLiteral("old"));
        const LoadedCounts counts = readCsv(table, folder.write("in.csv", c.bytes));
        // The expected row count is the length of the longest column listed in the case.
        qsizetype rows = 0;
        for (const QStringList& column : c.cells)
            rows = std::max(rows, column.size());
        EXPECT_EQ(counts.columns, c.cells.size());
        EXPECT_EQ(counts.rows, rows);
        EXPECT_EQ(cellsOf(table), padded(c.cells, c.cells.size(), rows));
    }
}

TEST_F(CsvFilesTest, SemicolonFileReadsAsTheEquivalentDataBase)
{
    DataTable csv;
    readCsv(csv, folder.write("in.csv", "t;x\r\n0;1,5\r\n1;2,5\r\n"));
    DataTable ksdb;
    // The same table in the other format: 2 columns, 3 rows, then the cells one to a line, column
    // after column.
    readKsdb(ksdb, folder.write("in.ksdb", "2\r\n3\r\nt\r\n0\r\n1\r\nx\r\n1,5\r\n2,5\r\n"));
    EXPECT_EQ(cellsOf(csv), cellsOf(ksdb));
    // The title row gives no value, and "1,5" is read as 1.5 although the fixture's separator is a
    // point.
    EXPECT_EQ(readOutColumn(csv, 1), (std::vector<double>{1.5, 2.5}));
}

TEST_F(CsvFilesTest, WrittenFileReadsBackAsTheSameTable)
{
    DataTable table;
    // Each column has something that needs care: a comma, quotes or a line break in a title,
    // blanks around a text, empty cells, and numbers with a decimal comma.
    const QList<QStringList> columns = {
        {"Time, s", "0", "0,5", "1E-7"},
        {QString::fromUtf8("Сила \"F\""), "1", "", "-2,5"},
        {"two\r\nlines", " blank around ", "", "x"},
    };
    for (qsizetype c = 0; c < columns.size(); ++c)
        for (qsizetype r = 0; r < columns[c].size(); ++r)
            table.setCell(c, r, columns[c][r]);
    table.setRowCount(6); // empty rows below the cells are not written
    const QString path = folder.path("out.csv");
    writeCsv(table, path);

    const QByteArray bytes = folder.read("out.csv");
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Time, s\","));
    // The row of "0,5" and two empty cells: the number is written with a point, so it needs no
    // quotes in a file separated by commas.
    EXPECT_TRUE(bytes.contains("\r\n0.5,,\r\n"));
    EXPECT_TRUE(bytes.endsWith("1E-7,-2.5,x\r\n"));

    DataTable back;
    const LoadedCounts counts = readCsv(back, path);
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 4);
    // Only the two numbers with a decimal comma come back changed; the comma in "Time, s" is text
    // and survives inside its quotes.
    QList<QStringList> expected = columns;
    expected[0][2] = "0.5";
    expected[1][3] = "-2.5";
    EXPECT_EQ(cellsOf(back), expected);
}

TEST_F(CsvFilesTest, AFileLongerThanAWorksheetLoadsWhole)
{
    // Two rows more than a worksheet has, the title included. Every row below the title holds its
    // own number, so the last cell also shows that no row was lost or moved.
    const std::int64_t rows = DataTable::SheetRows + 2;
    QByteArray bytes = "t,x\n";
    for (std::int64_t r = 1; r < rows; ++r)
        bytes += QByteArray::number(r) + "," + QByteArray::number(r % 7) + "\n";
    DataTable table;
    const LoadedCounts counts = readCsv(table, folder.write("long.csv", bytes));
    EXPECT_EQ(counts.rows, rows);
    EXPECT_EQ(table.rowCount(), rows);
    EXPECT_EQ(table.cell(0, rows - 1), QString::number(rows - 1));
    EXPECT_EQ(table.cell(1, rows - 1), QString::number((rows - 1) % 7));
}

TEST_F(CsvFilesTest, BadFilesNameTheFileAndTheLine)
{
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("a,b\n1,2\n\x01\x00\x02\x03", 12), "line 3 holds a zero byte"},
        {"a,b\n1,\"never closed\n2,3\n", "Line 2: a quoted field is not closed"},
        {"a\n\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"\n",
         "Line 2: a field is longer than 1 MB"},
        {"a\n" + QByteArray(3 * 1024 * 1024, 'x') + "\n", "Line 2: a field is longer than 1 MB"},
        {"a\n" + QByteArray(2 * 16385, ',') + "\n",
         "Line 2 has more fields than a table holds columns (16384)"},
        {"t\n" + QByteArray("1\r\n").repeated(1048576),
         "Line 1048577: the file has more rows than a table holds (1048576)"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        const QString path = folder.write("bad.csv", bytes);
        DataTable table;
        table.setRowLimit(DataTable::SheetRows); // so that a file beyond it stays small
        // This single cell makes the table 1 by 1, the size checked again after the failed read.
        table.setCell(0, 0, QStringLiteral("old"));
        try {
            readCsv(table, path);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            // The message has to open with the path and hold the reason, so that a user knows both
            // which file and which line to look at.
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Cannot read CSV file \"%1\".").arg(path)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(reason)) << error.message().toStdString();
        }
        EXPECT_EQ(table.columnCount(), 1);
        EXPECT_EQ(table.rowCount(), 1);
    }
}

// One cell far out once made the writer build a file of many GB in memory:
// the empty cells are commas only, and the size a shape makes is known first.
TEST_F(CsvFilesTest, EmptyCellsAreCommasAndALargeShapeIsToldFirst)
{
    // Cells in column 4 and row 2 make a shape of 5 columns by 3 rows, so each row has four
    // commas, the empty middle row too.
    DataTable table;
    table.setCell(4, 2, QStringLiteral("far"));
    table.setCell(1, 0, QStringLiteral("t"));
    writeCsv(table, folder.path("sparse.csv"));
    EXPECT_EQ(folder.read("sparse.csv"), "\xEF\xBB\xBF,t,,,\r\n,,,,\r\n,,,,far\r\n");

    DataTable huge;
    huge.setRowLimit(DataTable::SheetRows); // the far corner costs its rows
    huge.setCell(DataTable::MaxColumns - 1, DataTable::SheetRows - 1, QStringLiteral("x"));
    // Three bytes of byte order mark, then for each row one comma fewer than there are columns and
    // two bytes of line break. With 16384 columns that is 16385 bytes a row, about 17 GB in all.
    // The text "x" is not counted, as the figure is a lower bound.
    EXPECT_EQ(csvLeastBytes(huge), 3 + DataTable::SheetRows * (DataTable::MaxColumns + 1));
    EXPECT_GE(csvLeastBytes(huge), LargeCsvBytes);
}

// A CSV file that cannot be read must not cost the table already loaded: it
// is read into a table of its own.
TEST_F(CsvFilesTest, ReadAheadLeavesTheLoadedTableUntilTheFileIsRead)
{
    // The index by which FormatTable picks the CSV format; both calls must pass the same one.
    constexpr int CsvFilter = 4;
    const QString bad = folder.write("bad.csv", "a\n\"open\n");
    EXPECT_THROW(FormatTable().open(bad, CsvFilter), FormatError);

    const OpenedTable ahead = FormatTable().open(folder.write("good.csv", "t;x\n1;2\n"), CsvFilter);
    EXPECT_EQ(ahead.counts.columns, 2);
    EXPECT_EQ(cellsOf(ahead.table), (QList<QStringList>{{"t", "1"}, {"x", "2"}}));
}

// Cells of every kind in a file of several batches, so that quoted line
// breaks, quotes and separators fall on every kind of boundary.
TEST_F(CsvFilesTest, LargeFileReadsBackAsWritten)
{
    const QString kinds[] = {
        QStringLiteral("12.375"),       QStringLiteral("-0.5E-3"),
        QStringLiteral("two\r\nlines"), QStringLiteral("one\ntwo\nthree"),
        QStringLiteral("a, b"),         QStringLiteral("say \"hi\""),
        QStringLiteral("\""),           QString::fromUtf8("Сила тока"),
        QStringLiteral(" padded "),     QString(),
        QStringLiteral("plain"),        QString::fromUtf8("\"\n\""),
    };
    // A fixed seed gives the same cells on every run, so a failure can be repeated.
    std::mt19937 random(7);
    DataTable table;
    const std::int64_t rows = 600000;
    for (int c = 0; c < 3; ++c) {
        table.setCell(c, 0, QStringLiteral("Title %1").arg(c));
        for (std::int64_t r = 1; r < rows; ++r)
            table.setCell(c, r, kinds[random() % std::size(kinds)]);
    }
    // The random texts of the last row could all be empty, and the writer drops empty rows at the
    // end; this cell keeps the row count at 600000.
    table.setCell(0, rows - 1, QStringLiteral("last"));
    const QString path = folder.path("large.csv");
    writeCsv(table, path);
    // Guards the test's own premise: a file that became too small would no longer be read in
    // several batches, and the test would pass without checking the boundaries.
    ASSERT_GT(QFileInfo(path).size(), 16 * 1024 * 1024);

    DataTable back;
    const LoadedCounts counts = readCsv(back, path);
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, rows);
    EXPECT_EQ(cellsOf(back), cellsOf(table));
}

// Columns that end at different rows, inside and between the runs of rows written side by
// side, with holes: each row has its cells' commas and no more, the rows below the last
// cell go.
TEST_F(CsvFilesTest, RaggedColumnsWriteEveryRowsCommas)
{
    const std::int64_t ends[] = {20000, 7001, 13000, 2};
    DataTable table;
    // The step skips a row after each one with remainder 3 by 5, so rows 4, 9, 14 and so on are
    // holes in every column. Row 2 is written as "8,9,10," because the last column has already
    // ended, and row 4 as three commas.
    for (int c = 0; c < 4; ++c)
        for (std::int64_t r = 0; r < ends[c]; r += 1 + (r % 5 == 3))
            table.setCell(c, r, QString::number(r * 4 + c));
    // Row 19999 is itself one of the holes, so it is set by hand to make the table end there.
    table.setCell(0, 19999, QStringLiteral("last"));
    table.setCell(1, 25000, QString()); // stored, empty: no row of its own
    QByteArray expected("\xEF\xBB\xBF");
    for (std::int64_t r = 0; r < 20000; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (c > 0)
                expected += ',';
            // The cells hold only ASCII, so the conversion loses nothing, and none of them needs
            // quotes.
            expected += table.cellView(c, r).toString().toLatin1();
        }
        expected += "\r\n";
    }
    writeCsv(table, folder.path("ragged.csv"));
    EXPECT_EQ(folder.read("ragged.csv"), expected);
}

// Text that starts as UTF-8 and is not UTF-8 further on reads as the
// single-byte code page from its first byte, as a file read whole does.
TEST_F(CsvFilesTest, TextThatIsNotUtf8FurtherOnReadsInTheCodePage)
{
    // The bytes C3 A9 are valid UTF-8 for one letter, but the last line is not UTF-8: E9 asks for
    // continuation bytes and F2 is none. Over a megabyte lies between them, so the start may be
    // decoded before the end is seen. In Windows-1251 the first pair is two characters, as
    // expected below.
    const QByteArray bytes =
        "t\n\xC3\xA9\n" + QByteArray("1\n").repeated(600000) + "\xE9\xF2\xEE\n";
    DataTable table;
    readCsv(table, folder.write("mixed.csv", bytes));
    EXPECT_EQ(table.cell(0, 1), QString::fromUtf8("Г©"));
    EXPECT_EQ(table.cell(0, 600002), QString::fromUtf8("йто"));
    // The title, the accented line, 600000 ones and the last line.
    EXPECT_EQ(table.rowCount(), 600003);
}

// Endless inputs once filled the memory: a device or a pipe is read only up
// to the limits of the format.
TEST_F(CsvFilesTest, EndlessInputsStopAtTheLimits)
{
    DataTable table;
    try {
        readCsv(table, QStringLiteral("/dev/zero"));
        ADD_FAILURE() << "no error";
    } catch (const FormatError& error) {
        EXPECT_TRUE(error.message().contains("line 1 holds a zero byte"))
            << error.message().toStdString();
    }

    // One quoted field that never ends, through a pipe.
    const QString fifo = folder.path("endless.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::int64_t written = 0;
    // Opening a pipe waits for the other end, so the writer needs a thread of its own while
    // readCsv reads on this one.
    std::thread writer([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        // When the reader closes the pipe, the next write raises SIGPIPE, which would end the
        // whole test program. Blocked in this thread, it leaves only a failed write, and that ends
        // the loop.
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        const QByteArray chunk(64 * 1024, 'x');
        if (fd >= 0 && ::write(fd, "t\n\"", 3) == 3)
            written = 3;
        // The bound of 1 GiB ends the test with a failure, not a hang, if the reader never stops.
        while (fd >= 0 && written > 0 && written < std::int64_t(1) << 30) {
            const ssize_t n = ::write(fd, chunk.constData(), std::size_t(chunk.size()));
            if (n <= 0)
                break;
            written += n;
        }
        if (fd >= 0)
            ::close(fd);
    });
    try {
        readCsv(table, fifo);
        ADD_FAILURE() << "no error";
    } catch (const FormatError& error) {
        EXPECT_TRUE(error.message().contains("Line 2: a field is longer than 1 MB"))
            << error.message().toStdString();
    }
    // Only after the join may this thread read the count, which is not atomic.
    writer.join();
    // Far below the writer's own bound, so it shows that the reader stopped early; the margin
    // leaves room for what was buffered beyond the 1 MB limit.
    EXPECT_LT(written, 64 * 1024 * 1024);
}

TEST(CsvSeparator, FoundFromTheLines)
{
    // Decimal commas must not win: in the second text they stand in one line only, while the
    // semicolon divides all three. A semicolon inside quotes does not count, and a text with no
    // separator at all gives a comma.
    const std::pair<const char*, char> cases[] = {
        {"a,b,c\n1,2,3\n", ','},   {"a;b\n1,5;2,5\n3;4\n", ';'}, {"a\tb\n1,5\t2\n", '\t'},
        {"\"x;y\",b\n1,2\n", ','}, {"single\n1\n", ','},         {"a|b\n1,5|2\n", '|'},
    };
    for (const auto& [text, separator] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(csvSeparator(QByteArrayView(text)), separator);
    }
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Windows1251.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string_view>

namespace korvant {
namespace {

// Builds the UTF-16 bytes by hand, mark first and then each code unit with its high or low byte
// leading. Δ is U+0394, so it goes as 03 94 in big-endian order and as 94 03 in little-endian. A
// character beyond U+FFFF is two units in a QString and passes through as two.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// A table left by an earlier load, so that every reader must empty it.
void fillWithOldTable(DataTable& table)
{
    // At 4 columns by 100 rows the old table is larger than what the small cases expect, so a cell
    // or a count that survives a load shows up in the comparison.
    table.setColumnCount(4);
    table.setRowCount(100);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 100; ++r)
            table.setCell(c, r, "old");
}

// Fixture for the tests that go through files. googletest makes a new one for each test, so files
// written by one test are not seen by the next, while the decimal separator lives outside the
// fixture and has to be put back.
class DataBaseFilesTest : public ::testing::Test
{
protected:
    // The point is only the starting value: tests with a separator per case change it while they
    // run, and TearDown undoes that even when an assertion has ended the test early.
    void SetUp() override { setDecimalSeparator(u'.'); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    ScratchFolder folder;
};

// One file and the table it must give, shared by the tests of readKsdb and readTextColumn.
struct ReadCase
{
    const char* name;
    QByteArray bytes;
    // Set as the current separator before the read. The expected cells still hold the mark found
    // in the file, as reading does not rewrite it.
    char separator;
    // The counts the reader must return. They may exceed the listed cells: a file of only "3" and
    // "7" gives 3 columns and 7 rows, all empty.
    std::int64_t columns, rows;
    // The outer list goes by column, and the first text of each column is its title. Short or
    // absent columns are filled up by padded before comparing.
    QList<QStringList> cells;
};

TEST_F(DataBaseFilesTest, ReadsKsdbByTheNumberTestOnRawLines)
{
    // The digit 1 after a UTF-8 mark is spelled \x31 because a hex escape takes in every hex digit
    // that follows, so a plain 1 would become part of \xBF.
    const ReadCase cases[] = {
        {"two columns",
         "2\r\n4\r\nt\r\n0\r\n1\r\n2\r\nx\r\n5\r\n7\r\n9\r\n",
         '.',
         2,
         4,
         {{"t", "0", "1", "2"}, {"x", "5", "7", "9"}}},
        {"title like a number joins the previous column",
         "2\r\n3\r\nt\r\n1\r\n2010\r\n5\r\n",
         '.',
         2,
         4,
         {{"t", "1", "2010", "5"}, {}}},
        {"number on line 3 is the first title",
         "1\r\n2\r\n2010\r\n5\r\n",
         '.',
         1,
         2,
         {{"2010", "5"}}},
        {"n/a starts a column",
         "1\r\n4\r\nt\r\n1\r\nn/a\r\n3\r\n",
         '.',
         2,
         4,
         {{"t", "1"}, {"n/a", "3"}}},
        // A file written under a comma locale used to open as one column per
        // value on a point machine.
        {"comma file read with a point",
         "1\r\n3\r\nx\r\n1,5\r\n2\r\n2,25\r\n",
         '.',
         1,
         4,
         {{"x", "1,5", "2", "2,25"}}},
        {"point file read with a comma",
         "1\r\n3\r\nx\r\n1.5\r\n-.25e1\r\n",
         ',',
         1,
         3,
         {{"x", "1.5", "-.25e1"}}},
        {"both marks in one text start a column",
         "2\r\n2\r\nx\r\n1.5\r\n1,000.5\r\n2\r\n",
         '.',
         2,
         2,
         {{"x", "1.5"}, {"1,000.5", "2"}}},
        {"comma file read with a comma",
         "1\r\n4\r\nx\r\n1,5\r\n2\r\n2,25\r\n",
         ',',
         1,
         4,
         {{"x", "1,5", "2", "2,25"}}},
        {"lines kept as read",
         "1\r\n3\r\n t \r\n 5 \r\n-1E3\r\n",
         '.',
         1,
         3,
         {{" t ", " 5 ", "-1E3"}}},
        {"an empty line is a title",
         "1\r\n2\r\nt\r\n1\r\n\r\n2\r\n",
         '.',
         2,
         2,
         {{"t", "1"}, {"", "2"}}},
        {"only the counts", "3\r\n7\r\n", '.', 3, 7, {}},
        {"counts of 0 and blanks around", " 0 \r\n+0\r\n", '.', 1, 1, {}},
        {"cells beyond the counts are kept",
         "1\r\n2\r\nt\r\n1\r\n2\r\n3\r\nu\r\n4\r\n",
         '.',
         2,
         4,
         {{"t", "1", "2", "3"}, {"u", "4"}}},
        {"UTF-8 BOM and lone LF, no break at the end",
         "\xEF\xBB\xBF\x31\n2\nt\n1",
         '.',
         1,
         2,
         {{"t", "1"}}},
        {"lone CR", "1\r2\rt\r1\r", '.', 1, 2, {{"t", "1"}}},
        {"a UTF-8 line drops a leading BOM, as files joined together repeat it",
         "\xEF\xBB\xBF\x31\n2\n\xEF\xBB\xBFt\n1\n",
         '.',
         1,
         2,
         {{"t", "1"}}},
        {"UTF-16 LE",
         utf16(QString::fromUtf8("1\r\n2\r\nВремя\r\n1\r\n"), false),
         '.',
         1,
         2,
         {{QString::fromUtf8("Время"), "1"}}},
        {"UTF-16 BE",
         utf16(QString::fromUtf8("1\n2\nΔt\n1\n"), true),
         '.',
         1,
         2,
         {{QString::fromUtf8("Δt"), "1"}}},
        {"Windows-1251",
         "1\r\n2\r\n\xC2\xF0\xE5\xEC\xFF\r\n1\r\n",
         '.',
         1,
         2,
         {{QString::fromUtf8("Время"), "1"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the read, because the cases check that the split into columns is the
        // same under either mark.
        setDecimalSeparator(QChar(c.separator));
        DataTable table;
        fillWithOldTable(table);
        const LoadedCounts counts = readKsdb(table, folder.write("case.ksdb", c.bytes));
        EXPECT_EQ(counts.columns, c.columns);
        EXPECT_EQ(counts.rows, c.rows);
        // Compares the whole grid, so leftovers of the old table count as errors as much as wrong
        // or missing cells do.
        EXPECT_EQ(cellsOf(table), padded(c.cells, c.columns, c.rows));
    }
}

// Each case must end in a FormatError whose text starts with the file's path and goes on to the
// reason. The table must not keep its old cells or the part read before the error.
TEST_F(DataBaseFilesTest, BadKsdbStopsTheLoadNamingTheFileAndLeavesTheTableEmptied)
{
    // The loop includes its upper bound, so it adds MaxColumns + 1 titles, one more than fits. The
    // stated counts are a valid 1 by 1, which leaves the cells as the only reason to refuse.
    QByteArray tooManyColumns = "1\r\n1\r\n";
    for (int i = 0; i <= DataTable::MaxColumns; ++i)
        tooManyColumns += "t\r\n";
    // The title takes row 0 and SheetRows numbers follow, which makes SheetRows + 1 rows in one
    // column, one beyond the limit set in the loop below.
    QByteArray tooManyRows = "1\r\n1\r\nt\r\n";
    for (int i = 0; i < DataTable::SheetRows; ++i)
        tooManyRows += "1\n";
    const struct
    {
        const char* name;
        QByteArray bytes;
        // A part of the message that singles out the reason; the common start with the path is
        // checked separately.
        const char* says;
    } cases[] = {
        {"empty", "", "It has 0 line(s)"},
        {"one line", "2\r\n", "It has 1 line(s)"},
        {"column count no integer", "abc\r\n2\r\nt\r\n", "Line 1, the column count, 'abc' is not"},
        {"fractional column count", "2.5\r\n2\r\n", "Line 1, the column count, '2.5' is not"},
        {"row count no integer", "2\r\nx\r\n", "Line 2, the row count, 'x' is not"},
        {"negative columns", "-1\r\n2\r\n", "-1 is negative"},
        {"negative rows", "2\r\n-3\r\n", "-3 is negative"},
        {"too many columns stated", "16385\r\n1\r\n", "16385 is more than a table holds (16384)"},
        {"too many rows stated", "1\r\n1048577\r\n", "1048577 is more than a table holds"},
        {"more rows stated than any table holds", "1\r\n100000001\r\n",
         "100000001 is more than a table holds (100000000)"},
        {"count beyond 64 bits", "99999999999999999999\r\n1\r\n", "is not a valid integer"},
        {"too many columns of cells", tooManyColumns, "more columns than a table holds"},
        {"too many rows of cells", tooManyRows, "Column 1 needs more rows than a table holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataTable table;
        // A worksheet's rows, so that a file beyond them stays small.
        if (std::string_view(c.name) != "more rows stated than any table holds")
            table.setRowLimit(DataTable::SheetRows);
        fillWithOldTable(table);
        const QString path = folder.write("bad.ksdb", c.bytes);
        // ADD_FAILURE notes a missing error and carries on, where FAIL would leave the test and
        // skip the checks of the table and the remaining cases.
        try {
            readKsdb(table, path);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.message().startsWith("Cannot read data base \"" + path + "\". "))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(c.says)) << error.message().toStdString();
        }
        EXPECT_EQ(table.columnCount(), 1);
        EXPECT_EQ(table.rowCount(), 1);
        // The row count cannot fall below 1, so it does not tell an empty column from one that
        // still holds a cell. The number of stored rows does.
        EXPECT_EQ(table.storedRows(0), 0);
    }
}

// A data base or a project with a line of 50 MB took minutes and gigabytes before it was
// refused, if it was; a line far longer than any cell is refused as the pieces are cut.
TEST_F(DataBaseFilesTest, LineLongerThanAnyCellIsRefusedNamingTheLine)
{
    const QByteArray head = "1\r\n3\r\nt\r\n";
    // 17 << 20 is 17,825,792 bytes, a megabyte over the 16 MB limit. The valid line after it shows
    // that the refusal does not depend on the long line being the last.
    const QByteArray tooLong = head + QByteArray((17 << 20), 'x') + "\r\n1\r\n";
    const QString path = folder.write("long-line.ksdb", tooLong);
    DataTable table;
    try {
        readKsdb(table, path);
        FAIL() << "no error";
    } catch (const FormatError& error) {
        // The whole message is compared. It starts with "Cannot read" and the path, without the
        // "data base" wording of the errors about the contents.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Cannot read \"%1\": line 4 is longer than the 16 MB a line of "
                                 "it can hold")
                      .arg(path));
    }
    // A line of a megabyte, as the longest CSV field, still reads (a title of its own).
    const QByteArray megabyte(1 << 20, 'y');
    // Reads into the table that the failed load has just used. The line of y is no number, so it
    // becomes the title of a second column, at column 1, row 0.
    readKsdb(table, folder.write("long-cell.ksdb", head + megabyte + "\r\n"));
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of a megabyte each.
    EXPECT_TRUE(table.cell(1, 0) == QString::fromLatin1(megabyte));
}

TEST_F(DataBaseFilesTest, UnreadablePathGivesTheFileErrorAndAnEmptiedTable)
{
    // A missing file and a folder.
    for (const QString& path : {folder.path("missing.ksdb"), folder.path("")}) {
        // Both readers have the same signature, so one loop can call either through a function
        // pointer and hold them to the same rule.
        for (auto read : {readKsdb, readTextColumn}) {
            DataTable table;
            fillWithOldTable(table);
            try {
                read(table, path);
                ADD_FAILURE() << "no error for " << path.toStdString();
            } catch (const FileError& error) {
                // Only the start is checked, which leaves the reason after the path free to
                // differ.
                EXPECT_TRUE(error.message().startsWith("Cannot open file \"" + path + "\"."));
            }
            // One column with one empty cell is the smallest table there is, so this covers the
            // counts and the contents together.
            EXPECT_EQ(cellsOf(table), QList<QStringList>{{""}});
        }
    }
}

// This reader has no count lines and no number test: each line is a row of the single column,
// blanks included. A break at the end of the file does not open another row, so "h\n1\n" is 2
// rows, while the two breaks in "h\r\r2" enclose an empty row and give 3. An empty file still
// gives 1 by 1.
TEST_F(DataBaseFilesTest, ReadsOneColumnTextLineForLine)
{
    const ReadCase cases[] = {
        {"title and values", "Curve\r\n1\r\n 2,5 \r\n", '.', 1, 3, {{"Curve", "1", " 2,5 "}}},
        {"one line", "Curve", '.', 1, 1, {{"Curve"}}},
        {"empty file", "", '.', 1, 1, {}},
        {"BOM, LF and a break at the end", "\xEF\xBB\xBFh\n1\n", '.', 1, 2, {{"h", "1"}}},
        {"lone CR and an empty line", "h\r\r2", '.', 1, 3, {{"h", "", "2"}}},
        {"Windows-1251", "\xC2\xF0\xE5\xEC\xFF\r\n", '.', 1, 1, {{QString::fromUtf8("Время")}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataTable table;
        fillWithOldTable(table);
        const LoadedCounts counts = readTextColumn(table, folder.write("case.txt", c.bytes));
        EXPECT_EQ(counts.columns, c.columns);
        EXPECT_EQ(counts.rows, c.rows);
        EXPECT_EQ(cellsOf(table), padded(c.cells, c.columns, c.rows));
    }
}

// A recording longer than a worksheet loads whole, its last row and count included.
TEST_F(DataBaseFilesTest, ColumnsLongerThanAWorksheetLoadWhole)
{
    // The title is among these rows, so there are rows - 1 values and the last of them sits at
    // index rows - 1.
    const std::int64_t rows = DataTable::SheetRows + 2;
    QByteArray lines = "t\r\n";
    for (std::int64_t r = 1; r < rows; ++r)
        lines += QByteArray::number(r % 1000) + "\r\n";
    const QString text = folder.write("long.txt", lines);
    // The same lines with the two counts in front, so both readers must end with the same column.
    // All lines after the title are numbers below 1000, which keeps the data base at one column.
    const QString base =
        folder.write("long.ksdb", "1\r\n" + QByteArray::number(rows) + "\r\n" + lines);
    for (auto read : {readKsdb, readTextColumn}) {
        DataTable table;
        // The function pointer also tells which of the two files belongs to the reader.
        const LoadedCounts counts = read(table, read == readKsdb ? base : text);
        EXPECT_EQ(counts.rows, rows);
        EXPECT_EQ(table.rowCount(), rows);
        EXPECT_EQ(table.cell(0, rows - 1), QString::number((rows - 1) % 1000));
        // Reading out skips the title and stops at the first empty cell, so a full size proves
        // that no row in between was lost or left blank.
        EXPECT_EQ(readOutColumn(table, 0).size(), std::size_t(rows - 1));
    }
}

TEST_F(DataBaseFilesTest, OneColumnTextBeyondTheRowLimitIsRefused)
{
    // A file of nothing but breaks has one empty line per break, so this is SheetRows + 1 rows at
    // one byte each.
    const QString path = folder.write("long.txt", QByteArray(DataTable::SheetRows + 1, '\n'));
    DataTable table;
    // Without the lowered limit the table would take these rows, as the test of long columns
    // shows.
    table.setRowLimit(DataTable::SheetRows);
    fillWithOldTable(table);
    EXPECT_THROW(readTextColumn(table, path), FormatError);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.storedRows(0), 0);
}

// Builds a table from lists by column. The row count is given apart from the lists, so a table can
// state more rows than it has cells, and an empty list still gives one column.
DataTable tableOf(const QList<QStringList>& columns, std::int64_t rows)
{
    DataTable table(columns.size(), rows);
    for (qsizetype c = 0; c < columns.size(); ++c)
        for (qsizetype r = 0; r < columns[c].size(); ++r)
            table.setCell(c, r, columns[c][r]);
    return table;
}

// The round trip is exact here because each column has a title that is no number and there are no
// gaps. The file format marks neither, as the test of gaps shows.
TEST_F(DataBaseFilesTest, TwoColumnExampleWritesAndReadsBackLineForLine)
{
    const DataTable table = tableOf({{"t", "0", "1", "2"}, {"x", "5", "7", "9"}}, 4);
    writeKsdb(table, folder.path("tx.ksdb"));
    EXPECT_EQ(folder.read("tx.ksdb"), "2\r\n4\r\nt\r\n0\r\n1\r\n2\r\nx\r\n5\r\n7\r\n9\r\n");
    DataTable back;
    readKsdb(back, folder.path("tx.ksdb"));
    EXPECT_EQ(cellsOf(back), cellsOf(table));
}

// The stated counts come first, then column by column the cells that hold something. Under a comma
// " 1.5 " goes out as 1,5, while "n.a" keeps its point because it is no number.
TEST_F(DataBaseFilesTest, WritesEachNonEmptyCellTrimmedWithTheCurrentMark)
{
    // The encoding is chosen for the whole file. Т° in Windows-1251 is D2 B0, which is also a
    // valid UTF-8 pair, so the file goes as UTF-8 with a mark. With Сила added, D1 is followed by
    // E8, which UTF-8 does not allow, so Windows-1251 can stay. In the expected bytes "bec" is a
    // literal of its own because b, e and c are hex digits and would run into the escape before
    // them.
    const struct
    {
        const char* name;
        char separator;
        QList<QStringList> columns;
        std::int64_t rows;
        QByteArray bytes;
    } cases[] = {
        {"blanks trimmed, marks swapped, inner blanks kept",
         ',',
         {{" Temperature (C) ", " 1.5 ", "2,5", "n.a"}},
         4,
         "1\r\n4\r\nTemperature (C)\r\n1,5\r\n2,5\r\nn.a\r\n"},
        {"empty cells left out, a blanks-only cell an empty line",
         '.',
         {{"t", "", "1", "   ", "2"}, {}, {"", "3"}},
         5,
         "3\r\n5\r\nt\r\n1\r\n\r\n2\r\n3\r\n"},
        {"only the counts", '.', {}, 7, "1\r\n7\r\n"},
        {"Cyrillic title in Windows-1251",
         '.',
         {{QString::fromUtf8("Время"), "1"}},
         2,
         "1\r\n2\r\n\xC2\xF0\xE5\xEC\xFF\r\n1\r\n"},
        {"a title outside Windows-1251 as UTF-8 with BOM",
         '.',
         {{QString::fromUtf8("Δt"), "1"}},
         2,
         "\xEF\xBB\xBF\x31\r\n2\r\n\xCE\x94t\r\n1\r\n"},
        {"Windows-1251 bytes that would read back as UTF-8 go as UTF-8 with BOM",
         '.',
         {{QString::fromUtf8("Т°"), "1"}},
         2,
         "\xEF\xBB\xBF\x31\r\n2\r\n\xD0\xA2\xC2\xB0\r\n1\r\n"},
        {"Windows-1251 bytes that read better in another code page go as UTF-8 with BOM",
         '.',
         {{QString::fromUtf8("Rйunion Mйxico Pйrou Quйbec"), "1"}},
         2,
         "\xEF\xBB\xBF\x31\r\n2\r\nR\xD0\xB9union M\xD0\xB9xico P\xD0\xB9rou Qu\xD0\xB9"
         "bec\r\n1\r\n"},
        {"...unless another line of the file does not",
         '.',
         {{QString::fromUtf8("Т°"), "1"}, {QString::fromUtf8("Сила")}},
         2,
         "2\r\n2\r\n\xD2\xB0\r\n1\r\n\xD1\xE8\xEB\xE0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer uses the separator current at the call, so it is set before writing and not
        // stored in the table.
        setDecimalSeparator(QChar(c.separator));
        // The cases share one file name, so each write must also replace the longer or shorter
        // file of the case before.
        writeKsdb(tableOf(c.columns, c.rows), folder.path("out.ksdb"));
        EXPECT_EQ(folder.read("out.ksdb"), c.bytes);
    }
}

// A table that starts as ASCII and holds one cell beyond it far down gets the encoding that
// cell asks for, though the writer first took the whole for ASCII.
TEST_F(DataBaseFilesTest, ACellBeyondAsciiFarDownDecidesTheEncoding)
{
    const struct
    {
        const char* text;
        // What the file must start with: nothing for Windows-1251, the UTF-8 mark when the text
        // does not fit that code page.
        QByteArray head;
        QByteArray line;
    } cases[] = {
        {"Жара", "", "\xC6\xE0\xF0\xE0"},
        {"Δt", "\xEF\xBB\xBF", "\xCE\x94t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DataTable table(2, 6000);
        // The expected file grows with a break before each cell, so the last count has none here
        // and the closing break is added only at the comparison.
        QByteArray expected = c.head + "2\r\n6000";
        for (int column = 0; column < 2; ++column) {
            for (int r = 0; r < 6000; ++r) {
                // Column 1, row 5000 comes after 6000 + 5000 = 11,000 plain cells in writing
                // order, since a column is written whole before the next.
                const bool far = column == 1 && r == 5000;
                table.setCell(column, r, far ? QString::fromUtf8(c.text) : QString::number(r));
                expected += "\r\n" + (far ? c.line : QByteArray::number(r));
            }
        }
        writeKsdb(table, folder.path("far.ksdb"));
        EXPECT_EQ(folder.read("far.ksdb"), expected + "\r\n");
        // The listing includes hidden files, so a temporary file left beside the result would fail
        // the test.
        EXPECT_EQ(QDir(folder.path("")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"far.ksdb"});
    }
}

// The fault: a line break inside a cell wrote it as two lines, so every
// cell after it moved. CR LF, CR and LF are each one blank, the blanks at
// the ends go as for any cell, and the writer counts the cells it changed.
TEST_F(DataBaseFilesTest, LineBreaksInACellAreWrittenAsBlanks)
{
    // The cell with g and h has two CR LF pairs and so gets two blanks, while the breaks around f
    // fall to the trimming. The writer returns 4 for the four cells changed, not 7 for the breaks
    // in them.
    const DataTable table = tableOf({{"t", "a\r\nb", "c\rd\ne", "\nf\r\n", "g\r\n\r\nh", "5"}}, 6);
    EXPECT_EQ(writeKsdb(table, folder.path("breaks.ksdb")), 4);
    EXPECT_EQ(folder.read("breaks.ksdb"), "1\r\n6\r\nt\r\na b\r\nc d e\r\nf\r\ng  h\r\n5\r\n");
    EXPECT_EQ(writeKsdb(tableOf({{"t", "1"}}, 2), folder.path("none.ksdb")), 0);
}

// The file becomes 3, 4, a, 1, 2, 3, b, 4. The empty cell leaves no line, so 2 moves up, and the 3
// of the untitled column is a number and joins column a. The stated count keeps a third column,
// now empty.
TEST_F(DataBaseFilesTest, GapsCloseUpAndUntitledColumnsJoinOnReadingBack)
{
    const DataTable table = tableOf({{"a", "1", "", "2"}, {"", "3"}, {"b", "4"}}, 4);
    writeKsdb(table, folder.path("gaps.ksdb"));
    DataTable back;
    const LoadedCounts counts = readKsdb(back, folder.path("gaps.ksdb"));
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 4);
    EXPECT_EQ(cellsOf(back), padded({{"a", "1", "2", "3"}, {"b", "4"}}, 3, 4));
}

TEST_F(DataBaseFilesTest, StatedCountsAtTheLimitsWriteOnlyTheirCells)
{
    // These counts span more than 1.6 trillion cells, so neither writing nor reading may take time
    // or space for each cell stated.
    DataTable table(DataTable::MaxColumns, DataTable::MaxRows);
    table.setCell(DataTable::MaxColumns - 1, 0, "7");
    writeKsdb(table, folder.path("big.ksdb"));
    EXPECT_EQ(folder.read("big.ksdb"), "16384\r\n100000000\r\n7\r\n");
    DataTable back;
    const LoadedCounts counts = readKsdb(back, folder.path("big.ksdb"));
    EXPECT_EQ(counts.columns, DataTable::MaxColumns);
    EXPECT_EQ(counts.rows, DataTable::MaxRows);
    EXPECT_EQ(back.cell(0, 0), "7");
}

TEST_F(DataBaseFilesTest, WriteToAMissingFolderFailsAndMakesNoFile)
{
    const QString path = folder.path("no/such/folder/out.ksdb");
    // The writer must not create the folders of the path; it reports a FileError instead.
    EXPECT_THROW(writeKsdb(DataTable(), path), FileError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DataBaseFilesTest, SmallerTableAfterALargerLeavesNothingOfIt)
{
    DataTable table;
    // Each of the 4 columns has a title and 99 numbers, which fills the stated 100 rows. Titles
    // such as col0 are no numbers, so the columns stay apart.
    QByteArray large = "4\r\n100\r\n";
    for (int c = 0; c < 4; ++c) {
        large += "col" + QByteArray::number(c) + "\r\n";
        for (int r = 1; r < 100; ++r)
            large += QByteArray::number(r) + "\r\n";
    }
    readKsdb(table, folder.write("large.ksdb", large));
    readKsdb(table, folder.write("small.ksdb", "2\r\n3\r\na\r\n1\r\nb\r\n"));
    EXPECT_EQ(cellsOf(table), padded({{"a", "1"}, {"b"}}, 2, 3));
    // Growing the counts back brings the area of the large table into view again, where a cell
    // merely hidden by the smaller counts would reappear.
    table.setColumnCount(4);
    table.setRowCount(100);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 100; ++r) {
            // Leaves out the 2 by 2 corner, which the small file filled and the comparison above
            // has checked.
            if (c > 1 || r > 1) {
                ASSERT_EQ(table.cell(c, r), "") << c << "," << r;
            }
        }
    }
}

TEST_F(DataBaseFilesTest, ShippedExamplesReadAsWhole)
{
    DataTable table;
    const LoadedCounts counts = readKsdb(table, KORVANT_SOURCE_DIR "/examples/oscillator.ksdb");
    EXPECT_EQ(counts.columns, 4);
    EXPECT_EQ(counts.rows, 4001);
    // 4001 rows are the title and 4000 values. Reading out would stop short at a gap and throw at
    // a text, so the size shows that each column is numbers to its end.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(readOutColumn(table, c).size(), 4000u) << table.title(c).toStdString();
    EXPECT_EQ(table.title(2), "Driving force F (N)");

    // Loads into the table that still holds the 4 columns of the data base. The first line of the
    // text file is the title, here the file's own name, and 400 values follow.
    const LoadedCounts sketch =
        readTextColumn(table, KORVANT_SOURCE_DIR "/examples/sketch_curve.txt");
    EXPECT_EQ(sketch.rows, 401);
    EXPECT_EQ(table.title(0), "sketch_curve.txt");
    EXPECT_EQ(readOutColumn(table, 0).size(), 400u);
}

// A data base of many megabytes, as text of every kind the layout meets:
// titles beyond ASCII and beyond U+FFFF, values that only the full number
// test takes or refuses, blanks, the line breaks given, at random.
QString largeDataBaseText(bool beyondWindows1251, const QStringList& breaks)
{
    // With beyondWindows1251 false all three titles fit Windows-1251, which the caller needs to
    // encode the same text that way.
    const QString titles[] = {QStringLiteral("Канал №%1"), QStringLiteral("Signal %1 (V)"),
                              beyondWindows1251 ? QStringLiteral("Δt %1 \U0001F600")
                                                : QStringLiteral("Время %1")};
    // The last one is an empty line, which starts a column of its own, so the table gets more
    // columns than the 400 stated. The count of 7 is repeated where one is picked.
    const QString odd[] = {QStringLiteral("1.5e3"),
                           QStringLiteral(" 7 "),
                           QStringLiteral("-0,25"),
                           QStringLiteral("1.5\u00A0"),
                           QStringLiteral("\u00A02"),
                           QStringLiteral("+.5"),
                           QString()};
    QString text = QStringLiteral("400\r\n5000");
    // A fixed start gives the same text on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition.
    std::uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245u + 12345u; };
    for (int c = 0; c < 400; ++c) {
        text += breaks[next() % breaks.size()] + titles[c % 3].arg(c);
        for (int r = 0; r < 4000; ++r) {
            text += breaks[next() % breaks.size()];
            // The low bits of such a generator repeat after short periods, so they are shifted out
            // before the value is used.
            const std::uint32_t pick = next() >> 8;
            // About one value in 997 is an odd one. The others run from -100.000 to 99.999: a pick
            // of 123456 gives 123.456 - 100, written as 23.456.
            if (pick % 997 == 0)
                text += odd[pick % 7];
            else
                text += QString::number(double(pick % 200000) / 1000.0 - 100.0, 'f', 3);
        }
    }
    return text;
}

// Copies the code units as they lie in memory, two bytes each, so the mark FF FE is right on a
// little-endian machine.
QByteArray utf16Le(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Files of many pieces and batches, read side by side, give exactly the
// cells of the same text in UTF-16, which is read in one piece.
TEST_F(DataBaseFilesTest, LargeDataBaseReadsAlikeInEveryEncoding)
{
    struct Kind
    {
        bool beyondWindows1251;
        QStringList breaks;
    };
    // The first and third kinds hold characters Windows-1251 lacks and are read as UTF-8 only. The
    // second is read in both encodings.
    const Kind kinds[] = {{true, {"\r\n", "\n", "\r"}}, {false, {"\r\n"}}, {true, {"\n"}}};
    for (const auto& [beyond, breaks] : kinds) {
        SCOPED_TRACE(breaks.join(u'|').toStdString());
        const QString text = largeDataBaseText(beyond, breaks);
        QByteArray local;
        if (!beyond) {
            // Stops the test if a character did not fit, as the two files would then not hold the
            // same text.
            ASSERT_TRUE(appendWindows1251(text, local));
        }
        // The reference comes from the same reader, so this test is about cutting and joining the
        // pieces. Which lines pass as numbers is checked by the small cases.
        DataTable expected;
        readKsdb(expected, folder.write(QStringLiteral("utf16.ksdb"), utf16Le(text)));
        // Makes sure that the random text did contain empty lines, which start the extra columns.
        ASSERT_GT(expected.columnCount(), 400);
        const QByteArray encodings[] = {text.toUtf8(), beyond ? QByteArray() : local};
        for (const QByteArray& bytes : encodings) {
            // The empty entry stands for Windows-1251 where the text cannot be written in it.
            if (bytes.isEmpty())
                continue;
            ASSERT_GT(bytes.size(), 9 << 20); // more than one batch of pieces
            DataTable table;
            fillWithOldTable(table);
            readKsdb(table, folder.write(QStringLiteral("large.ksdb"), bytes));
            // The counts are asserted first, so a wrong split ends the test before the large grids
            // are compared.
            ASSERT_EQ(table.columnCount(), expected.columnCount());
            ASSERT_EQ(table.rowCount(), expected.rowCount());
            EXPECT_EQ(cellsOf(table), cellsOf(expected));
        }
    }
}

// The readers of bytes at hand (used where no file exists, as in fuzzing)
// must read exactly as the readers of files do, errors included.
TEST(DataBaseBytes, ReadAsTheFileReadersDo)
{
    ScratchFolder folder;
    // Good and bad files are mixed: "1" lacks a row count and fails as a data base but is a
    // one-row text column. The UTF-16 input gives its length of 8 because it holds zero bytes, at
    // which a plain literal would end.
    const QByteArray inputs[] = {
        "2\r\n3\r\nt\r\n1,5\r\n2\r\nh\r\n-1\r\n",
        QByteArray("\xEF\xBB\xBF"
                   "1\n2\n\xD0\x96\n7"),
        "x\r\n1\r\n",
        "1",
        "3\r\n1\r\na\r\nb\r\nc\r\nd\r\n",
        QByteArray("\xFF\xFE"
                   "1\0\n\0"
                   "1\0",
                   8),
    };
    // Turns a load into one text, either the counts and all cells or the error message, so that
    // success and failure compare the same way.
    const auto outcome = [](auto read) {
        DataTable table;
        try {
            const LoadedCounts counts = read(table);
            QString text = QStringLiteral("%1 x %2:").arg(counts.columns).arg(counts.rows);
            for (const QStringList& column : cellsOf(table))
                text += u'|' + column.join(u',');
            return text;
        } catch (const Error& error) {
            return error.message();
        }
    };
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.toStdString());
        const QString file = folder.write(QStringLiteral("in.ksdb"), bytes);
        // The bytes reader also gets the file's path, which it needs for its messages to match
        // those of the file reader word for word.
        EXPECT_EQ(outcome([&](DataTable& t) { return readKsdbBytes(t, bytes, file); }),
                  outcome([&](DataTable& t) { return readKsdb(t, file); }));
        EXPECT_EQ(outcome([&](DataTable& t) { return readTextColumnBytes(t, bytes, file); }),
                  outcome([&](DataTable& t) { return readTextColumn(t, file); }));
    }
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/CellNumber.h"
#include "table/DataTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace korvant {
namespace {

// Fixture for the tests of the table in memory. It fixes the decimal separator because reading
// numbers from cells depends on it, and tests that try both marks change it in between.
class DataTableTest : public ::testing::Test
{
protected:
    void SetUp() override { setDecimalSeparator(u'.'); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

// Counts of 0 or below are raised to 1 without an error, so callers can rely on a first column and
// a first row.
TEST_F(DataTableTest, CountsAreAtLeastOne)
{
    DataTable table;
    EXPECT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.rowCount(), 1);
    table.setColumnCount(0);
    table.setRowCount(-5);
    EXPECT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(DataTable(5, 5).columnCount(), 5);
}

// A count or an index beyond a limit throws and leaves the counts as they were. Indexes start at
// 0, so MaxColumns itself is already one past the last column.
TEST_F(DataTableTest, CountsBeyondTheLimitsAreRefused)
{
    DataTable table;
    table.setColumnCount(DataTable::MaxColumns);
    table.setRowCount(DataTable::MaxRows);
    EXPECT_THROW(table.setRowCount(DataTable::MaxRows + 1), FormatError);
    EXPECT_EQ(table.rowCount(), DataTable::MaxRows);
    // A lowered limit holds as the full one does (the far corner costs its rows).
    table.setRowLimit(DataTable::SheetRows);
    // Lowering the limit also cut the row count, which stood at MaxRows, down to the new limit.
    const std::int64_t rows = table.rowLimit();
    EXPECT_EQ(table.rowCount(), rows);
    EXPECT_THROW(table.setColumnCount(DataTable::MaxColumns + 1), FormatError);
    EXPECT_THROW(table.setRowCount(rows + 1), FormatError);
    EXPECT_THROW(table.setCell(DataTable::MaxColumns, 0, "x"), FormatError);
    EXPECT_THROW(table.setCell(0, rows, "x"), FormatError);
    EXPECT_EQ(table.columnCount(), DataTable::MaxColumns);
    EXPECT_EQ(table.rowCount(), rows);
    table.setCell(DataTable::MaxColumns - 1, rows - 1, "corner");
    EXPECT_EQ(table.cell(DataTable::MaxColumns - 1, rows - 1), "corner");
    // Clearing drops the cells and the counts but keeps the row limit, so a limit set once holds
    // for later loads into the same table.
    table.clear();
    EXPECT_EQ(table.rowLimit(), rows);
}

// Reading outside the counts, negative indexes included, gives an empty text. It neither throws
// nor grows the table, unlike writing.
TEST_F(DataTableTest, CellsNeverWrittenOrOutsideAreEmpty)
{
    DataTable table(3, 3);
    table.setCell(1, 1, "x");
    EXPECT_EQ(table.cell(1, 1), "x");
    EXPECT_EQ(table.title(1), "");
    EXPECT_EQ(table.cell(2, 2), "");
    EXPECT_EQ(table.cell(7, 0), "");
    EXPECT_EQ(table.cell(-1, 0), "");
    EXPECT_EQ(table.cell(0, 100), "");
}

// The counts become the index plus one: a cell at column 4, row 9 makes 5 columns and 10 rows. An
// empty text grows them just the same, although there is nothing to keep.
TEST_F(DataTableTest, WritingBeyondTheCountsGrowsThem)
{
    DataTable table;
    table.setCell(4, 9, "far");
    EXPECT_EQ(table.columnCount(), 5);
    EXPECT_EQ(table.rowCount(), 10);
    table.setCell(6, 20, "");
    EXPECT_EQ(table.columnCount(), 7);
    EXPECT_EQ(table.rowCount(), 21);
}

TEST_F(DataTableTest, ShrinkingDropsTheCellsOutside)
{
    DataTable table;
    table.setCell(3, 50, "gone");
    table.setCell(0, 2, "kept");
    table.setRowCount(10);
    table.setColumnCount(2);
    // The counts are raised again because a cell outside them reads as empty anyway. Only inside
    // the larger table does it show whether the cell was dropped or just hidden.
    table.setRowCount(100);
    table.setColumnCount(4);
    EXPECT_EQ(table.cell(3, 50), "");
    EXPECT_EQ(table.cell(0, 2), "kept");
}

TEST_F(DataTableTest, ClearLeavesOneEmptyCell)
{
    DataTable table(4, 100);
    table.setCell(3, 99, "x");
    table.setCell(0, 0, "t");
    table.clear();
    EXPECT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.rowCount(), 1);
    // Growing to the old size proves that the clearing removed the texts and not only the counts.
    table.setColumnCount(4);
    table.setRowCount(100);
    EXPECT_EQ(table.cell(3, 99), "");
    EXPECT_EQ(table.cell(0, 0), "");
}

// Overwrites in any order, longer, shorter and empty, against a plain map.
TEST_F(DataTableTest, OverwritesKeepEveryCellRight)
{
    DataTable table;
    std::map<std::pair<int, int>, QString> expected;
    // The seed is fixed and the standard defines this generator's output, so a failing run repeats
    // exactly.
    std::mt19937 random(7);
    // 20,000 writes go to 3 by 300 = 900 cells, about 22 each, so most writes replace a text with
    // one of another length.
    for (int step = 0; step < 20000; ++step) {
        const int column = int(random() % 3);
        const int row = int(random() % 300);
        // About one text in five is empty on purpose. The others are 0 to 39 times one letter,
        // which changes with the step, so a text mixed up with its neighbour's is noticed.
        const QString text =
            random() % 5 == 0 ? QString() : QString(int(random() % 40), QChar(u'a' + step % 26));
        table.setCell(column, row, text);
        expected[{column, row}] = text;
    }
    for (const auto& [at, text] : expected)
        ASSERT_EQ(table.cell(at.first, at.second), text) << at.first << "," << at.second;
}

// The new text comes from the column being changed, so the write must not spoil its own source.
// The first copy makes a cell longer and the second makes one shorter.
TEST_F(DataTableTest, CellCopiedOntoAnotherOfTheSameColumn)
{
    DataTable table;
    table.setCell(0, 0, "short");
    table.setCell(0, 1, "a longer text");
    table.setCell(0, 0, table.cell(0, 1));
    table.setCell(0, 1, table.cell(0, 0).left(3));
    EXPECT_EQ(table.cell(0, 0), "a longer text");
    EXPECT_EQ(table.cell(0, 1), "a l");
}

// Puts the values below a title, from row 1 on, and returns what readOutColumn makes of them as
// short texts: " 1,5 " comes back as 1.5 and "-2.5E1" as -25.
QStringList readOut(const QStringList& values)
{
    DataTable table;
    table.setCell(0, 0, "2010"); // a title is never read, even one like a number
    for (qsizetype r = 0; r < values.size(); ++r)
        table.setCell(0, r + 1, values[r]);
    QStringList numbers;
    for (double v : readOutColumn(table, 0))
        numbers << QString::number(v);
    return numbers;
}

TEST_F(DataTableTest, ReadOutStopsAtTheFirstEmptyCell)
{
    // A cell of blanks ends the column like an empty one, so the 30 below it is not read. An empty
    // first value gives no numbers at all, even with a 5 after it.
    const struct
    {
        QStringList cells, numbers;
    } cases[] = {
        {{"10", "20", "", "30"}, {"10", "20"}},
        {{"10", "   ", "30"}, {"10"}},
        {{"", "5"}, {}},
        {{}, {}},
        {{" 1,5 ", "-2.5E1", "\t7"}, {"1.5", "-25", "7"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readOut(c.cells), c.numbers) << c.cells.join('|').toStdString();
}

// A text before the first gap fails the whole call, so the 1 above it is not returned as a partial
// result. The title was never written, which does not end the column since reading starts at row
// 1.
TEST_F(DataTableTest, ReadOutOfTextFailsWithTheConversionError)
{
    DataTable table;
    table.setCell(0, 1, "1");
    table.setCell(0, 2, "n/a");
    try {
        readOutColumn(table, 0);
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), "'n/a' is not a valid floating point value");
    }
}

// Either decimal mark and blanks of any kind around the number read as the
// mark swap and the trimming made them read; a text with both marks stays
// no number under either separator.
TEST_F(DataTableTest, CellNumberTakesEitherMarkAndTrimsBlanks)
{
    // A point and a comma together are refused in either order, so there are no thousands marks:
    // "1,000.5" is text. Blanks inside a number are refused too, and a sign or an exponent needs
    // its digits.
    const struct
    {
        const char* cell;
        CellNumber::Kind kind;
        // Stays 0 unless the kind is Number, so the value alone does not tell an empty cell from a
        // zero.
        double value;
    } cases[] = {
        {"1.5", CellNumber::Number, 1.5},
        {"1,5", CellNumber::Number, 1.5},
        {" \u00A0-2,25e1\u3000", CellNumber::Number, -22.5},
        {"\u00A0 \t", CellNumber::Empty, 0},
        {"", CellNumber::Empty, 0},
        {"1.000,5", CellNumber::Text, 0},
        {"1,000.5", CellNumber::Text, 0},
        {"1 5", CellNumber::Text, 0},
        {"\u0085+7\v", CellNumber::Number, 7},
        {"\u00A0", CellNumber::Empty, 0},
        {"1\u00A0", CellNumber::Number, 1},
        {"\u00B9", CellNumber::Text, 0},
        {"-", CellNumber::Text, 0},
        {"2e", CellNumber::Text, 0},
    };
    for (const char16_t separator : {u'.', u','}) {
        setDecimalSeparator(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.cell << " with " << char(separator));
            const QString text = QString::fromUtf8(c.cell);
            const CellNumber n = cellNumber(text);
            EXPECT_EQ(n.kind, c.kind);
            EXPECT_EQ(n.value, c.value);
            // A table keeps a Latin-1 cell one byte a character: read so, it gives the same.
            if (std::all_of(text.begin(), text.end(),
                            [](QChar ch) { return ch.unicode() < 256; })) {
                // Kept in a variable because the view made from it does not own the bytes and
                // needs them until the number is read.
                const QByteArray latin1 = text.toLatin1();
                const CellNumber kept = cellNumber(CellText(QLatin1StringView(latin1)));
                EXPECT_EQ(kept.kind, c.kind);
                EXPECT_EQ(kept.value, c.value);
            }
            // checkNumber refuses only text. An empty cell passes it, although it holds no number.
            if (c.kind == CellNumber::Text)
                EXPECT_THROW(checkNumber(QString::fromUtf8(c.cell)), ConvertError);
            else
                EXPECT_NO_THROW(checkNumber(QString::fromUtf8(c.cell)));
        }
    }
}

// Fault guarded: a long column, read in pieces, ending at a later piece's gap
// or error instead of the first one in row order.
TEST_F(DataTableTest, LongColumnEndsAtItsFirstGapOrError)
{
    // Row 0 is the title, so a column without gap or error gives 599,999 numbers.
    constexpr std::int64_t rows = 600000;
    const struct
    {
        std::int64_t gap;   // row left empty, 0 for none
        std::int64_t error; // row holding a text, 0 for none
        // One less than the row of the gap, as values start at row 1: a gap at 450000 leaves
        // 449,999. It is 0 and not looked at where the call fails.
        std::int64_t numbers;
        bool fails;
    } cases[] = {
        {0, 0, rows - 1, false},
        {450000, 0, 449999, false},
        {300000, 550000, 299999, false}, // the text lies below the gap: never read
        {550000, 300000, 0, true},
        {0, 599999, 0, true},
        {1, 2, 0, false},
    };
    for (const auto& c : cases) {
        DataTable table;
        // The rows hold texts like "999,5" under a point separator, so the long column takes the
        // other mark as well.
        for (std::int64_t r = 1; r < rows; ++r)
            table.setCell(0, r,
                          r == c.gap     ? QString()
                          : r == c.error ? QStringLiteral("n/a")
                                         : QString::number(r % 1000) + ",5");
        try {
            const std::vector<double> values = readOutColumn(table, 0);
            // Reached only when nothing was thrown. Together with the check in the catch block it
            // covers both ways a case can go wrong.
            EXPECT_FALSE(c.fails) << c.gap << " " << c.error;
            ASSERT_EQ(static_cast<std::int64_t>(values.size()), c.numbers)
                << c.gap << " " << c.error;
            if (!values.empty()) {
                // The nth value comes from row n, so the last one tells the row where reading
                // ended: 449,999 numbers must end with 999.5.
                EXPECT_EQ(values.back(), static_cast<double>(c.numbers % 1000) + 0.5);
            }
        } catch (const ConvertError& error) {
            EXPECT_TRUE(c.fails) << c.gap << " " << c.error;
            EXPECT_EQ(error.message(), "'n/a' is not a valid floating point value");
        }
    }
}

} // namespace
} // namespace korvant

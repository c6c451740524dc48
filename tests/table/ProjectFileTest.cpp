// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"
#include "table/DataTable.h"
#include "table/ProjectFile.h"
#include "table/WriterPieces.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvant {
namespace {

class ProjectFileTest : public ::testing::Test
{
protected:
    // Whether a cell reads as a number decides how the layout takes it, so the separator is pinned
    // here and does not follow the settings of the machine that runs the test.
    void SetUp() override { setDecimalSeparator(u'.'); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    // A column may be shorter than `rows`; its remaining cells are not set and stay empty. No
    // column may be longer, as setCell would then be asked for a row the table does not have.
    static DataTable tableOf(const QList<QStringList>& columns, std::int64_t rows)
    {
        DataTable table(static_cast<std::int64_t>(columns.size()), rows);
        for (qsizetype c = 0; c < columns.size(); ++c)
            for (qsizetype r = 0; r < columns[c].size(); ++r)
                table.setCell(c, r, columns[c][r]);
        return table;
    }

    // Takes both counts from the table, so the header agrees with the cells that follow it. The
    // log is a flat list of four texts per record. The portraits keep their defaults, which are
    // written as seven lines of -1.
    static ProjectContent contentOf(const DataTable& table, QStringList log = {})
    {
        ProjectContent content;
        content.columnCount = table.columnCount();
        content.rowCount = table.rowCount();
        content.constructionLog = std::move(log);
        return content;
    }

    // Lines of the fixed part that no record or portrait fills hold -1, so the cells begin at the
    // same line whatever the project contains.
    static QStringList minusOnes(int n) { return QStringList(n, QStringLiteral("-1")); }

    // A record of the log: column, smoothing, derivative, degree.
    static QStringList record(int column, int smoothing = 2, int derivative = 1, int degree = 7)
    {
        return {QString::number(column), QString::number(smoothing), QString::number(derivative),
                QString::number(degree)};
    }

    // GoogleTest makes a new fixture for each test, so tests do not see each other's files. The
    // cases inside one test do share the folder and save over the same name.
    ScratchFolder folder;
};

TEST_F(ProjectFileTest, OneConstructionOnTwoColumnsWritesTheDocumentedLines)
{
    const DataTable table = tableOf({{"t", "0", "1", "2"}, {"x", "5", "7", "9"}}, 4);
    const ProjectLines project = buildProjectLines(table, contentOf(table, record(1)));

    const QStringList expected = QStringList{"2", "4", "1", "2", "1", "7"} + minusOnes(20) +
                                 minusOnes(7) + QStringList{"t", "0", "1", "2", "x", "5", "7", "9"};
    EXPECT_EQ(project.lines, expected);
    EXPECT_FALSE(project.recordsDropped);
    EXPECT_FALSE(project.cellsMoved);
}

// Fault guarded: a seventh record overwrote the phase portrait's lines 27 to 29.
TEST_F(ProjectFileTest, OnlySixRecordsAreKeptAndThePortraitLinesStayTheirs)
{
    const DataTable table = tableOf({{"t", "1"}}, 2);
    QStringList sevenRecords;
    // The degree runs from 1 to 7, so the records differ and a lost or misplaced one shows in the
    // comparison. In a full log the one that must go is the record of degree 7.
    for (int k = 0; k < 7; ++k)
        sevenRecords += record(0, 2, 0, k + 1);
    struct Case
    {
        const char* name;
        int records;
        bool withPortraits;
        bool dropped;
    };
    const Case cases[] = {
        {"none", 0, false, false},
        {"six", 6, false, false},
        {"seven: the seventh would run into line 27", 7, false, true},
        {"seven with both portraits", 7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record is four texts, so `4 * c.records` cuts the list after whole records: 24 texts
        // for six, 28 for seven.
        ProjectContent content = contentOf(table, sevenRecords.mid(0, 4 * c.records));
        if (c.withPortraits) {
            content.phase = PhaseRecord{0, 1, 4};
            content.pseudoPhase = PseudoPhaseRecord{0, 0, 2, 9};
        }
        const ProjectLines project = buildProjectLines(table, content);
        EXPECT_EQ(project.recordsDropped, c.dropped);
        const int kept = std::min(c.records, 6);
        EXPECT_EQ(project.lines.mid(2, 24),
                  sevenRecords.mid(0, 4 * kept) + minusOnes(24 - 4 * kept));
        const QStringList portraits{"0", "1", "4", "0", "0", "2", "9"};
        EXPECT_EQ(project.lines.mid(26, 7), c.withPortraits ? portraits : minusOnes(7));
        EXPECT_EQ(project.lines.mid(33), QStringList({"t", "1"}));
    }
}

// Fault guarded: a project, the only copy of its table, read back other cells.
TEST_F(ProjectFileTest, TablesTheLayoutHoldsReadBackCellForCellThroughAFile)
{
    struct Case
    {
        const char* name;
        QList<QStringList> columns;
        std::int64_t rows;
    };
    // The columns follow each other without a separator, so these cases hold values that read as
    // numbers and later titles that do not. The first title is known by its place and may be a
    // number. Trailing empty columns leave no cells behind and come back through the counts alone.
    const Case cases[] = {
        {"Cyrillic titles and blanks kept as typed",
         {{"Время, с", " 0", "1 ", "2"}, {"Температура (°C)", "5", "7.5", "-1e3"}},
         4},
        {"a comma-written value is a value", {{"t", "0,5", "1,25"}}, 3},
        {"a numeric first title stays the title", {{"2010", "1", "2"}, {"x", "3"}}, 3},
        {"short columns and trailing empty columns", {{"t", "1"}, {"x", "1", "2", "3"}, {}, {}}, 6},
        {"titles only", {{"a"}, {"b"}}, 1},
        {"nothing at all", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataTable table = tableOf(c.columns, c.rows);
        const ProjectLines project = buildProjectLines(table, contentOf(table));
        EXPECT_FALSE(project.cellsMoved);
        const QString path = folder.path(QStringLiteral("p.ksp"));
        saveLines(path, project.lines);

        // The table read into has another size and a cell in its far corner, so a reader that only
        // wrote over the cells it found would leave "left over" behind and fail the comparison.
        DataTable back(3, 3);
        back.setCell(2, 2, QStringLiteral("left over"));
        QStringList head;
        const LoadedCounts counts = readProjectFile(back, path, head);
        // The reader hands back the lines before the cells unchanged, so a caller can take the
        // records and portraits from them without opening the file again.
        EXPECT_EQ(head, project.lines.first(ProjectLayout::FirstCellLine - 1));
        EXPECT_EQ(counts.columns, table.columnCount());
        EXPECT_EQ(counts.rows, table.rowCount());
        EXPECT_EQ(cellsOf(back), cellsOf(table));
    }
}

TEST_F(ProjectFileTest, CellsTheLayoutCannotHoldInPlaceAreFlagged)
{
    // Each of these would read back moved, and the user must be told.
    struct Case
    {
        const char* name;
        QList<QStringList> columns;
    };
    // A gap is lost because blanks do not hold a place. A later title such as "2010" reads as one
    // more value of the column before it, and a value such as "n/a" reads as the title of a new
    // column.
    const Case cases[] = {
        {"an empty cell inside a column", {{"t", "1", "", "3"}}},
        {"a first column without title", {{"", "5", "7"}, {"x", "1"}}},
        {"a later column without title", {{"t", "1"}, {"", "2"}}},
        {"an empty column between two", {{"t", "1"}, {}, {"y", "2"}}},
        {"a later title that reads as a number", {{"t", "1"}, {"2010", "2"}}},
        {"a value that is no number", {{"t", "1", "n/a", "3"}}},
        {"a line break inside a title", {{"first\r\nsecond", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataTable table = tableOf(c.columns, 4);
        EXPECT_TRUE(buildProjectLines(table, contentOf(table)).cellsMoved);
    }
}

// Fault guarded: a cell of two lines moved every cell after it by one.
TEST_F(ProjectFileTest, ALineBreakInACellBecomesOneBlankSoLaterCellsKeepTheirPlace)
{
    // The break \r\n is two characters but must give one blank, while \n and \r alone give one
    // each. A blank per character would put two between "two" and "lines".
    const DataTable table = tableOf({{"two\r\nlines\nand\rmore", "1"}, {"x", "2"}}, 2);
    const ProjectLines project = buildProjectLines(table, contentOf(table));
    EXPECT_EQ(project.lines.mid(33), QStringList({"two lines and more", "1", "x", "2"}));
}

TEST_F(ProjectFileTest, LargestTablesReadBackWhole)
{
    // Fault guarded: 16-bit counts wrapped, so a table at the limits lost its far cells.
    DataTable wide(DataTable::MaxColumns, 2);
    for (std::int64_t c = 0; c < DataTable::MaxColumns; ++c) {
        // The letter keeps a title from reading as a number. A bare number would be taken for
        // another value of the column before it.
        wide.setCell(c, 0, QStringLiteral("c%1").arg(c));
        // Each value names its own column, so a cell that slipped into a neighbour is seen when
        // the corners are compared.
        wide.setCell(c, 1, QString::number(c));
    }
    DataTable tall(1, DataTable::SheetRows);
    tall.setCell(0, 0, QStringLiteral("t"));
    for (std::int64_t r = 1; r < DataTable::SheetRows; ++r)
        tall.setCell(0, r, QString::number(r));
    // Pointers go into the list because an initializer list copies its elements, and these tables
    // are as large as the limits allow.
    for (const DataTable* table : {&wide, &tall}) {
        const ProjectLines project = buildProjectLines(*table, contentOf(*table));
        const QString path = folder.path(QStringLiteral("large.ksp"));
        saveLines(path, project.lines);
        DataTable back;
        QStringList head;
        readProjectFile(back, path, head);
        // The counts are asserted, not just expected: the cells below are addressed by the saved
        // table's size and might not exist in a smaller one.
        ASSERT_EQ(back.columnCount(), table->columnCount());
        ASSERT_EQ(back.rowCount(), table->rowCount());
        const std::int64_t lastColumn = table->columnCount() - 1;
        const std::int64_t lastRow = table->rowCount() - 1;
        EXPECT_EQ(back.cell(lastColumn, 0), table->cell(lastColumn, 0));
        EXPECT_EQ(back.cell(lastColumn, lastRow), table->cell(lastColumn, lastRow));
        EXPECT_EQ(back.cell(0, lastRow), table->cell(0, lastRow));
    }
}

// The save in pieces writes the very bytes of the lines saved, in the encoding saveLines
// picks for them, and tells what the walk over those lines tells. A long column is spread
// over several pieces; its odd cell stands at `farRow`, or at the first row of its second
// piece when that is -1.
TEST_F(ProjectFileTest, StreamedSaveWritesTheBytesOfTheLines)
{
    const QString cjk = QString::fromUtf8("温度");
    // These letters all exist in Windows-1251, but й is byte E9 there, which is é in Western code
    // pages. Saved without a mark, the words would read back as French, so such a text needs UTF-8
    // with its mark.
    const QString latinWords = QString::fromUtf8("Rйunion Mйxico Pйrou Quйbec");
    // ASCII with a zero after each letter, as UTF-16 has, and an even count of bytes in all.
    QString zeros = QStringLiteral("b");
    for (int i = 0; i < 1500; ++i)
        zeros += QStringLiteral("a") + QChar(u'\0');
    const QStringList graph{"0", "2", "0", "0"};
    // One more column after those of the case. It is titled "long" and filled with its row
    // numbers, and then `farCell` replaces a single cell. Row 0 replaces the title itself.
    struct LongColumn
    {
        std::int64_t rows = 0; // none
        std::int64_t farRow = 0;
        QString farCell;
    };
    const struct
    {
        const char* name;
        QList<QStringList> columns;
        QStringList log;
        bool marked; // UTF-8 with its mark, else Windows-1251
        LongColumn long_;
    } cases[] = {
        {"numbers", {{"t", "1", "2.5"}, {"x", "-3"}}, graph, false, {}},
        {"Cyrillic titles",
         {{QString::fromUtf8("Время"), "1"}, {QString::fromUtf8("Ток"), "2"}},
         graph,
         false,
         {}},
        {"a sign beyond the code page", {{QString::fromUtf8("λ"), "1"}}, graph, true, {}},
        {"a CJK title and an emoji",
         {{cjk, "1"}, {QString::fromUtf8("🙂"), "2"}},
         graph,
         true,
         {}},
        {"a line break and a gap", {{"a\nb", "1", "", "2"}, {"7"}}, graph, false, {}},
        {"line breaks of each kind", {{"t", "a\r\nb", "c\rd", "e\n"}}, graph, false, {}},
        {"an empty column between two", {{"t", "1"}, {}, {"y", "2"}}, graph, false, {}},
        {"titles that read as numbers", {{"2010", "1"}, {"2011", "2"}}, graph, false, {}},
        {"a value that is no number", {{"t", "1", "n/a", "3"}}, graph, false, {}},
        {"a record beyond ASCII",
         {{"t", "1"}},
         {QString::fromUtf8("Сила"), "2", "0", "0"},
         false,
         {}},
        {"a record beyond the code page", {{"t", "1"}}, {cjk, "2", "0", "0"}, true, {}},
        {"Latin words that read better in another code page", {{latinWords, "1"}}, graph, true, {}},
        {"zero bytes that would read as UTF-16", {{"t", "1"}}, {zeros, "2", "0", "0"}, true, {}},
        {"a lone zero byte", {{"t", "1", QString(QChar(u'\0'))}}, graph, false, {}},
        {"a long ASCII column", {{"t", "1"}}, graph, false, {30000, 20000, "5"}},
        {"Cyrillic far down a long column",
         {},
         graph,
         false,
         {30000, 25000, QString::fromUtf8("Жара")}},
        {"such words far down a long column", {}, graph, true, {30000, 25000, latinWords}},
        {"CJK far down a long column", {{"t", "1"}}, graph, true, {30000, 25000, cjk}},
        {"a long column titled in Cyrillic",
         {},
         graph,
         false,
         {30000, 0, QString::fromUtf8("Время")}},
        {"a gap where a piece begins", {}, graph, false, {30000, -1, ""}},
        {"a text where a piece begins", {}, graph, false, {30000, -1, "n/a"}},
        {"a title where a piece begins", {{"t", "1"}}, graph, false, {30000, -1, "x"}},
        {"a long column after an empty one", {{"t", "1"}, {}}, graph, false, {30000, 5, "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t columns = c.columns.size() + (c.long_.rows > 0 ? 1 : 0);
        // tableOf knows only the case's short columns, so the rows are made to fit the long one
        // here, and the next line adds the column itself before any of its cells is set.
        DataTable table = tableOf(c.columns, std::max<std::int64_t>(5, c.long_.rows));
        table.setColumnCount(std::max<std::int64_t>(columns, 1));
        if (c.long_.rows > 0) {
            const std::int64_t column = columns - 1;
            table.setCell(column, 0, QStringLiteral("long"));
            for (std::int64_t r = 1; r < c.long_.rows; ++r)
                table.setCell(column, r, QString::number(r));
            // This must come after the loop, which would otherwise write the row number over the
            // odd cell.
            table.setCell(column, c.long_.farRow < 0 ? cellsPerPiece(table) : c.long_.farRow,
                          c.long_.farCell);
        }
        const ProjectContent content = contentOf(table, c.log);
        const ProjectLines lines = buildProjectLines(table, content);
        const ProjectLines written = writeProject(table, content, folder.path("p.ksp"));
        const QByteArray bytes = folder.read("p.ksp");
        // The lines built in memory are the yardstick, so the pieces must join without a lost or
        // doubled line end, and the encoding must suit the whole text. A cell at row 25000 can
        // decide on the mark, which stands at the very start of the file.
        EXPECT_EQ(bytes, encodeLines(lines.lines));
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.marked);
        // Hidden files are listed too, so a helper file left beside the project fails the test.
        // From the second case on, the save also replaces an existing project.
        EXPECT_EQ(QDir(folder.path("")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"p.ksp"});
        // The save in pieces returns its two flags but not the lines, so a caller must not look
        // for the text there.
        EXPECT_TRUE(written.lines.isEmpty());
        EXPECT_EQ(written.cellsMoved, lines.cellsMoved);
        EXPECT_EQ(written.recordsDropped, lines.recordsDropped);
    }
}

TEST_F(ProjectFileTest, ABadHeaderStopsTheReadingAndLeavesTheTableEmptied)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        const char* message;
    };
    const Case cases[] = {
        {"an empty file",
         {},
         "Cannot read project \"p.ksp\". The file is empty; a project begins with its column "
         "and row counts."},
        {"only the column count",
         {"2"},
         "Cannot read project \"p.ksp\". The file ends after line 1, before the row count."},
        {"a column count that is no integer",
         {"two", "4"},
         "Cannot read project \"p.ksp\". Line 1, the column count, 'two' is not a valid integer "
         "value"},
        {"a row count with a fraction",
         {"2", "4.5"},
         "Cannot read project \"p.ksp\". Line 2, the row count, '4.5' is not a valid integer "
         "value"},
        // A long line is quoted in part, binary bytes as what they are not.
        {"a long line",
         {QString(20000, u'x'), "4"},
         "Cannot read project \"p.ksp\". Line 1, the column count, '"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026' is not a valid integer value"},
        {"binary bytes",
         {QStringLiteral("\x01\x02PK"), "4"},
         "Cannot read project \"p.ksp\". Line 1, the column count, '\uFFFD\uFFFDPK' is not a "
         "valid integer value"},
        {"lines that end before the cells",
         {"2", "4", "-1"},
         "Cannot read project \"p.ksp\". The file ends after line 3 of the 33 lines that come "
         "before the cells; the project was cut short."},
        {"a negative column count",
         {"-2", "4"},
         "Cannot read project \"p.ksp\". Line 1, the column count, -2 is negative"},
        {"more rows than a table holds",
         {"1", "100000001"},
         "Cannot read project \"p.ksp\". Line 2, the row count, 100000001 is more than a table "
         "holds (100000000)"},
    };
    // From the lines and from the file, which is read in pieces.
    const QString path = folder.path(QStringLiteral("p.ksp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveLines(path, c.lines);
        // Both ways of reading must refuse the header with the same message and leave the table in
        // the same state. `path` is passed to the reader of lines as well, as the message names
        // the file.
        for (const bool fromFile : {false, true}) {
            DataTable table(2, 2);
            table.setCell(1, 1, QStringLiteral("old"));
            try {
                QStringList head;
                if (fromFile)
                    readProjectFile(table, path, head);
                else
                    readProjectTable(table, c.lines, path);
                // This does not leave the test, so the state of the table is still checked and the
                // remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const Error& error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.message).replace("p.ksp", path));
            }
            // The old cell must be gone although the reading failed: what remains is one column
            // with one empty cell, not the 2 by 2 table from before.
            EXPECT_EQ(cellsOf(table), QList<QStringList>({{""}}));
        }
    }
}

TEST_F(ProjectFileTest, ProjectIntegerReportsTheLineItCouldNotRead)
{
    const QStringList lines{"2", " -1 ", "7a"};
    EXPECT_EQ(projectInteger(lines, 2), -1);
    EXPECT_THROW(projectInteger(lines, 3), ConvertError);
    try {
        projectInteger(lines, 4);
        ADD_FAILURE() << "no error";
    } catch (const IndexError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("List index out of bounds (3)"));
    }
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/Workbook.h"
#include "table/WorkbookDates.h"
#include "table/XlsReader.h"
#include "table/XlsxReader.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Readable failure output.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvant {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// KORVANT_TEST_DATA_DIR has to be a string literal, because it is joined to "/" at compile time.
// The name is decoded as UTF-8.
QString fixture(const char* name)
{
    return QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromUtf8(name);
}

// Every row of the table as "a|b|c", for whole-table comparisons.
std::vector<QString> rowsOf(const DataTable& table)
{
    // A row of n columns gives n - 1 bars whatever its cells hold, so "||" is an empty row of
    // three columns. Comparing the whole vector therefore checks the table's row and column counts
    // as well as its texts.
    std::vector<QString> rows;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (std::int64_t c = 0; c < table.columnCount(); ++c)
            cells << table.cell(c, r);
        rows.push_back(cells.join(u'|'));
    }
    return rows;
}

// The decimal separator is state outside the fixture, so it is set before each test and put back
// afterwards. With the comma in force the expected texts can spell numbers as "1,5" on a machine
// of any locale. The plain TEST cases below do without this and compare only texts that have no
// decimal mark.
class WorkbookImport : public ::testing::Test
{
protected:
    void SetUp() override { setDecimalSeparator(u','); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    DataTable table;
};

TEST_F(WorkbookImport, UsedRangeA1ToC10GivesThreeColumnsAndTwelveRowsWithHolesInPlace)
{
    // The counts describe the used range, while the table is two rows longer: 10 rows are read,
    // the table has 12, and the last two expected rows are blank. The other whole-table
    // comparisons below end in the same two blank rows.
    const LoadedCounts counts = ImportWorkbook(table, fixture("range_a1_c10.xlsx"));
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 10);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.rowCount(), 12);
    // A missing cell must leave an empty text in its own column. In "|4,5|" the value stays in the
    // second column instead of moving to the first.
    const std::vector<QString> expected{"t|x|y", "1|1,5|", "2|1,5|",  "3|3|1E-7",   "|4,5|", "5|6|",
                                        "6||",   "7|9|",   "8|10,5|", "9|12|-2,25", "||",    "||"};
    EXPECT_EQ(rowsOf(table), expected);
}

TEST_F(WorkbookImport, DataFromB2OnStillStartsAtA1)
{
    // The range is counted from A1 and not from the first filled cell. The last used cell is C4,
    // which gives 3 columns and 4 rows, with column A and row 1 kept as blanks.
    const LoadedCounts counts = ImportWorkbook(table, fixture("from_b2.xlsx"));
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 4);
    const std::vector<QString> expected{"||", "|speed|load", "|10|20", "||30", "||", "||"};
    EXPECT_EQ(rowsOf(table), expected);
}

TEST_F(WorkbookImport, BooleansErrorsDatesAndFormattedNumbersAsText)
{
    const LoadedCounts counts = ImportWorkbook(table, fixture("value_kinds.xlsx"));
    // D12 holds only a format, yet it is the last used cell.
    EXPECT_EQ(counts.columns, 4);
    EXPECT_EQ(counts.rows, 12);
    EXPECT_EQ(table.rowCount(), 14);
    // The expected dates are formed with the system locale, so the test holds on machines with
    // different date formats.
    const QDate day(2024, 3, 15);
    EXPECT_EQ(table.cell(0, 0), QStringLiteral("Температура"));
    EXPECT_EQ(table.cell(1, 0), QStringLiteral("Температура"));
    EXPECT_EQ(table.cell(0, 1), "True");
    EXPECT_EQ(table.cell(0, 2), "False");
    EXPECT_EQ(table.cell(0, 3), "#N/A");
    EXPECT_EQ(table.cell(0, 4), QLocale::system().toString(day, QLocale::ShortFormat));
    EXPECT_THAT(table.cell(0, 5).toStdString(),
                StartsWith(QLocale::system().toString(day, QLocale::ShortFormat).toStdString()));
    // Only minutes and seconds are compared. The hour may be written on a 12-hour or a 24-hour
    // clock, depending on the locale.
    EXPECT_THAT(table.cell(0, 5).toStdString(), HasSubstr(":45:30"));
    EXPECT_EQ(table.cell(0, 6), table.cell(0, 4)); // custom format dd.mm.yyyy
    EXPECT_EQ(table.cell(0, 7), "2,5");            // 0.00 is no date
    EXPECT_EQ(table.cell(0, 8), "0,25");           // quoted text is no date field
    // cell() takes the column first and counts from 0, so D12 is cell(3, 11). It widens the range
    // but has no text.
    EXPECT_EQ(table.cell(3, 11), "");
}

TEST_F(WorkbookImport, SharedInlineAndRichStrings)
{
    const LoadedCounts counts = ImportWorkbook(table, fixture("strings.xlsx"));
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 3);
    // Text in several runs must come out as one string, and a line break inside a cell is held as
    // a single carriage return. The first row has no third cell, so the width of 3 comes from the
    // second row.
    const std::vector<QString> expected{"inline|inline runs|", "Rich text|漢字|line\rbreak & more",
                                        "formula text|3|", "||", "||"};
    EXPECT_EQ(rowsOf(table), expected);
}

// An inline string beside a value element was once joined to it ("1.01."),
// digits past the largest double refused the workbook, and NaN came out as
// "NAN".
TEST_F(WorkbookImport, EdgeValuesReadAsSpreadsheetsShowThem)
{
    ImportWorkbook(table, fixture("edge_values.xlsx"));
    // 1,7976931348623157E308 is the largest finite double; digits beyond it are held at that value
    // with their sign kept. "1.0" shows its point although the separator is a comma, which marks
    // it as text passed through and not as a number written out.
    const std::vector<QString> expected{"1.0|1,7976931348623157E308|#NUM!",
                                        "text|-1,7976931348623157E308|0", "||", "||"};
    EXPECT_EQ(rowsOf(table), expected);
}

TEST_F(WorkbookImport, DamagedRootRelationshipsLeaveTheWorkbookAtItsUsualPlace)
{
    ImportWorkbook(table, fixture("damaged_root_rels.xlsx"));
    // In a sound package the root relationships name the workbook part. Reaching this cell shows
    // that the part was found without them.
    EXPECT_EQ(table.cell(0, 0), u"1");
}

// huge_dimension.xlsx: a dimension element claiming more than a sheet holds
// once refused the file; the range comes from the cells, so it is not judged.
TEST_F(WorkbookImport, OneCellAndEmptySheetsGiveOneColumnOfThreeRows)
{
    // One table serves all three files, so each import must also clear away the one before it.
    // Even an empty sheet counts as one column and one row, and the two blank rows make that
    // three.
    for (const char* name : {"one_cell.xlsx", "empty.xlsx", "huge_dimension.xlsx"}) {
        SCOPED_TRACE(name);
        const LoadedCounts counts = ImportWorkbook(table, fixture(name));
        EXPECT_EQ(counts.columns, 1);
        EXPECT_EQ(counts.rows, 1);
        EXPECT_EQ(table.columnCount(), 1);
        EXPECT_EQ(table.rowCount(), 3);
    }
    // The loop left the table holding the last file of its list, so the first is imported again
    // before its text is checked.
    ImportWorkbook(table, fixture("one_cell.xlsx"));
    EXPECT_EQ(table.cell(0, 0), "only");
}

TEST_F(WorkbookImport, FirstSheetInWorkbookOrderNotArchiveOrder)
{
    ImportWorkbook(table, fixture("sheet_order.xlsx"));
    EXPECT_EQ(table.cell(0, 0), "right sheet");
    EXPECT_EQ(table.cell(0, 1), "7");
}

TEST_F(WorkbookImport, CommentsCdataAndPrefixedElements)
{
    ImportWorkbook(table, fixture("cdata.xlsx"));
    EXPECT_EQ(table.cell(0, 0), "1");
    // Inside CDATA the characters "</row>" are plain text. A search for row ends that took them
    // for a tag would cut the cell in two.
    EXPECT_EQ(table.cell(0, 1), "a</row>b");
    const LoadedCounts counts = ImportWorkbook(table, fixture("prefixed.xlsx"));
    EXPECT_EQ(counts.columns, 2);
    EXPECT_EQ(counts.rows, 2);
    // The same elements written with a namespace prefix must be recognised, or the sheet would
    // seem to be empty.
    const std::vector<QString> expected{"1,25|p", "|2", "|", "|"};
    EXPECT_EQ(rowsOf(table), expected);
}

// The sheet is parsed in segments of whole rows; cut after every row, each
// file must read as in one segment, errors and all.
TEST_F(WorkbookImport, SegmentsOfOneRowReadLikeOneSegment)
{
    for (const char* name :
         {"range_a1_c10.xlsx", "from_b2.xlsx", "value_kinds.xlsx", "strings.xlsx", "empty.xlsx",
          "cdata.xlsx", "prefixed.xlsx", "malformed_xml.xlsx", "bad_cell_ref.xlsx",
          "rows_without_references.xlsx", "rows_out_of_order.xlsx", "rows_past_the_limit.xlsx",
          "cells_past_the_limit.xlsx", "noncharacter.xlsx"}) {
        SCOPED_TRACE(name);
        DataTable whole;
        DataTable cut;
        // Both messages stay empty when no error is thrown, so the comparison below also fails if
        // just one of the two readings is refused.
        QString wholeError;
        QString cutError;
        try {
            readXlsx(whole, fixture(name));
        } catch (const FormatError& error) {
            wholeError = error.message();
        }
        try {
            // The first limit is the number of bytes the workbook may unpack to, the second the
            // size of a piece. No row is shorter than 1, so each row closes its piece.
            readXlsx(cut, fixture(name), XlsxLimits{std::int64_t(1) << 30, 1});
        } catch (const FormatError& error) {
            cutError = error.message();
        }
        // The rows are compared after an error too: the cells written before the fault must be the
        // same ones, however the sheet was cut.
        EXPECT_EQ(rowsOf(cut), rowsOf(whole));
        EXPECT_EQ(cutError, wholeError);
    }
}

// U+FFFE is well-formed UTF-8, so a check of the bytes alone would let the
// quick scan take a cell that the XML reader refuses.
TEST_F(WorkbookImport, ANoncharacterInACellIsMalformedXmlHoweverTheSheetIsCut)
{
    for (const qsizetype piece : {1, 1 << 20}) {
        SCOPED_TRACE(piece);
        DataTable read;
        try {
            readXlsx(read, fixture("noncharacter.xlsx"), XlsxLimits{std::int64_t(1) << 30, piece});
            // ADD_FAILURE lets the loop go on to the other piece size, where FAIL would leave the
            // test at once.
            ADD_FAILURE() << "read without an error";
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.message().contains("Malformed XML")) << error.message().toStdString();
        }
    }
}

// Pieces of rows are read apart: a cell without a reference takes its place
// from the elements before it, which may lie in another piece, and a later
// row may write over an earlier one.
TEST_F(WorkbookImport, CellsTakeTheirPlaceFromTheElementsBeforeThem)
{
    // The expected rows are written out by hand. The comparison of cut and whole readings above
    // would miss a mistake that both share; this one catches it.
    struct Case
    {
        const char* file;
        std::vector<QString> rows;
    };
    for (const Case& c : {
             Case{"rows_without_references.xlsx",
                  {"1|2||", "3|||", "|||", "|||", "5||6|7", "8|9||", "|||", "|ten||11", "12|||",
                   "|||", "|||"}},
             Case{"rows_out_of_order.xlsx", {"0,5|1|", "||2", "33||c3", "||", "||"}},
         }) {
        // The size of 40 lies between a cut after every row and very large pieces, so that the
        // borders can fall in other places.
        for (const qsizetype piece : {1, 40, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << c.file << " in pieces of " << piece);
            DataTable read;
            readXlsx(read, fixture(c.file), XlsxLimits{std::int64_t(1) << 30, piece});
            EXPECT_EQ(rowsOf(read), c.rows);
        }
    }
}

TEST_F(WorkbookImport, ReplacesWhatTheTableHeld)
{
    table.setCell(5, 50, "old");
    ImportWorkbook(table, fixture("one_cell.xlsx"));
    // The cell now lies outside the table of one column and three rows. Reading there gives an
    // empty text and not an error.
    EXPECT_EQ(table.cell(5, 50), "");
    EXPECT_EQ(table.columnCount(), 1);
}

TEST_F(WorkbookImport, XlsFromAnotherWriterThroughItsFirstSheet)
{
    const LoadedCounts counts = ImportWorkbook(table, fixture("kinds.xls"));
    EXPECT_EQ(counts.columns, 3);
    EXPECT_EQ(counts.rows, 7);
    EXPECT_EQ(table.rowCount(), 9);
    // The expected text comes from the program's own date helpers, so what is tested here is the
    // date read from the file. The form of the text is compared with the system locale in the
    // .xlsx test above.
    const QString date = dateText(QDate(2024, 3, 15));
    const std::vector<QString> expected{"t|Температура|",
                                        "1|1,5|",
                                        "2||",
                                        "3|-2,25|",
                                        "4||",
                                        "||" + date,
                                        "||" + dateTimeText(QDate(2024, 3, 15), QTime(13, 45, 30)),
                                        "||",
                                        "||"};
    EXPECT_EQ(rowsOf(table), expected);
}

TEST_F(WorkbookImport, XlsFormulaResultsBooleansAndErrors)
{
    const LoadedCounts counts = ImportWorkbook(table, fixture("formulas.xls"));
    EXPECT_EQ(counts.columns, 2);
    EXPECT_EQ(counts.rows, 7);
    // Each formula must give its result in the text form of its kind: number, error, string,
    // boolean or date.
    const std::vector<QString> expected{
        "6|1,5",  "#DIV/0!|", "ab|", "True|", dateText(QDate(2024, 3, 15)) + "|",
        "False|", "#N/A|",    "|",   "|"};
    EXPECT_EQ(rowsOf(table), expected);
}

// Cut and scrambled copies give cells or the workbook error, never a crash
// or a hang, and never an error of another kind.
TEST(XlsReader, SurvivesDamagedFiles)
{
    QFile file(fixture("formulas.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    DataTable table;
    // The undamaged bytes must read in full first. Otherwise a reader that refused everything
    // would pass all the rounds below.
    EXPECT_EQ(readXlsBytes(table, good, "formulas.xls").rows, 7);
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced. The
    // arithmetic is unsigned and wraps at 32 bits by definition.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        // The remainder is at most the size less one, so at least one byte is always cut off. It
        // may also be 0, and the check for an empty array below then prevents a division by zero.
        QByteArray damaged = good.left(qsizetype(seed % good.size()));
        seed = seed * 1103515245 + 12345;
        for (int flips = 0; flips < 4 && !damaged.isEmpty(); ++flips) {
            // The seed gives both the place and the new byte, which is its bits 16 to 23. After
            // its first step the seed is 3554416254, so the first byte written is 0xDC.
            damaged[seed % damaged.size()] = char(seed >> 16);
            seed = seed * 1103515245 + 12345;
        }
        // A normal return is as good as a FormatError here; an exception of another type escapes
        // and fails the test. The table is shared by the rounds, so each read starts from whatever
        // the last one left.
        try {
            readXlsBytes(table, damaged, "damaged.xls");
        } catch (const FormatError&) {
        }
    }
}

TEST_F(WorkbookImport, ContentNotNameChoosesTheFormat)
{
    const QString copy = QDir::temp().filePath("korvant_workbook_named_wrong.xlsx");
    // QFile::copy does not overwrite, so a copy left by an interrupted run would make the next
    // line fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(fixture("kinds.xls"), copy));
    ImportWorkbook(table, copy);
    EXPECT_EQ(table.cell(1, 0), QStringLiteral("Температура"));
    QFile::remove(copy);
}

struct BadInput
{
    const char* file;
    // A part of the expected message. It ties each file to its own fault, so a file refused for
    // some other cause fails the test.
    const char* reason;
};

class WorkbookBadInput : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(WorkbookBadInput, FormatErrorNamesTheFileAndTheReason)
{
    const QString path = fixture(GetParam().file);
    DataTable table;
    try {
        ImportWorkbook(table, path);
        FAIL() << "no error";
    } catch (const FormatError& error) {
        const std::string message = error.message().toStdString();
        // The message shows the path with the platform's separators, which on Windows differ from
        // those fixture() builds.
        EXPECT_THAT(message, HasSubstr(QDir::toNativeSeparators(path).toStdString()));
        EXPECT_THAT(message, HasSubstr(GetParam().reason));
    }
}

// Several files go just one step past a limit. Column XFE is 24 * 676 + 6 * 26 + 5 = 16385, where
// a sheet ends at 16384, and row 1048577 follows the last row, 1048576.
INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookBadInput,
    ::testing::Values(BadInput{"damaged.xlsx", "zip container is damaged"},
                      BadInput{"malformed_xml.xlsx", "Malformed XML in the part"},
                      BadInput{"missing_sheet.xlsx", "\"xl/worksheets/data.xml\" is missing"},
                      BadInput{"huge_cell.xlsx", "\"XFE1\" lies beyond"},
                      BadInput{"bad_cell_ref.xlsx", "\"1B\" is malformed"},
                      BadInput{"rows_past_the_limit.xlsx", "The row 1048577 lies beyond"},
                      BadInput{"cells_past_the_limit.xlsx", "The row 2 has more than 16384 cells"},
                      BadInput{"doctype.xlsx", "Document type declarations are not allowed"},
                      BadInput{"escaping_target.xlsx", "\"../../outside.xml\" lies outside"},
                      BadInput{"not_a_workbook.xlsx", "no .xlsx, .xlsb, .ods or .xls workbook"},
                      BadInput{"lying_size.xlsx", "is larger than it claims"},
                      BadInput{"damaged.xls", "The compound file is damaged."},
                      // Each took the XML reader seconds to minutes, or gigabytes, before.
                      BadInput{"crafted_attributes.xlsx", "more than 1024 attributes"},
                      BadInput{"crafted_nesting_in_cell.xlsx", "more than 256 deep"},
                      BadInput{"crafted_nesting_before_rows.xlsx", "more than 256 deep"},
                      BadInput{"crafted_attributes.ods", "more than 1024 attributes"},
                      BadInput{"crafted_nesting.ods", "more than 256 deep"}));

TEST(WorkbookImportErrors, TableKeepsTheCellsReadBeforeTheError)
{
    for (const char* name : {"bad_cell_ref.xlsx", "malformed_xml.xlsx"}) {
        SCOPED_TRACE(name);
        DataTable table;
        EXPECT_THROW(ImportWorkbook(table, fixture(name)), FormatError);
        // An error does not roll the table back. A caller that catches it finds the rows read so
        // far and must not take them for a complete sheet.
        EXPECT_EQ(table.cell(0, 0), "1");
    }
}

// The fault: a part inflated at once but checked against nothing would give
// damaged data as cells. It is read as a stream instead, which writes the
// rows it inflated and then refuses the part.
TEST(WorkbookImportErrors, WrongChecksumRefusesThePartAfterItsRows)
{
    DataTable table;
    try {
        ImportWorkbook(table, fixture("bad_checksum.xlsx"));
        FAIL() << "no error";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.message().toStdString(),
                    HasSubstr("The part \"xl/worksheets/data.xml\" is damaged"));
    }
    EXPECT_EQ(table.cell(0, 0), "1");
    // Row index 199 is the 200th row. A zip checksum covers the whole part and can be judged only
    // after all of it is inflated, by which time these rows are already written.
    EXPECT_EQ(table.cell(0, 199), "200");
}

TEST(WorkbookImportErrors, MissingFileIsAFileError)
{
    DataTable table;
    // A file that cannot be opened is reported by a different type than one whose content cannot
    // be read, so callers can tell the two apart.
    EXPECT_THROW(ImportWorkbook(table, fixture("no_such_file.xlsx")), FileError);
}

TEST(WorkbookImportErrors, InflatingBeyondTheBudgetIsRefused)
{
    DataTable table;
    try {
        // The first test reads this same file without trouble, so the refusal can come only from
        // the budget of 200 bytes. The message must name the limit that was passed in.
        readXlsx(table, fixture("range_a1_c10.xlsx"), XlsxLimits{200, 1 << 20});
        FAIL() << "no error";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.message().toStdString(),
                    HasSubstr("more than the 200 bytes a workbook may hold unpacked"));
    }
}

} // namespace
} // namespace korvant

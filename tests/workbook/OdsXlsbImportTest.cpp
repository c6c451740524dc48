// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDocument spreadsheets and binary workbooks made by make_fixtures.py,
// for what the real files in data/real do not show.
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QDir>
#include <QLocale>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

namespace korvant {
namespace {

using ::testing::HasSubstr;

QString fixture(const char* name)
{
    return QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromUtf8(name);
}

struct Cell
{
    std::int64_t column, row;
    const char* text;
};

// Dates in the C locale's short form; a comma as the decimal mark shows
// numbers written as numbers rather than as the file spells them.
class SpreadsheetImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("C")) << "run under LC_ALL=C.UTF-8";
        setDecimalSeparator(u',');
    }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    static void expectCells(const DataTable& table, std::initializer_list<Cell> cells)
    {
        for (const Cell& cell : cells)
            EXPECT_EQ(table.cell(cell.column, cell.row).toStdString(), cell.text)
                << "column " << cell.column << " row " << cell.row;
    }
};

// A date and time with no zone was read as the machine's local time: on a machine in
// Central Europe, 02:30 on the day the clocks skip that hour lost its time of day.
TEST_F(SpreadsheetImport, DatesReadAsWrittenWhateverTheMachinesTimeZone)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    for (const char* name : {"ods_clock_change.ods", "xlsx_clock_change.xlsx"}) {
        SCOPED_TRACE(name);
        DataTable table;
        ImportWorkbook(table, fixture(name));
        expectCells(table, {{0, 0, "28 Mar 2021 02:30:00"}, {1, 0, "28 Mar 2021"}});
    }
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

// The fault this catches: repeats written out cell by cell (a million empty
// rows, runs far past the limits at the end of the table) or a repeated
// value written once, or rows counted wrongly after a long repeat.
TEST_F(SpreadsheetImport, OdsRepeatsValuesAndPassesOverRepeatedEmptyCells)
{
    DataTable table;
    const LoadedCounts counts = ImportWorkbook(table, fixture("ods_repeats.ods"));
    EXPECT_EQ(counts.columns, 4);
    EXPECT_EQ(counts.rows, 1000003);
    EXPECT_EQ(table.rowCount(), 1000005);
    expectCells(table, {{0, 0, "a"},
                        {1, 0, ""},
                        {1, 1000000, ""},
                        {0, 1000001, ""},
                        {1, 1000001, "7"},
                        {3, 1000001, "7"},
                        {1, 1000002, "7"},
                        {3, 1000002, "7"}});
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        EXPECT_LE(table.storedRows(c), 1000003) << c;
}

// The faults this catches: elements told by their prefix rather than their
// namespace, annotation text taken for the cell's, blanks of text:s, tabs
// and line breaks lost, paragraphs run together, times past a day, dates
// whose fraction of a second rounds into the next day, a second table read.
TEST_F(SpreadsheetImport, OdsReadsElementsByNamespaceAndTextsAsShown)
{
    for (const char* name : {"ods_prefixes.ods", "ods_named_xlsx.xlsx"}) {
        SCOPED_TRACE(name);
        DataTable table;
        const LoadedCounts counts = ImportWorkbook(table, fixture(name));
        EXPECT_EQ(counts.columns, 4); // the formatted empty cell counts
        EXPECT_EQ(counts.rows, 2);
        expectCells(table, {{0, 0, "0,125"},
                            {1, 0, "one  two three four five"},
                            {0, 1, "36:00:00"},
                            {1, 1, "1 Mar 2024"},
                            {2, 1, "False"},
                            {3, 1, ""}});
    }
}

// The faults this catches: the forms of RK numbers, dates told by custom
// and built-in formats, shared, inline and rich strings, booleans, errors
// and the cached results of formulas, a blank cell left out of the range.
TEST_F(SpreadsheetImport, XlsbReadsEveryKindOfCell)
{
    DataTable table;
    const LoadedCounts counts = ImportWorkbook(table, fixture("xlsb_kinds.xlsb"));
    EXPECT_EQ(counts.columns, 8);
    EXPECT_EQ(counts.rows, 5);
    expectCells(table, {{0, 0, "42"},
                        {1, 0, "-12,34"},
                        {2, 0, "1,5"},
                        {3, 0, "0,015"},
                        {4, 0, "0,3"},
                        {0, 1, "29 Feb 2024 12:00:00"},
                        {1, 1, "29 Feb 2024"},
                        {2, 1, "second"},
                        {3, 1, "inline"},
                        {4, 1, "rich"},
                        {0, 2, "True"},
                        {1, 2, "False"},
                        {2, 2, "#DIV/0!"},
                        {3, 2, "#N/A"},
                        {4, 2, "cached"},
                        {5, 2, "2,25"}});

    DataTable dates;
    ImportWorkbook(dates, fixture("xlsb_1904.xlsb"));
    expectCells(dates, {{0, 0, "1 Jan 1904"}, {1, 0, "2 Jan 1904"}});
}

struct Refused
{
    const char* file;
    const char* reason;
};

TEST_F(SpreadsheetImport, RefusedWithTheFileAndWhatIsWrong)
{
    for (const Refused& e : {
             // 16 billion copies of a 500-character text from a kilobyte.
             Refused{"ods_repeated_text.ods", "crafted to harm"},
             Refused{"ods_rows_past_the_limit.ods", "The row 1048577 lies beyond 1048576 rows"},
             Refused{"ods_text_document.odt", "an OpenDocument file without a spreadsheet"},
             Refused{"xlsb_cut_record.xlsb",
                     "\"xl/worksheets/sheet1.bin\" is damaged: a record is cut short"},
             Refused{"xlsb_missing_string.xlsb", "shared string that does not exist"},
             Refused{"xlsb_cell_past_the_limit.xlsb", "lies beyond 16384 columns"},
             Refused{"xlsb_row_past_the_limit.xlsb", "The row 1048577 lies beyond 1048576 rows"},
         }) {
        SCOPED_TRACE(e.file);
        const QString path = fixture(e.file);
        DataTable table;
        try {
            ImportWorkbook(table, path);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.message().toStdString(),
                        HasSubstr(QDir::toNativeSeparators(path).toStdString()));
            EXPECT_THAT(error.message().toStdString(), HasSubstr(e.reason));
        }
    }
}

} // namespace
} // namespace korvant

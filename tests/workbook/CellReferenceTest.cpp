// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellReference.h"
#include "table/WorkbookDates.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace korvant {
namespace {

// Letters count in base 26 with A as 1, less one at the end: AA is 26 + 1 - 1 = 26, and XFD is 24
// * 676 + 6 * 26 + 4 - 1 = 16383. XFE, one past the last column of an .xlsx sheet, still parses,
// so a caller must check the limit itself.
TEST(CellReference, ColumnsAndRowsFromZero)
{
    struct Case
    {
        const char16_t* text;
        std::int64_t column;
        std::int64_t row;
    };
    for (const Case& c :
         {Case{u"A1", 0, 0}, Case{u"B12", 1, 11}, Case{u"Z1", 25, 0}, Case{u"AA3", 26, 2},
          Case{u"XFD1048576", 16383, 1048575}, Case{u"XFE1", 16384, 0}}) {
        const auto position = parseCellReference(QStringView(c.text));
        // Stops the test here, as the lines below read through the result.
        ASSERT_TRUE(position) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(position->column, c.column);
        EXPECT_EQ(position->row, c.row);
    }
}

TEST(CellReference, MalformedReferences)
{
    // Rows start at 1 without leading zeros; four letters or nine digits are too many, and a range
    // is no single cell.
    for (const char16_t* text :
         {u"", u"A", u"1", u"A0", u"A01", u"1A", u"AAAA1", u"A-1", u"A1:B2", u"A123456789", u"Ä1"})
        EXPECT_FALSE(parseCellReference(QStringView(text)))
            << QString::fromUtf16(text).toStdString();
}

TEST(WorkbookDates, FormatCodesThatShowDates)
{
    for (const char16_t* code : {u"dd.mm.yyyy", u"yyyy-mm-dd h:mm:ss", u"[$-409]mmmm d, yyyy",
                                 u"[h]:mm", u"mm:ss", u"d-mmm"})
        EXPECT_TRUE(isDateFormatCode(QStringView(code))) << QString::fromUtf16(code).toStdString();
    // A date letter does not count in quotes, after a backslash or in a colour such as [Red],
    // though [h] above does.
    for (const char16_t* code : {u"General", u"0.00", u"0.00\" m\"", u"#,##0 \\m", u"[Red]0.0",
                                 u"0.00E+00", u"@", u"0;[Red]-0;\"day\""})
        EXPECT_FALSE(isDateFormatCode(QStringView(code))) << QString::fromUtf16(code).toStdString();
}

// The 1900 system counts a 29 February 1900 that never was, as serial 60, so 59 and 61 are
// neighbouring days. The 1904 system runs 1,462 days behind: 45366 and 43904 are the same date. A
// value below 1 gives a time alone.
TEST(WorkbookDates, SerialDaysInBothDateSystems)
{
    EXPECT_EQ(serialDateText(45366, false), dateText(QDate(2024, 3, 15)));
    EXPECT_EQ(serialDateText(1, false), dateText(QDate(1900, 1, 1)));
    EXPECT_EQ(serialDateText(59, false), dateText(QDate(1900, 2, 28)));
    EXPECT_EQ(serialDateText(61, false), dateText(QDate(1900, 3, 1)));
    EXPECT_EQ(serialDateText(43904, true), dateText(QDate(2024, 3, 15)));
    EXPECT_EQ(serialDateText(45366.5, false), dateTimeText(QDate(2024, 3, 15), QTime(12, 0)));
    EXPECT_EQ(serialDateText(0.75, false), timeText(QTime(18, 0)));
    EXPECT_FALSE(serialDateText(-1, false));
    // Three million days lie past the year 9999, so there is no text.
    EXPECT_FALSE(serialDateText(3e6, false));
}

} // namespace
} // namespace korvant

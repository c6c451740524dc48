// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvant {
namespace {

// Each case in its own row of column A.
DataTable columnOf(const QStringList& texts)
{
    // The table starts out empty and grows as cells are set.
    DataTable table;
    for (qsizetype r = 0; r < texts.size(); ++r)
        table.setCell(0, r, texts[r]);
    return table;
}

class XlsxWriter : public test::ExportFixture
{
};

TEST_F(XlsxWriter, TextsSurviveBothReaders)
{
    struct Case
    {
        QString text;
        bool byOpenpyxl; // openpyxl does not decode _xHHHH_ in inline strings
    };
    // Each text holds something XML or the format would change if written plainly. A parser turns
    // a raw "\r\n" into "\n", "_x0041_" would be decoded to "A", and control characters, U+FFFE
    // and unpaired surrogates may not stand in XML at all. "lone" keeps the two surrogates apart,
    // since side by side they would form one valid character.
    const QList<Case> cases = {
        {QStringLiteral("a&b<c>d\"e'f]]>"), true},
        {QStringLiteral("  blanks around  "), true},
        {QStringLiteral("line\nnext\r\nlast\rtab\there"), true},
        {QStringLiteral("Имя 𝄞 ≠"), true},
        {QStringLiteral("1.000,5"), true}, // both decimal marks: no number
        {QStringLiteral("12abc"), true},
        {QStringLiteral("INF"), true},
        {QStringLiteral("_x0041_ stays as typed_"), false},
        {QStringLiteral("bell\u0007 nul") + QChar(u'\0') + QStringLiteral(" esc\u001B vt\u000B"),
         false},
        {QStringLiteral("\uFFFE\uFFFF") + QChar(0xD800) + QStringLiteral("lone") + QChar(0xDC00),
         false},
    };
    QStringList texts;
    for (const Case& c : cases)
        texts << c.text;
    ASSERT_NO_THROW(ExportWorkbook(columnOf(texts), path("texts.xlsx")));

    DataTable back;
    // The program's own reader must return every text exactly, including those the second reader
    // is excused from below.
    ImportWorkbook(back, path("texts.xlsx"));
    for (qsizetype r = 0; r < cases.size(); ++r)
        EXPECT_EQ(back.cell(0, r), cases[r].text) << r;

    // The expression is evaluated on the saved sheet, called ws, and its value comes back as JSON.
    // Null means that Python or the module is not there, which fails the test instead of skipping
    // it.
    const QJsonValue read = openpyxl(path("texts.xlsx"), "[c.value for c in ws['A']]");
    if (read.isNull())
        FAIL()
            << "python3 with openpyxl is not installed (python3-openpyxl is in the package list)";
    const QJsonArray values = read.toArray();
    ASSERT_EQ(values.size(), cases.size());
    for (qsizetype r = 0; r < cases.size(); ++r) {
        if (cases[r].byOpenpyxl) {
            EXPECT_EQ(values[r].toString(), cases[r].text) << r;
        }
    }
}

TEST_F(XlsxWriter, TextsThatReadAsNumbersBecomeNumberCells)
{
    // "0,30000000000000004" needs all 17 digits: written with fewer it would come back as 0.3, a
    // different double. The blanks around " 7 " do not keep it from being a number.
    const QStringList texts = {"1e5", "0,30000000000000004", "-0,5", "1,5E-300", " 7 ", "-0"};
    const QJsonArray expected = {100000.0, 0.30000000000000004, -0.5, 1.5e-300, 7.0, 0.0};
    ASSERT_NO_THROW(ExportWorkbook(columnOf(texts), path("numbers.xlsx")));
    const QJsonValue read =
        openpyxl(path("numbers.xlsx"), "[[c.data_type, c.value] for c in ws['A']]");
    if (read.isNull())
        FAIL()
            << "python3 with openpyxl is not installed (python3-openpyxl is in the package list)";
    const QJsonArray values = read.toArray();
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(values[r].toArray()[0].toString(), "n") << r;
        EXPECT_EQ(values[r].toArray()[1].toDouble(), expected[r].toDouble()) << r;
    }
}

TEST_F(XlsxWriter, DimensionIsTheUsedRange)
{
    // The size is given as columns, then rows. Cells (1, 1) and (3, 4), counted from 0, are B2 and
    // D5, the corners of the expected range. A table with no filled cell still has to name one
    // cell, A1:A1.
    DataTable fromB2(6, 9); // the empty rows and columns around are not used
    fromB2.setCell(1, 1, "x");
    fromB2.setCell(3, 4, "5");
    DataTable single;
    single.setCell(2, 2, "y");
    struct Case
    {
        const char* name;
        DataTable table;
        const char* dimension;
    };
    for (const Case& c : {Case{"b2.xlsx", fromB2, "B2:D5"}, Case{"one.xlsx", single, "C3:C3"},
                          Case{"empty.xlsx", DataTable(3, 3), "A1:A1"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_THROW(ExportWorkbook(c.table, path(c.name)));
        const QJsonValue read = openpyxl(path(c.name), "ws.calculate_dimension()", true);
        if (read.isNull())
            FAIL() << "python3 with openpyxl is not installed (python3-openpyxl is in the package "
                      "list)";
        EXPECT_EQ(read.toString(), c.dimension);
    }
}

// A table may be longer than a worksheet: such a table is refused, no file left.
TEST_F(XlsxWriter, RowsBeyondAWorksheetAreRefused)
{
    DataTable table;
    // Rows count from 0, so the index SheetRows is the first one past the sheet: row 1048577 in
    // the message.
    table.setCell(0, DataTable::SheetRows, "x");
    const QString file = path("long.xlsx");
    try {
        ExportWorkbook(table, file);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains("uses 1048577 rows; an .xlsx worksheet holds 1048576"))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
}

// The package is closed into a new file in the temporary's place; the
// saved workbook still gets ordinary permissions, or keeps those it replaces.
TEST_F(XlsxWriter, SavedFileHasOrdinaryOrKeptPermissions)
{
    // Qt also reports flags for the current user, which would upset the comparisons. The mask
    // leaves those of owner, group and others.
    constexpr QFileDevice::Permissions Mask =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString file = path("perm.xlsx");
    ASSERT_NO_THROW(ExportWorkbook(columnOf({"x"}), file));
    EXPECT_EQ(QFile::permissions(file) & Mask, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Mode 640 differs from the 644 of a new file, so the second export shows whether the old
    // permissions were really carried over.
    const QFileDevice::Permissions kept =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, kept));
    ASSERT_NO_THROW(ExportWorkbook(columnOf({"y"}), file));
    EXPECT_EQ(QFile::permissions(file) & Mask, kept);
}

} // namespace
} // namespace korvant

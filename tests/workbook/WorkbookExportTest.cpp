// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <locale.h>
#include <memory>

namespace korvant {
namespace {

// Two columns by four rows with one empty cell, texts and numbers.
DataTable smallTable()
{
    DataTable table(2, 4);
    table.setCell(0, 0, "t");
    table.setCell(1, 0, QStringLiteral("Имя"));
    table.setCell(0, 1, "1,5");
    table.setCell(1, 1, "abc");
    table.setCell(0, 2, "-2");
    table.setCell(0, 3, "1E-7");
    table.setCell(1, 3, " 12 ");
    return table;
}

QByteArray head(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// The error text of an export, or nothing when it succeeded.
QString exportError(const DataTable& table, const QString& path)
{
    try {
        ExportWorkbook(table, path);
    } catch (const FileError& error) {
        return error.message();
    }
    return QString();
}

class WorkbookExport : public test::ExportFixture
{
protected:
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(WorkbookExport, BothFormatsReadBackThroughOurImporter)
{
    for (const char* name : {"out.xlsx", "out.xls"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(ExportWorkbook(smallTable(), path(name)));
        DataTable back;
        const LoadedCounts counts = ImportWorkbook(back, path(name));
        EXPECT_EQ(counts.columns, 2);
        EXPECT_EQ(counts.rows, 4);
        EXPECT_EQ(back.cell(0, 0), "t");
        EXPECT_EQ(back.cell(1, 0), QStringLiteral("Имя"));
        EXPECT_EQ(back.cell(0, 1), "1,5");
        EXPECT_EQ(back.cell(1, 1), "abc");
        EXPECT_EQ(back.cell(0, 2), "-2");
        EXPECT_EQ(back.cell(1, 2), "");
        EXPECT_EQ(back.cell(0, 3), "1E-7");
        EXPECT_EQ(back.cell(1, 3), "12"); // typed as a number, as a spreadsheet takes it
    }
}

TEST_F(WorkbookExport, ExtensionChoosesTheFormat)
{
    struct Case
    {
        const char* given;
        const char* written;
        const char* signature;
    };
    for (const Case& c :
         {Case{"a.xlsx", "a.xlsx", "PK\x03\x04"}, Case{"b.xls", "b.xls", "\xD0\xCF\x11\xE0"},
          Case{"c.XLS", "c.XLS", "\xD0\xCF\x11\xE0"}, Case{"d", "d.xlsx", "PK\x03\x04"},
          Case{"e.dat", "e.dat", "PK\x03\x04"}}) {
        SCOPED_TRACE(c.given);
        ASSERT_NO_THROW(ExportWorkbook(smallTable(), path(c.given)));
        EXPECT_EQ(head(path(c.written)), QByteArray(c.signature));
    }
}

// openpyxl, a reader that shares nothing with ours.
TEST_F(WorkbookExport, XlsxReadByAnIndependentReader)
{
    ASSERT_NO_THROW(ExportWorkbook(smallTable(), path("out.xlsx")));
    const QJsonValue result =
        openpyxl(path("out.xlsx"), "[wb.sheetnames, [[c.value for c in row] for row in "
                                   "ws.iter_rows(min_row=1, max_row=4, max_col=2)]]");
    if (result.isNull())
        FAIL()
            << "python3 with openpyxl is not installed (python3-openpyxl is in the package list)";
    const QJsonArray expected =
        QJsonDocument::fromJson(
            QStringLiteral(
                R"([["Код 503"], [["t", "Имя"], [1.5, "abc"], [-2, null], [1e-07, 12]]])")
                .toUtf8())
            .array();
    EXPECT_EQ(result.toArray(), expected);
}

// xlrd, a reader that shares nothing with ours: the sheet's name, its
// size and every cell with its type.
TEST_F(WorkbookExport, XlsReadByAnIndependentReader)
{
    ASSERT_NO_THROW(ExportWorkbook(smallTable(), path("out.xls")));
    const QJsonValue result =
        xlrd(path("out.xls"), "[wb.sheet_names(), ws.nrows, ws.ncols, [[[c.ctype, c.value] for c "
                              "in ws.row(r)] for r in range(ws.nrows)]]");
    // Types: 0 empty, 1 text, 2 number.
    const QJsonArray expected = QJsonDocument::fromJson(QStringLiteral(R"([["Код 503"], 4, 2,
            [[[1, "t"], [1, "Имя"]], [[2, 1.5], [1, "abc"]], [[2, -2], [0, ""]],
             [[2, 1e-07], [2, 12]]]])")
                                                            .toUtf8())
                                    .array();
    EXPECT_EQ(result.toArray(), expected);
}

// Many strings, a long one and a wide one spill the shared string table
// over CONTINUE records; many number cells need more allocation sectors
// than the compound file header lists.
TEST_F(WorkbookExport, LargeXlsStillReadsBack)
{
    DataTable table;
    const QString wide = QStringLiteral("Ж").repeated(4000);
    const QString narrow = QStringLiteral("n").repeated(8000);
    for (std::int64_t r = 0; r < 65536; ++r)
        for (std::int64_t c = 0; c < 7; ++c)
            table.setCell(c, r, floatToStr(double(r * 7 + c) / 8));
    for (std::int64_t r = 0; r < 4000; ++r)
        table.setCell(7, r, QStringLiteral("text %1").arg(r));
    table.setCell(8, 0, wide);
    table.setCell(8, 1, narrow);
    table.setCell(8, 2, wide.left(1000) + narrow.left(1000));
    ASSERT_NO_THROW(ExportWorkbook(table, path("large.xls")));

    DataTable back;
    const LoadedCounts counts = ImportWorkbook(back, path("large.xls"));
    EXPECT_EQ(counts.columns, 9);
    EXPECT_EQ(counts.rows, 65536);
    for (std::int64_t r : {0, 1, 4095, 65535})
        for (std::int64_t c = 0; c < 7; ++c)
            EXPECT_EQ(back.cell(c, r), table.cell(c, r));
    for (std::int64_t r : {0, 1234, 3999})
        EXPECT_EQ(back.cell(7, r), table.cell(7, r));
    EXPECT_EQ(back.cell(8, 0), wide);
    EXPECT_EQ(back.cell(8, 1), narrow);
    EXPECT_EQ(back.cell(8, 2), wide.left(1000) + narrow.left(1000));
}

// Texts spread over more than two CONTINUE records, whose width is restated
// in each: a reader that took the first width for the whole text garbled
// the rest.
TEST_F(WorkbookExport, XlsTextsOverManyContinueRecordsReadBackWhole)
{
    DataTable table;
    for (std::int64_t r = 0; r < 100; ++r)
        table.setCell(1, r, QStringLiteral("text %1").arg(r));
    table.setCell(2, 0, QString(9000, QChar(0x416)));
    table.setCell(2, 1, QString(9000, u'n'));
    table.setCell(2, 2, QString(7000, u'n') + QString(7000, QChar(0x416)));
    ASSERT_NO_THROW(ExportWorkbook(table, path("long.xls")));
    DataTable back;
    ImportWorkbook(back, path("long.xls"));
    for (std::int64_t r : {0, 1, 2})
        EXPECT_EQ(back.cell(2, r), table.cell(2, r)) << r;
    EXPECT_EQ(back.cell(1, 99), "text 99");
    const QJsonValue independent = xlrd(path("long.xls"), "[ws.cell_value(2, 2)]");
    EXPECT_EQ(independent.toArray().at(0).toString(), table.cell(2, 2));
}

TEST_F(WorkbookExport, MissingFolderIsTheCreateErrorAndLeavesNothing)
{
    for (const char* name : {"missing/out.xlsx", "missing/out.xls"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            exportError(smallTable(), path(name)),
            QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path(name)));
        EXPECT_FALSE(QDir(path("missing")).exists());
    }
}

// The writers returned false and their callers made up "The workbook could
// not be saved."; the error now says which cell does not fit.
TEST_F(WorkbookExport, TableThatDoesNotFitKeepsTheOldFileAndSaysWhy)
{
    DataTable tooWide;
    tooWide.setCell(300, 0, "x"); // beyond the 256 columns of .xls
    DataTable tooLong;
    tooLong.setCell(1, 2, QString(40000, u'x')); // beyond a cell's 32,767 characters
    struct Case
    {
        const char* name;
        const DataTable* table;
        const char* reason;
    };
    for (const Case& c :
         {Case{"old.xls", &tooWide,
               "An .xls holds at most 65,536 rows and 256 columns, this table has 1 rows and "
               "301 columns: save it as .xlsx."},
          Case{"old.xls", &tooLong,
               "A cell of an .xls holds at most 32,767 characters; the cell in row 3, column 2 "
               "has 40,000."},
          Case{"old.xlsx", &tooLong,
               "A cell of an .xlsx holds at most 32,767 characters; the cell in row 3, column 2 "
               "has 40,000."}}) {
        SCOPED_TRACE(c.name);
        QFile old(path(c.name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        EXPECT_EQ(exportError(*c.table, path(c.name)),
                  QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(path(c.name), QLatin1String(c.reason)));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old content");
        old.close();
        EXPECT_EQ(files(), QStringList{c.name});
        old.remove();
    }
}

// A program whose C locale writes decimal commas must still write numbers
// that spreadsheet readers understand.
TEST_F(WorkbookExport, XlsxNumbersDoNotFollowTheCLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // From Debian's locales-all, in the package list.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    const QString error = exportError(smallTable(), path("comma.xlsx"));
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_EQ(error, QString());
    DataTable back;
    ImportWorkbook(back, path("comma.xlsx"));
    EXPECT_EQ(back.cell(0, 1), "1,5");
}

} // namespace
} // namespace korvant

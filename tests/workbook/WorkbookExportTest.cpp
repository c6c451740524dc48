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
#include <freexl.h>
#include <gtest/gtest.h>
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

class WorkbookExport : public test::ExportFixture
{
protected:
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(WorkbookExport, BothFormatsReadBackThroughOurImporter)
{
    for (const char* name : {"out.xlsx", "out.xls"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ExportWorkbook(smallTable(), path(name)));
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
        ASSERT_TRUE(ExportWorkbook(smallTable(), path(c.given)));
        EXPECT_EQ(head(path(c.written)), QByteArray(c.signature));
    }
}

// openpyxl, a reader that shares nothing with ours.
TEST_F(WorkbookExport, XlsxReadByAnIndependentReader)
{
    ASSERT_TRUE(ExportWorkbook(smallTable(), path("out.xlsx")));
    const QJsonValue result =
        openpyxl(path("out.xlsx"), "[wb.sheetnames, [[c.value for c in row] for row in "
                                   "ws.iter_rows(min_row=1, max_row=4, max_col=2)]]");
    if (result.isNull())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const QJsonArray expected =
        QJsonDocument::fromJson(
            QStringLiteral(
                R"([["Код 503"], [["t", "Имя"], [1.5, "abc"], [-2, null], [1e-07, 12]]])")
                .toUtf8())
            .array();
    EXPECT_EQ(result.toArray(), expected);
}

struct FreexlClose
{
    void operator()(const void* handle) const { freexl_close(handle); }
};

TEST_F(WorkbookExport, XlsReadByLibfreexl)
{
    ASSERT_TRUE(ExportWorkbook(smallTable(), path("out.xls")));
    const void* raw = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path("out.xls")).constData(), &raw), FREEXL_OK);
    const std::unique_ptr<const void, FreexlClose> handle(raw);
    const char* name = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(raw, 0, &name), FREEXL_OK);
    EXPECT_EQ(QString::fromUtf8(name), QStringLiteral("Код 503"));
    ASSERT_EQ(freexl_select_active_worksheet(raw, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(raw, &rows, &columns), FREEXL_OK);
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(columns, 2u);

    struct Expected
    {
        unsigned int row;
        unsigned short column;
        int type;
        double number;
        const char* text;
    };
    for (const Expected& e : {Expected{0, 0, FREEXL_CELL_SST_TEXT, 0, "t"},
                              Expected{0, 1, FREEXL_CELL_SST_TEXT, 0, "Имя"},
                              Expected{1, 0, FREEXL_CELL_DOUBLE, 1.5, nullptr},
                              Expected{1, 1, FREEXL_CELL_SST_TEXT, 0, "abc"},
                              Expected{2, 0, FREEXL_CELL_DOUBLE, -2, nullptr},
                              Expected{2, 1, FREEXL_CELL_NULL, 0, nullptr},
                              Expected{3, 0, FREEXL_CELL_DOUBLE, 1e-7, nullptr},
                              Expected{3, 1, FREEXL_CELL_DOUBLE, 12, nullptr}}) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        FreeXL_CellValue value;
        ASSERT_EQ(freexl_get_cell_value(raw, e.row, e.column, &value), FREEXL_OK);
        // libfreexl reports whole numbers as integers.
        if (e.type == FREEXL_CELL_DOUBLE && value.type == FREEXL_CELL_INT) {
            EXPECT_EQ(double(value.value.int_value), e.number);
        } else if (e.type == FREEXL_CELL_DOUBLE && value.type == FREEXL_CELL_DOUBLE) {
            EXPECT_EQ(value.value.double_value, e.number);
        } else {
            ASSERT_EQ(value.type, e.type);
            if (e.text) {
                EXPECT_STREQ(value.value.text_value, e.text);
            }
        }
    }
}

// Many strings, a long one and a wide one spill the shared string table
// over CONTINUE records; many number cells need more allocation sectors
// than the compound file header lists. (libfreexl reads no text that spans
// more than two records, so the long texts stay below that.)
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
    ASSERT_TRUE(ExportWorkbook(table, path("large.xls")));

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

// Texts spread over more than two CONTINUE records are legal, but make
// libfreexl crash on this file; the import must end with an error instead
// of taking the program down.
TEST_F(WorkbookExport, XlsThatCrashesLibfreexlGivesAnError)
{
    DataTable table;
    for (std::int64_t r = 0; r < 10; ++r)
        table.setCell(0, r, floatToStr(double(r) / 8));
    for (std::int64_t r = 0; r < 100; ++r)
        table.setCell(1, r, QStringLiteral("text %1").arg(r));
    table.setCell(2, 0, QString(9000, QChar(0x416)));
    table.setCell(2, 1, QString(9000, u'n'));
    ASSERT_TRUE(ExportWorkbook(table, path("long.xls")));
    DataTable back;
    try {
        ImportWorkbook(back, path("long.xls"));
        EXPECT_EQ(back.cell(2, 1), table.cell(2, 1)); // a reader that copes
    } catch (const FormatError& error) {
        EXPECT_NE(error.message().indexOf("long.xls"), -1);
    }
}

TEST_F(WorkbookExport, MissingFolderGivesFalseAndLeavesNothing)
{
    for (const char* name : {"missing/out.xlsx", "missing/out.xls"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ExportWorkbook(smallTable(), path(name)));
        EXPECT_FALSE(QDir(path("missing")).exists());
    }
}

TEST_F(WorkbookExport, FailedSaveKeepsTheOldFileAndLeavesNoPartialOne)
{
    DataTable tooWide;
    tooWide.setCell(300, 0, "x"); // beyond the 256 columns of .xls
    DataTable tooLong;
    tooLong.setCell(0, 0, QString(40000, u'x')); // beyond a cell's 32,767 characters
    struct Case
    {
        const char* name;
        const DataTable* table;
    };
    for (const Case& c :
         {Case{"old.xls", &tooWide}, Case{"old.xls", &tooLong}, Case{"old.xlsx", &tooLong}}) {
        SCOPED_TRACE(c.name);
        QFile old(path(c.name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        EXPECT_FALSE(ExportWorkbook(*c.table, path(c.name)));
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
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const bool saved = ExportWorkbook(smallTable(), path("comma.xlsx"));
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(saved);
    DataTable back;
    ImportWorkbook(back, path("comma.xlsx"));
    EXPECT_EQ(back.cell(0, 1), "1,5");
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
// Workbooks from other projects' public test suites (data/real, with their
// origins in SOURCES.md), each converted to the data base that an
// independent reader gives for it.
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "table/OdsReader.h"
#include "table/Workbook.h"
#include "table/XlsxReader.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvant {
namespace {

using ::testing::HasSubstr;

QString realFile(const QString& name)
{
    return QStringLiteral(KORVANT_TEST_DATA_DIR "/real/") + name;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct RealCase
{
    QString workbook; // under data/
    QString expected; // its data base, under data/real/
};

// Every workbook that expected.tsv calls "ok", and real ones with one
// feature added (make_fixtures.py) that keep their original's result.
std::vector<RealCase> okCases()
{
    std::vector<RealCase> cases;
    const QList<QByteArray> lines = contents(realFile("expected.tsv")).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() > 1 && fields[1] == "ok") {
            const QString name = QString::fromUtf8(fields[0]);
            cases.push_back({"real/" + name, name + ".expected.ksdb"});
        }
    }
    cases.push_back({"real_1904_extlist.xlsx", "ejs_1904_b2.xlsx.expected.ksdb"});
    cases.push_back({"real_row_range_dimension.xlsx", "sj_minimal_numbers.xlsx.expected.ksdb"});
    cases.push_back(
        {"real_nested_sheetdata.xlsx", "tl_no_styles_shared_strings.xlsx.expected.ksdb"});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<RealCase>& info)
{
    std::string name = info.param.workbook.section(u'/', -1).toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The expected data bases hold dates in the C locale and the decimal point.
class RealWorkbook : public ::testing::TestWithParam<RealCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("C")) << "run under LC_ALL=C.UTF-8";
        setDecimalSeparator(u'.');
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }

    QTemporaryDir folder;
};

// The faults this catches: used range from DIMENSIONS, dates by display
// format, lost formula results and rich texts, code pages, upper-case
// stream names, files cut short, 1904 dates beside extension lists, a
// missing styles part, nested sheetData, line breaks splitting a cell.
TEST_P(RealWorkbook, ConvertsToTheDataBaseAnIndependentReaderGives)
{
    DataTable table;
    ImportWorkbook(table, QStringLiteral(KORVANT_TEST_DATA_DIR "/") + GetParam().workbook);
    const QString written = folder.filePath("out.ksdb");
    writeKsdb(table, written);
    const QList<QByteArray> got = contents(written).split('\n');
    const QList<QByteArray> want = contents(realFile(GetParam().expected)).split('\n');
    ASSERT_FALSE(want.isEmpty());
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(Files, RealWorkbook, ::testing::ValuesIn(okCases()), caseName);

// Through a data base and back into both workbook formats: the cells read
// back equal, but that a text that reads as a number comes back as that
// number (a workbook cell is typed by its content).
TEST_P(RealWorkbook, RoundTripThroughADataBaseAndBothFormats)
{
    DataTable original;
    ImportWorkbook(original, QStringLiteral(KORVANT_TEST_DATA_DIR "/") + GetParam().workbook);
    writeKsdb(original, folder.filePath("a.ksdb"));
    DataTable base;
    if (GetParam().workbook.endsWith(u"roo_bibelbund_large.ods")) {
        // A data base starts a column at every text that is no number: its
        // 26,985 texts need more columns than a table has.
        EXPECT_THROW(readKsdb(base, folder.filePath("a.ksdb")), FormatError);
        return;
    }
    readKsdb(base, folder.filePath("a.ksdb"));
    for (const char* name : {"b.xlsx", "b.xls"}) {
        SCOPED_TRACE(name);
        const QString target = folder.filePath(name);
        if (workbookExportProblem(base, target))
            continue; // beyond what the format holds: the export says so itself
        ASSERT_NO_THROW(ExportWorkbook(base, target));
        DataTable back;
        ImportWorkbook(back, target);
        const std::int64_t columns = std::max(base.columnCount(), back.columnCount());
        const std::int64_t rows = std::max(base.rowCount(), back.rowCount());
        for (std::int64_t c = 0; c < columns; ++c) {
            for (std::int64_t r = 0; r < rows; ++r) {
                const QString want = c < base.columnCount() ? base.cell(c, r) : QString();
                const QString got = c < back.columnCount() ? back.cell(c, r) : QString();
                if (got == want)
                    continue;
                const std::optional<double> number = tryStrToFloat(want.trimmed());
                ASSERT_TRUE(number && tryStrToFloat(got) == number)
                    << "column " << c << " row " << r << ": " << want.toStdString() << " -> "
                    << got.toStdString();
            }
        }
    }
}

// The fault: a nested empty sheetData ended the cell scan of the piece it
// fell in, so the rows read depended on where the pieces were cut.
TEST(RealWorkbookPieces, NestedEmptySheetDataEndsNothingWhereverThePiecesFall)
{
    setDecimalSeparator(u'.');
    DataTable original;
    readXlsx(original, realFile("tl_no_styles_shared_strings.xlsx"));
    for (const char* name : {"real_nested_sheetdata.xlsx", "real_nested_sheetdata_late.xlsx"}) {
        for (const qsizetype piece : {64, 4096, 100000, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << name << " in pieces of " << piece);
            DataTable table;
            readXlsx(table, QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromUtf8(name),
                     XlsxLimits{std::int64_t(1) << 30, piece});
            ASSERT_EQ(table.rowCount(), original.rowCount());
            ASSERT_EQ(table.columnCount(), original.columnCount());
            for (std::int64_t c = 0; c < table.columnCount(); ++c)
                for (std::int64_t r = 0; r < table.rowCount(); ++r)
                    ASSERT_EQ(table.cell(c, r), original.cell(c, r)) << c << "," << r;
        }
    }
    resetDecimalSeparatorFromSystem();
}

// The fault this catches: a piece of rows written wrongly into the table
// where its cells go into room made for them at once (columns one after
// another, wide rows, cells without references).
TEST(RealWorkbookPieces, PiecesOfAnySizeReadLikeOneRead)
{
    setDecimalSeparator(u'.');
    for (const char* name :
         {"poi_47813_1904_numbers.xlsx", "php_3982_wide_1024.xlsx",
          "php_without_cell_reference.xlsx", "tl_panic_test_trailing_bytes.xlsx"}) {
        DataTable whole;
        readXlsx(whole, realFile(QString::fromUtf8(name)));
        for (const qsizetype piece : {64, 4096, 100000}) {
            SCOPED_TRACE(testing::Message() << name << " in pieces of " << piece);
            DataTable table;
            readXlsx(table, realFile(QString::fromUtf8(name)),
                     XlsxLimits{std::int64_t(1) << 30, piece});
            ASSERT_EQ(table.rowCount(), whole.rowCount());
            ASSERT_EQ(table.columnCount(), whole.columnCount());
            for (std::int64_t c = 0; c < table.columnCount(); ++c)
                for (std::int64_t r = 0; r < table.rowCount(); ++r)
                    ASSERT_EQ(table.cellView(c, r), whole.cellView(c, r)) << c << "," << r;
        }
    }
    resetDecimalSeparatorFromSystem();
}

// The fault this catches: a table cut into pieces reading otherwise than in
// one pass, whether the pieces are read straight from their bytes or by the
// XML reader (rows cut apart, namespaces lost, entities, repeats, values
// past the limits).
TEST(RealWorkbookPieces, OdsPiecesOfAnySizeReadLikeOnePass)
{
    setDecimalSeparator(u'.');
    std::vector<QString> files;
    for (const RealCase& c : okCases())
        if (c.workbook.endsWith(u".ods"))
            files.push_back(QStringLiteral(KORVANT_TEST_DATA_DIR "/") + c.workbook);
    for (const char* name : {"ods_repeats.ods", "ods_prefixes.ods"})
        files.push_back(QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    ASSERT_GT(files.size(), 20u);
    for (const QString& file : files) {
        OdsLimits whole;
        whole.piecesFrom = whole.inflateBudget;
        DataTable once;
        const LoadedCounts counts = readOds(once, file, whole);
        for (const qsizetype piece : {64, 4096}) {
            SCOPED_TRACE(testing::Message() << file.toStdString() << " in pieces of " << piece);
            OdsLimits pieces;
            pieces.piecesFrom = 0;
            pieces.pieceBytes = piece;
            DataTable table;
            const LoadedCounts got = readOds(table, file, pieces);
            ASSERT_EQ(got.rows, counts.rows);
            ASSERT_EQ(got.columns, counts.columns);
            for (std::int64_t c = 0; c < table.columnCount(); ++c)
                for (std::int64_t r = 0; r < std::min(table.storedRows(c), table.rowCount()); ++r)
                    ASSERT_EQ(table.cellView(c, r), once.cellView(c, r)) << c << "," << r;
        }
    }
    resetDecimalSeparatorFromSystem();
}

// The same for the ones refused: the same reason either way.
TEST(RealWorkbookPieces, OdsRefusedAlikeInPiecesAndInOnePass)
{
    for (const char* name : {"real/cal_dos_repeated_999999999.ods", "ods_repeated_text.ods",
                             "ods_rows_past_the_limit.ods"}) {
        SCOPED_TRACE(name);
        const QString file = QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromUtf8(name);
        QStringList reasons;
        for (const std::int64_t from : {std::int64_t(0), std::int64_t(1) << 40}) {
            OdsLimits limits;
            limits.piecesFrom = from;
            limits.pieceBytes = 64;
            DataTable table;
            try {
                readOds(table, file, limits);
                ADD_FAILURE() << "no error";
            } catch (const FormatError& error) {
                reasons << error.message();
            }
        }
        ASSERT_EQ(reasons.size(), 2);
        EXPECT_EQ(reasons[0], reasons[1]);
    }
}

struct RealError
{
    const char* file;
    const char* reason;
};

TEST(RealWorkbookErrors, RefusedWithTheFileAndAReasonAUserCanActOn)
{
    const char* encrypted = "It is encrypted: save it without a password and open it again.";
    for (const RealError& e : {
             RealError{"poi_60320_agile_encrypted.xlsx", encrypted},
             RealError{"poi_extenxls_standard_encrypted.xlsx", encrypted},
             RealError{"ex_encryptSHA1.xlsx", encrypted},
             RealError{"poi_password_rc4.xls", encrypted},
             RealError{"roo_encrypted_letmein.ods", encrypted},
             RealError{"poi_encrypted_passtika.xlsb", encrypted},
             RealError{"php_data_truncated.ods", "The zip container is damaged"},
             RealError{"sj_text_and_numbers_truncated.xlsb", "The zip container is damaged"},
             // A kilobyte that repeats a cell 999,999,999 x 999,999,999 times.
             RealError{"cal_dos_repeated_999999999.ods", "lies beyond 16384 columns"},
             RealError{"sj_password_cryptoapi.xls", encrypted},
             RealError{"sj_biff5_password_xor.xls", encrypted},
             RealError{"php_oleloop.xls", "The compound file is damaged."},
             RealError{"poi_fuzz_bad_central_dir.xlsx", "The zip container is damaged"},
             RealError{"ejs_invalid_xml.xlsx", "Malformed XML in the part"},
             RealError{"tl_badfile_noWorksheets.xlsx", "is missing"},
             RealError{"poi_xmlbomb_entities.xlsx", "Document type declarations are not allowed"},
             RealError{"poi_shared_strings_amplification.xlsx", "row number \"0\" is malformed"},
             // The same with valid rows: 12,000 references to a text of a
             // million characters would take 24 GB.
             RealError{"../real_shared_strings_amplification.xlsx",
                       "more than a file of its size can: it is damaged or crafted to harm."},
             // Readers differ in which of the two entries they show.
             RealError{"poi_duplicate_filename.xlsx",
                       "lists the part \"xl/worksheets/sheet1.xml\" twice"},
         }) {
        SCOPED_TRACE(e.file);
        DataTable table;
        const QString path = realFile(QString::fromUtf8(e.file));
        try {
            ImportWorkbook(table, path);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.message().toStdString(), HasSubstr(path.toStdString()));
            EXPECT_THAT(error.message().toStdString(), HasSubstr(e.reason));
        }
    }
}

// Files whose expected result was left open: what they give is a user's
// data, so it is pinned here.
TEST(RealWorkbookOpenCases, ReadAsOtherReadersReadThem)
{
    setDecimalSeparator(u'.');
    struct Case
    {
        const char* file;
        std::int64_t columns, rows; // table size
        std::int64_t column, row;
        const char* text;
    };
    for (const Case& c : {
             // DIMENSIONS says 65,536 rows; a cell text holds a line break.
             Case{"sj_CRLFR9_dimensions_65536.XLS", 2, 4, 1, 0, "abc\r\ndef"},
             // A BIFF4 worksheet file without a compound file around it.
             Case{"poi_testEXCEL_4_biff4.xls", 14, 165, 0, 0,
                  "Table 10 -- Examination Coverage:  Recommended and Average Recommended "
                  "Additional Tax After"},
             // Zip archives that other readers open: padding after the end
             // record, a workbook part in UTF-16.
             Case{"tl_panic_test_trailing_bytes.xlsx", 8, 9886, 0, 0,
                  "银行卡账户批量打款模板(单个批次文件最大支持10000条订单,单笔订单最大支持金额可在"
                  "『商户中心-合作信息』中查看,请勿修改此条信息)"},
             Case{"php_utf16be_repacked.xlsx", 1, 3, 0, 0, "1"},
             // Fuzzed compound files whose workbook streams are whole: an
             // unused sector-table entry out of range, an unknown directory
             // entry type.
             Case{"poi_fuzz_bad_msat.xls", 12, 10, 0, 0, "PADS FIGURE: (chn_8_via_sub_35v2_0.bmp)"},
             Case{"poi_fuzz_no_bof.xls", 12, 25, 1, 1, "HOJA DE PEDIDO  TRAMITADO POR RRPP "},
             // Encrypted under the password of a file protected only
             // against writing, which its writer's program opens unasked.
             Case{"poi_50833_default_password.xls", 1, 3, 0, 0, "test cell value"},
             // Cached formula results of one character in BIFF5.
             Case{"sj_biff5_number_format_greek.xls", 7, 31, 2, 2, "0"},
             Case{"sj_biff5_number_format_greek.xls", 7, 31, 2, 28, "@"},
         }) {
        SCOPED_TRACE(c.file);
        DataTable table;
        ImportWorkbook(table, realFile(QString::fromUtf8(c.file)));
        EXPECT_EQ(table.columnCount(), c.columns);
        EXPECT_EQ(table.rowCount(), c.rows);
        EXPECT_EQ(table.cell(c.column, c.row), QString::fromUtf8(c.text));
    }
    resetDecimalSeparatorFromSystem();
}

} // namespace
} // namespace korvant

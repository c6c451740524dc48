// SPDX-License-Identifier: GPL-3.0-or-later
// A data base reads as the same table whatever the decimal mark of the
// machine it was written on and of the machine that reads it. The programs
// run as batch jobs under real point and comma locales.
#include "ConverterTestSupport.h"
#include "platform/core/NumberFormat.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <vector>

namespace korvant::converter {
namespace {

const QString Example = QStringLiteral(KORVANT_SOURCE_DIR "/examples/oscillator.ksdb");
constexpr std::int64_t ExampleColumns = 4;
constexpr std::int64_t ExampleValues = 4000;

struct Locale
{
    const char* name;
    char16_t mark;
};
const Locale Locales[] = {{"C.UTF-8", u'.'}, {"ru_RU.UTF-8", u','}};

// The converter as a batch job under the given locale.
void convert(const char* locale, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_NUMERIC"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVANT_CONVERTER_PATH), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The example as a machine with a decimal comma writes it.
QString commaCopy(const Scratch& scratch)
{
    QStringList lines = linesOf(Example);
    for (QString& line : lines)
        line.replace(u'.', u',');
    return scratch.writeLines(QStringLiteral("comma.ksdb"), lines);
}

// Every value column of a data base as numbers, read in this process.
std::vector<std::vector<double>> valuesOf(const QString& path)
{
    DataTable table;
    readKsdb(table, path);
    std::vector<std::vector<double>> columns;
    for (std::int64_t c = 0; c < table.columnCount(); ++c)
        columns.push_back(readOutColumn(table, c));
    return columns;
}

class DecimalMark : public testing::Test
{
protected:
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

// The shipped example opened under a comma locale as 16,002 columns of one
// title each: every "0.0491" failed the number check.
TEST_F(DecimalMark, PointAndCommaFilesOpenAsTheSameTableUnderEitherLocale)
{
    Scratch scratch;
    const QString comma = commaCopy(scratch);
    setDecimalSeparator(u'.');
    const std::vector<std::vector<double>> expected = valuesOf(Example);
    ASSERT_EQ(expected.size(), size_t(ExampleColumns));
    for (const Locale& locale : Locales) {
        for (const QString& source : {Example, comma}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(QLatin1String(locale.name), source).toStdString());
            const QString out = scratch.path(QStringLiteral("out.ksdb"));
            convert(locale.name, {"--to", "ksdb", source, out});
            const QStringList lines = linesOf(out);
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[0], QString::number(ExampleColumns));
            EXPECT_EQ(lines[1], QString::number(ExampleValues + 1));
            EXPECT_EQ(lines.size(), 2 + ExampleColumns * (ExampleValues + 1));
            // Written with the locale's own mark.
            EXPECT_EQ(lines[4], QStringLiteral("0") + QChar(locale.mark) + QStringLiteral("0491"));
            // And the same numbers, read under the other mark too.
            for (const char16_t reader : {u'.', u','}) {
                setDecimalSeparator(QChar(reader));
                EXPECT_EQ(valuesOf(out), expected);
                EXPECT_EQ(valuesOf(source), expected);
            }
        }
    }
}

TEST_F(DecimalMark, WorkbookRoundTripKeepsNumberCellsUnderEitherLocale)
{
    Scratch scratch;
    const QString comma = commaCopy(scratch);
    setDecimalSeparator(u'.');
    const std::vector<std::vector<double>> expected = valuesOf(Example);
    for (const Locale& locale : Locales) {
        for (const QString& source : {Example, comma}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(QLatin1String(locale.name), source).toStdString());
            const QString book = scratch.path(QStringLiteral("book.xlsx"));
            const QString back = scratch.path(QStringLiteral("back.ksdb"));
            convert(locale.name, {"--to", "xlsx", source, book});
            // An independent reader sees number cells, not texts.
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                         {"-c",
                          "import sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                          "types = {c.data_type for row in ws.iter_rows(min_row=2) for c in row}\n"
                          "print(sorted(types), ws['A3'].value)",
                          book});
            ASSERT_TRUE(python.waitForFinished(60000));
            EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("['n'] 0.0491"));
            convert(locale.name, {"--to", "ksdb", book, back});
            setDecimalSeparator(QChar(locale.mark));
            std::vector<std::vector<double>> values = valuesOf(back);
            ASSERT_EQ(values.size(), expected.size());
            EXPECT_EQ(values, expected);
        }
    }
}

} // namespace
} // namespace korvant::converter

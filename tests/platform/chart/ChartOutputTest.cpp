// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include "platform/core/Errors.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using korvant::Chart;

namespace {

// Saves and prints charts, then reads the results back from disk to check the bitmap header and
// the PDF page. Files go into a temporary directory that disappears with the test. Failures are
// provoked by a path whose parent directory does not exist, and must surface as exceptions.
// Printing must also hand the printer back with the orientation it came with, whether it succeeds
// or not.
TEST(ChartOutput, BitmapIs24BitAtTheOnScreenSize)
{
    auto chart = korvant::test::makeGraphChart();
    chart->resize(333, 211);
    korvant::test::addSine(chart->series(0), 50);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.bmp"));
    chart->saveToBitmap(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes are the 14-byte file header plus the 40-byte info header; the fixed offsets read
    // below lie within them.
    ASSERT_GE(bytes.size(), 54);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<qint32>(data + 18), 333);
    // A BMP may store a negative height to mark rows running from top to bottom, so only the
    // magnitude is compared.
    EXPECT_EQ(std::abs(qFromLittleEndian<qint32>(data + 22)), 211);
    EXPECT_EQ(qFromLittleEndian<quint16>(data + 28), 24); // bits per pixel
    EXPECT_EQ(qFromLittleEndian<quint32>(data + 30), 0u); // uncompressed RGB
    const QImage read(path);
    EXPECT_EQ(read.size(), QSize(333, 211));
    EXPECT_FALSE(read.hasAlphaChannel());
}

TEST(ChartOutput, UnwritableBitmapPathRaisesFileError)
{
    auto chart = korvant::test::makeGraphChart();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/chart.bmp"));
    EXPECT_THROW(chart->saveToBitmap(path), korvant::FileError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ChartOutput, PrintsOneLandscapePageAndKeepsThePrinterOrientation)
{
    auto chart = korvant::test::makeGraphChart();
    korvant::test::addSine(chart->series(0), 50);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Portrait is set explicitly so that a landscape setting left behind by print would be
    // noticed.
    printer.setPageOrientation(QPageLayout::Portrait);
    chart->print(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Counts page objects in the spellings a PDF writer may use. The character after "Page" is
    // part of each pattern so that the page tree's "/Type /Pages" is not counted.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>>") + pdf.count("/Type /Page "),
              1);
    // The page box is wider than high.
    const qsizetype box = pdf.indexOf("/MediaBox");
    ASSERT_GE(box, 0);
    // Takes the text between the brackets and splits it at blanks: "[0 0 842 595]" gives four
    // numbers, of which the third is the right edge and the fourth the top.
    const QList<QByteArray> numbers =
        pdf.mid(box, pdf.indexOf(']', box) - box).split('[').last().simplified().split(' ');
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_GT(numbers[2].toDouble(), numbers[3].toDouble());
}

} // namespace

namespace {

TEST(ChartOutput, ChartNeverShownSavesAtItsOwnSize)
{
    // The chart is built directly and never shown, so its size can come only from resize, not from
    // a window's layout.
    Chart chart;
    chart.addSeries().AddXY(0, 0);
    chart.resize(250, 120);
    EXPECT_EQ(chart.toImage().size(), QSize(250, 120));
}

} // namespace

namespace {

TEST(ChartOutput, PrinterThatCannotStartRaisesAndKeepsItsOrientation)
{
    auto chart = korvant::test::makeGraphChart();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/chart.pdf")));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The output file cannot be created, so painting cannot begin. The orientation check after it
    // covers the path on which print leaves by an exception.
    EXPECT_THROW(chart->print(printer), korvant::Error);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Digitizing pictures whose curve is never one exact colour: a JPEG of an
// anti-aliased curve, read with a colour tolerance.
#include "SketchTestSupport.h"
#include "sketch/ColourDistance.h"
#include "sketch/CurveScan.h"
#include "sketch/Picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QTest>
#include <cmath>

namespace korvant::sketch::test {
namespace {

// Published reference pairs of the CIE ΔE 2000 formula, hue wrap-around and
// the blue region among them.
TEST(ColourDistance, DeltaE2000MatchesTheReferencePairs)
{
    struct Pair
    {
        Lab first;
        Lab second;
        double expected;
    };
    // The differences range from 0.9 to 27, so both near-equal and clearly different colours are
    // covered.
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& pair : pairs) {
        // The expected values have four decimals, hence the limit of 1e-4. Both orders are checked
        // because the distance must not depend on which colour comes first.
        EXPECT_NEAR(deltaE2000(pair.first, pair.second), pair.expected, 1e-4);
        EXPECT_NEAR(deltaE2000(pair.second, pair.first), pair.expected, 1e-4);
    }
    // The conversion is checked by itself, because the pairs above start from Lab values and never
    // pass through labOf.
    const Lab white = labOf(qRgb(255, 255, 255));
    EXPECT_NEAR(white.L, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-3);
    const Lab red = labOf(qRgb(255, 0, 0));
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
}

constexpr int Width = 600;
constexpr int Height = 300;

// The row of the drawn centre of the blue sine at column x (pixel centres
// at half rows).
double sineCentre(int x)
{
    // Swings 90 rows around row 150, so it stays between 60 and 240 and clear of the picture's
    // edges. One wave is about 314 columns, which puts almost two into the width. For column 100
    // the result is about 231.5.
    return 150.0 + 90.0 * std::sin((x + 0.5) * 0.02);
}

// A plot as a camera or a screen grab gives it: an anti-aliased blue sine
// three pixels thick, a red line crossing it, saved as a JPEG of quality 75.
QByteArray plotJpeg()
{
    QImage plot(Width, Height, QImage::Format_RGB32);
    plot.fill(Qt::white);
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::Antialiasing);
    // The red line is drawn first so that the blue curve lies over it at the crossing and has no
    // gap there.
    painter.setPen(QPen(QColor(220, 30, 30), 2));
    painter.drawLine(QPointF(0, 280), QPointF(Width, 20));
    QPainterPath sine;
    sine.moveTo(0, sineCentre(0) + 0.5 - 0.5);
    for (int x = 0; x <= Width; ++x)
        sine.lineTo(x + 0.5, sineCentre(x));
    painter.setPen(QPen(QColor(30, 60, 200), 3));
    painter.drawPath(sine);
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(plot.save(&buffer, "JPG", 75));
    return bytes;
}

class ToleranceTest : public SketchWindowTest
{
protected:
    ToleranceTest()
        : picture(decodePicture(plotJpeg(), QStringLiteral("plot.jpg"))),
          // Where a user clicks: the middle of the curve's line.
          picked(picture.pixel(100, int(sineCentre(100))))
    {
    }
    // The file is closed when this function returns, so all its bytes are written before the
    // caller opens it by name.
    QString writeJpeg() const
    {
        QFile file(path("plot.jpg"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plotJpeg());
        return file.fileName();
    }

    // Must stay declared before picked: members are initialized in order of declaration, and
    // picked is read from this picture.
    QImage picture;
    QRgb picked;
};

TEST_F(ToleranceTest, ToleranceFollowsTheCentreOfAThickAntiAliasedCurve)
{
    const std::vector<std::optional<double>> values = centreHeightsByColumn(picture, picked, 30);
    // Stops on a wrong size before the loop indexes the values.
    ASSERT_EQ(values.size(), size_t(Width));
    for (int x = 0; x < Width; ++x) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(values[size_t(x)].has_value());
        // A drawn centre c becomes a height through Height - c + 0.5. The centre of row 231 lies
        // at 231.5, which gives 300 - 231.5 + 0.5 = 69, the same as 300 - 231 in the exact scan.
        // The allowed 1.5 rows are half the thickness of the pen.
        EXPECT_NEAR(*values[size_t(x)], Height - sineCentre(x) + 0.5, 1.5);
    }
}

TEST_F(ToleranceTest, ToleranceZeroIsTheExactMatchOfTheTopmostPixel)
{
    // With tolerance 0 the lines must equal those of the topmost-pixel scan, whole numbers and
    // skipped columns included.
    EXPECT_EQ(digitizedLines(picture, picked, 0),
              expectedLines("default", topmostHeights(picture, picked)));
    // An exact match finds only a few of the curve's columns in a JPEG.
    EXPECT_LT(topmostHeights(picture, picked).size(), size_t(Width / 2));
}

// The batch job writes what the tab writes, and needs no display.
TEST_F(ToleranceTest, CommandLineWritesTheFileTheTabWrites)
{
    const QString jpeg = writeJpeg();
    runner.answerFile(jpeg);
    action("ToolButton1")->trigger();
    // The same pixel that picked was read from, so the tab and the command line below start from
    // the same colour.
    QTest::mouseClick(child<QLabel>("Image1"), Qt::LeftButton, {},
                      QPoint(100, int(sineCentre(100))));
    // Set after the click, so the value 30 has no part in which colour the click takes.
    child<QSpinBox>("ToleranceBox")->setValue(30);
    runner.answerFile(path("tab.txt"));
    action("ToolButton3")->trigger();
    action("ToolButton4")->trigger();
    const QStringList tab = readCrLfLines(path("tab.txt"));
    // One title line and one line for each of the 600 columns. Without this check two equally
    // empty files would pass the comparison below.
    ASSERT_EQ(tab.size(), Width + 1) << messageTexts().join(u'|').toStdString();

    // Runs the program with the display variables removed and returns its exit code and its error
    // output. A variable inherited from the test run would hide a dependence on a display.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SKETCHWELL_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair(process.exitCode(),
                         QString::fromLocal8Bit(process.readAllStandardError()));
    };
    // name() gives the colour as #rrggbb, the form the --colour option takes.
    const QString colour = QColor::fromRgb(picked).name();
    const auto [status, error] =
        run({"--digitize", jpeg, "--colour", colour, "--tolerance", "30", path("batch.txt")});
    EXPECT_EQ(status, 0) << error.toStdString();
    EXPECT_EQ(readCrLfLines(path("batch.txt")), tab);

    // The output was allowed to be the picture itself, through another name.
    ASSERT_EQ(::link(QFile::encodeName(jpeg).constData(),
                     QFile::encodeName(path("same.txt")).constData()),
              0);
    // Each row holds the arguments, the exit code and a piece of the error text. Code 1 stands for
    // files that cannot be read or written, code 2 for wrong or missing arguments. The first
    // output is a hard link to the picture, so its path differs and comparing names would not
    // reveal that it is the same file.
    const std::tuple<QStringList, int, const char*> failures[] = {
        {{"--digitize", jpeg, "--colour", colour, path("same.txt")},
         1,
         "It is the file being read"},
        {{"--digitize", path("none.png"), "--colour", colour, path("x.txt")}, 1, "none.png"},
        {{"--digitize", jpeg, "--colour", "blue", path("x.txt")}, 2, "#RRGGBB"},
        {{"--digitize", jpeg, "--colour", colour, "--tolerance", "101", path("x.txt")}, 2, "101"},
        {{"--digitize", jpeg, "--colour", colour}, 2, "OUT.txt"},
        {{"--digitize", jpeg, "--colour", colour, path("no/x.txt")}, 1, "x.txt"},
    };
    // Called on the spot. It reads standard output, where run reads standard error, because help
    // is a success and not a complaint.
    const auto help = [&] {
        QProcess process;
        process.start(QStringLiteral(SKETCHWELL_PATH), {"--help"});
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair(process.exitCode(),
                         QString::fromLocal8Bit(process.readAllStandardOutput()));
    }();
    EXPECT_EQ(help.first, 0);
    EXPECT_TRUE(help.second.contains(QStringLiteral("--digitize PICTURE")))
        << help.second.toStdString();

    for (const auto& [arguments, expected, inError] : failures) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto [code, text] = run(arguments);
        EXPECT_EQ(code, expected);
        EXPECT_TRUE(text.contains(QString::fromLatin1(inError))) << text.toStdString();
        // A refused run must not leave an output file behind, not even an empty one.
        EXPECT_FALSE(QFile::exists(path("x.txt")));
    }
    // Writing through the hard link would have replaced the picture's bytes with text, and the
    // image would no longer load.
    EXPECT_FALSE(QImage(jpeg).isNull()) << "the picture was written over";
}

TEST_F(ToleranceTest, PicturesComeInEveryFormatAndFromTheClipboard)
{
    // The small copy keeps its size in all four formats. Only the size is compared, since lossy
    // formats may change the pixels.
    const QImage small = picture.copy(0, 0, 40, 30);
    for (const char* format : {"tiff", "webp", "png", "jpg"}) {
        SCOPED_TRACE(format);
        const QString file = path(QStringLiteral("picture.") + QLatin1String(format));
        ASSERT_TRUE(small.save(file, format, 100));
        runner.answerFile(file);
        action("ToolButton1")->trigger();
        EXPECT_EQ(form->sourcePicture().size(), small.size());
    }
    // Differs in size from the pictures opened above, so a paste that did nothing cannot pass.
    QImage pasted(25, 15, QImage::Format_RGB32);
    pasted.fill(qRgb(1, 2, 3));
    QGuiApplication::clipboard()->setImage(pasted);
    form->findChild<QAction*>(QStringLiteral("PastePicture"))->trigger();
    EXPECT_EQ(form->sourcePicture().size(), pasted.size());
    // An exact colour can be expected here because the clipboard image goes through no lossy file
    // format.
    EXPECT_EQ(form->sourcePicture().pixel(3, 3), qRgb(1, 2, 3));
    EXPECT_TRUE(action("ToolButton3")->isEnabled());
}

} // namespace
} // namespace korvant::sketch::test

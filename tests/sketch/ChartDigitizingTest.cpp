// SPDX-License-Identifier: GPL-3.0-or-later
// Charts drawn by a plotting program from data we know (data/charts, made by
// make_charts.py there), digitized from the command line as a user would:
// the plot region, the legend excluded, two ticks per axis, tolerance 20.
// The truth is the rows each curve's ink covers in each column, from the
// plotting program's own transform.
#include "SketchTestSupport.h"
#include "platform/core/FileName.h"
#include "platform/core/NamedFile.h"
#include "sketch/AxisCalibration.h"
#include "tests/support/ByteNames.h"
#include "tests/support/MemoryLimit.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace korvant::sketch::test {
namespace {

// The data folder is a string literal from the build, so the compiler joins it with "/charts/"
// before QStringLiteral sees it.
QString chartFile(const QString& name)
{
    return QStringLiteral(KORVANT_TEST_DATA_DIR "/charts/") + name;
}

// Gives the trimmed lines of a text file, without the empty ones. An ASSERT cannot be used in a
// function that returns a value, so a file that does not open marks the test as failed and gives
// an empty list.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// The mapping the arguments' ticks define, to turn the output back into pixels.
AxisMapping mappingOf(const QStringList& arguments)
{
    AxisCalibration calibration;
    // Gives the argument that follows the option. An absent option has index -1, which would give
    // argument 0, so both axis options must be in the list.
    const auto after = [&](const char* option) {
        return arguments.at(arguments.indexOf(QLatin1String(option)) + 1);
    };
    std::tie(calibration.x1, calibration.x2) = parseAxisTicks(after("--x-axis"), "--x-axis", true);
    std::tie(calibration.y1, calibration.y2) = parseAxisTicks(after("--y-axis"), "--y-axis", false);
    calibration.logY = arguments.contains(QStringLiteral("--log-y"));
    return AxisMapping(calibration);
}

// The band of rows a curve's ink covers in one column, in pixels. Rows count downwards, so top is
// the smaller number.
struct Ink
{
    double top;
    double bottom;
};

// One picture and the limits for it, both in pixels. The part of the name before the dot also
// finds the files with the arguments and the truth.
struct ChartCase
{
    const char* picture;
    int curves;
    double mostWithin; // 99 % of the values lie within this of the ink
    double allWithin;  // and every value within this
};

class ChartDigitizing : public testing::TestWithParam<ChartCase>
{
};

// Runs the program on the picture, maps each value of its CSV back to a pixel and measures how far
// that lies outside the ink known for the same column.
TEST_P(ChartDigitizing, ValuesLieOnTheCurvesInk)
{
    const ChartCase& chart = GetParam();
    // "measured-q75.jpg" gives "measured-q75", and with it "measured-q75.args" and
    // "measured-q75.truth.csv".
    const QString name = QString::fromLatin1(chart.picture).section(u'.', 0, 0);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    const QStringList arguments = fileLines(chartFile(name + QStringLiteral(".args")));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the program has no X server to connect to, so digitizing has to work without
    // one.
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SKETCHWELL_PATH),
                  QStringList{"--digitize", chartFile(QString::fromLatin1(chart.picture))} +
                      arguments + QStringList{out});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    ASSERT_EQ(process.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" columns gave a value"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Warning"))) << said.toStdString();

    std::map<std::pair<int, int>, Ink> truth; // (curve, column)
    std::map<int, int> columnsOfCurve;
    const QStringList truthLines = fileLines(chartFile(name + QStringLiteral(".truth.csv")));
    // The first line is the header. The fields after it are curve, column, top and bottom.
    for (const QString& line : truthLines.mid(1)) {
        const QStringList f = line.split(u',');
        truth[{f[0].toInt(), f[1].toInt()}] = {f[2].toDouble(), f[3].toDouble()};
        ++columnsOfCurve[f[0].toInt()];
    }
    // Catches a truth file that does not fit the case, before its counts are used as the measure
    // of coverage below.
    ASSERT_EQ(int(columnsOfCurve.size()), chart.curves);

    const AxisMapping mapping = mappingOf(arguments);
    const QStringList csv = readCrLfLines(out);
    ASSERT_FALSE(csv.isEmpty());
    EXPECT_EQ(csv.front(), chart.curves == 1 ? QStringLiteral("x,y") : QStringLiteral("x,y1,y2"));
    // Curves count from 1 because field 0 of a CSV row is x, so the curve's number is also the
    // index of its field.
    for (int curve = 1; curve <= chart.curves; ++curve) {
        SCOPED_TRACE(curve);
        std::vector<double> misses;
        for (const QString& line : csv.mid(1)) {
            const QStringList f = line.split(u',');
            ASSERT_EQ(f.size(), chart.curves + 1) << line.toStdString();
            // With two curves a row can hold a value for one and nothing for the other.
            if (f[curve].isEmpty())
                continue;
            const QPointF pixel = mapping.toPixel({f[0].toDouble(), f[curve].toDouble()});
            const int column = int(std::floor(pixel.x()));
            // The column's centre, where x is written.
            EXPECT_NEAR(pixel.x(), column + 0.5, 1e-6);
            // A value in a column without known ink can be neither right nor wrong here. It is
            // left out of the misses, and so does not help to reach the coverage asked for below.
            const auto ink = truth.find({curve, column});
            if (ink == truth.end())
                continue;
            // The miss is 0 inside the band and otherwise the distance to its nearer border. For
            // ink from 100 to 103, a value at row 98 misses by 2 and one at 104.5 by 1.5.
            misses.push_back(
                std::max({0.0, ink->second.top - pixel.y(), pixel.y() - ink->second.bottom}));
        }
        // Without this, a scan that found a few good columns and skipped the rest would pass.
        // Values are needed in at least 90 % of the columns that have ink.
        EXPECT_GE(double(misses.size()), 0.9 * columnsOfCurve[curve]);
        // Both the search for the limit and the use of the last element as the largest miss depend
        // on this order.
        std::sort(misses.begin(), misses.end());
        ASSERT_FALSE(misses.empty());
        // Points past the last miss that is within the limit, so the distance from the start is
        // the number of good values. Of 600 misses at least 594 must be within.
        const auto within = std::upper_bound(misses.begin(), misses.end(), chart.mostWithin);
        EXPECT_GE(double(within - misses.begin()), 0.99 * double(misses.size()));
        EXPECT_LE(misses.back(), chart.allWithin);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ChartDigitizing,
    testing::Values(ChartCase{"measured.png", 1, 1, 3}, ChartCase{"measured-q75.jpg", 1, 1, 3},
                    ChartCase{"scan.png", 1, 1, 3}, ChartCase{"crossing.png", 2, 1, 3},
                    ChartCase{"markers.png", 1, 2.5, 4}, ChartCase{"logy.png", 1, 1, 3}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in the name of a case, so
        // "measured-q75.jpg" becomes "measured_q75_jpg".
        std::string name = info.param.picture;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

#ifndef KORVANT_WITH_ADDRESS_SANITIZER
// A device named as a picture was read until the memory ran out, and the
// program said only "std::bad_alloc".
TEST(ChartCommandLine, AnEndlessPictureEndsInAnErrorThatNamesIt)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("scan.png"));
    // Reading /dev/zero never reaches an end, and the link gives it the name of an ordinary
    // picture.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), picture));
    // The limit applies to the program started here, so it runs out of memory early without using
    // up the machine's.
    const korvant::test::LimitedRun run = korvant::test::runWithLimitedMemory(
        QStringLiteral(SKETCHWELL_PATH),
        {"--digitize", picture, "--colour", "#000000", dir.filePath("out.csv")});
    ASSERT_TRUE(run.ended);
    // Tells an exit by the program's own decision from a crash. The code alone would not show the
    // difference.
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 1) << run.said.toStdString();
    EXPECT_TRUE(
        run.said.contains(QStringLiteral("Out of memory while reading file \"%1\"").arg(picture)))
        << run.said.toStdString();
}
#endif

// What a run says: the counts and the warnings on standard error with 0,
// a wrong command line with its reason and 2.
TEST(ChartCommandLine, SaysWhatItFoundAndRefusesWhatItCannotDo)
{
    QTemporaryDir dir;
    const QString picture = chartFile(QStringLiteral("measured.png"));
    // Each call starts the program anew on the same picture and gives its exit code with what it
    // wrote to standard error.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(SKETCHWELL_PATH),
                      QStringList{"--digitize", picture} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair(process.exitCode(),
                         QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    auto [status, said] = run({"--pick", "300,200", "--tolerance", "20", out});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(said.contains(QStringLiteral("of 640 columns gave a value"))) << said.toStdString();
    // Pure red is nowhere in the chart.
    std::tie(status, said) = run({"--colour", "#ff0000", "--tolerance", "5", out});
    // Finding nothing is a valid result, so the code stays 0 and the warning carries the message.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(said.contains(QStringLiteral("0 of 640 columns gave a value")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Warning: Nothing matched #ff0000 at tolerance 5")))
        << said.toStdString();
    // The output is still written, with the header alone, and replaces the curve from the run
    // before.
    EXPECT_EQ(readCrLfLines(out), QStringList{"x,y"});

    const QString txt = dir.filePath(QStringLiteral("x.txt"));
    // Each command line breaks one rule, and the text beside it must appear in the reason given.
    // The last picks x = 900 in a picture 640 columns wide.
    const std::pair<QStringList, const char*> wrong[] = {
        {{"--colour", "#1f77b4", "--x-axis", "1:1,2:2", out}, "go together"},
        {{"--colour", "#1f77b4", "--log-y", out}, "need --x-axis"},
        {{"--colour", "#1f77b4", "--x-step", "0.5", txt}, "OUT.csv"},
        {{"--colour", "#1f77b4", "--colour", "#d62728", txt}, "OUT.csv"},
        {{"--colour", "#1f77b4", "--region", "1,2,3", out}, "X0,Y0,X1,Y1"},
        {{"--colour", "#1f77b4", "--y-axis", "5:1", "--x-axis", "1:1,2:2", out}, "PIXEL:VALUE"},
        {{"--colour", "#1f77b4", "--x-step", "-1", out}, "above 0"},
        {{"--pick", "900,10", out}, "outside the picture"},
    };
    for (const auto& [arguments, reason] : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        std::tie(status, said) = run(arguments);
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(said.contains(QLatin1String(reason))) << said.toStdString();
        // Refusal has to come before any output is made. Only the .txt name can show this, as
        // out.csv already exists from the runs above.
        EXPECT_FALSE(QFile::exists(txt));
    }
    // A calibration that gives no mapping is an error of the data, not of the usage.
    std::tie(status, said) = run({"--colour", "#1f77b4", "--x-axis", "100:1,300:1", "--y-axis",
                                  "50:0,300:5", dir.filePath(QStringLiteral("y.csv"))});
    // Both x ticks, at columns 100 and 300, carry the value 1, so no scale follows from them. The
    // command line itself is well formed, hence 1 and not 2.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said.contains(QStringLiteral("one value"))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("y.csv"))));
}

// A picture or an output named in Latin-1 ("scan\xE9.png") was "No such file or
// directory", and a picture so named could be written over by its own curve.
TEST(ChartCommandLine, NamesThatAreNoUtf8ReadWriteAndRefuseByTheirBytes)
{
    QTemporaryDir dir;
    // The folder is kept as bytes so that names can be joined to it without passing through a
    // QString, which could not carry a lone \xE9 unchanged.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    ASSERT_TRUE(QFile::copy(chartFile(QStringLiteral("measured.png")), dir.filePath("plain.png")));
    const auto run = [&](const QByteArray& picture, const QByteArray& out) {
        return korvant::test::runWithRawArguments(QStringLiteral(SKETCHWELL_PATH),
                                                  {"--digitize", folder + picture, "--pick",
                                                   "300,200", "--tolerance", "20", folder + out});
    };
    // The run under plain names comes first, while the picture still has its plain name, and gives
    // the curve the later output is compared with.
    const korvant::test::RawRun plain = run("plain.png", "plain.csv");
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // std::rename takes the new name as raw bytes, so no encoding step comes between the test and
    // the file system.
    ASSERT_EQ(std::rename(folder + "plain.png", folder + "scan\xE9.png"), 0);

    const korvant::test::RawRun named = run("scan\xE9.png", "out\xFF.csv");
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    // The message shows the byte as the four characters \xE9, so the text stays readable in any
    // encoding.
    EXPECT_TRUE(named.err.startsWith("scan\\xE9.png: ")) << named.err.toStdString();
    const auto bytesOf = [](const QString& path) {
        NamedFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    const QByteArray curve = bytesOf(dir.filePath("plain.csv"));
    // Two empty or unreadable files would also be equal, so the reference curve is first shown to
    // have real content.
    EXPECT_GT(curve.count('\n'), 600);
    EXPECT_TRUE(bytesOf(fileNameFromBytes(folder + "out\xFF.csv")) == curve);

    // Input and output are the same file here, and writing would destroy the picture being read.
    const korvant::test::RawRun over = run("scan\xE9.png", "scan\xE9.png");
    EXPECT_EQ(over.status, 1);
    EXPECT_TRUE(over.err.contains("scan\\xE9.png\". It is the file being read"))
        << over.err.toStdString();
    // The picture is still there under its name, and the refused run has left no other file
    // behind.
    EXPECT_EQ(korvant::test::namesIn(dir.path()),
              (QList<QByteArray>{"out\xFF.csv", "plain.csv", "scan\xE9.png"}));
    // The files are removed through their byte names before QTemporaryDir clears the folder at the
    // end of the test.
    korvant::test::removeFilesIn(dir.path());
}

} // namespace
} // namespace korvant::sketch::test

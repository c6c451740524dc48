// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"

#include "analysis/ProgramCommand.h"
#include "tests/support/ByteNames.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace korvant {
namespace {

using Kind = ProgramCommand::Kind;

// The project of a table t (0, 1, 2), x (5, 7, 9) with one Graph-tab
// construction: column x, LSM of degree 7 with the derivative. The
// derivative of a straight line is constant: a level line at the top.
QByteArray exampleProject()
{
    QStringList lines{"2", "4", "1", "2", "1", "7"};
    for (int i = 0; i < 27; ++i)
        lines.append(QStringLiteral("-1"));
    lines += QStringList{"t", "0", "1", "2", "x", "5", "7", "9"};
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Rows of the red pixels (red above green and blue by at least `margin`, so
// that smoothed edges count and black or grey lines do not) in each column
// of a band: the highest and lowest row seen, and how many columns hold one.
struct Trace
{
    int top = INT_MAX;
    int bottom = -1;
    int columns = 0;
};

Trace redTrace(const QImage& image, double fromX, double toX, int margin)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Trace trace;
    for (int x = int(fromX * rgb.width()); x < int(toX * rgb.width()); ++x) {
        bool seen = false;
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) - std::max(qGreen(p), qBlue(p)) >= margin) {
                trace.top = std::min(trace.top, y);
                trace.bottom = std::max(trace.bottom, y);
                seen = true;
            }
        }
        trace.columns += seen ? 1 : 0;
    }
    return trace;
}

// The program itself, as a user's shell or a report script runs it: without
// a display, with exit statuses and messages to check.
class PicturesCommand : public testing::Test
{
protected:
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList& arguments)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name)); // no display at all
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KORVANT_system")),
            arguments);
        Run result;
        if (!program.waitForFinished(60000))
            return result;
        result.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(program.readAllStandardError());
        return result;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PicturesCommand, HelpAndWrongUsage)
{
    const Run help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    for (const char* form : {"--save-pictures NAME [--format bmp|png|svg|pdf] PROJECT.ksp",
                             "KORVANT_system [FILE]", "--help"})
        EXPECT_TRUE(help.out.contains(QLatin1String(form))) << form;

    const Run wrong = run({QStringLiteral("--save-pictures"), path("g")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err, help.out);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// "--format PNG" was refused, "--format jpg" printed the usage without saying what was
// wrong, and the usage left out CSV files.
TEST_F(PicturesCommand, FormatInAnyCaseAndAnUnknownOneNamed)
{
    const Run help = run({QStringLiteral("--help")});
    for (const char* extension : {".csv", ".tsv", ".ksdb", ".xlsx", ".xls", ".txt", ".ksp"})
        EXPECT_TRUE(help.out.contains(QLatin1String(extension))) << extension;

    QFile project(path("example.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(exampleProject());
    project.close();
    const Run upper = run({QStringLiteral("--save-pictures"), path("p"), QStringLiteral("--format"),
                           QStringLiteral("PNG"), path("example.ksp")});
    EXPECT_EQ(upper.status, 0) << upper.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("p.png")));

    const Run unknown =
        run({QStringLiteral("--save-pictures"), path("q"), QStringLiteral("--format"),
             QStringLiteral("jpg"), path("example.ksp")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.startsWith(
        QStringLiteral("The picture format \"jpg\" is unknown: give bmp, png, svg or pdf.\n")))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.endsWith(help.out));
    EXPECT_FALSE(QFile::exists(path("q.jpg")));
}

// Each error: exit status 1 and one line that names the file and the reason.
TEST_F(PicturesCommand, ErrorsAreOneLineNamingTheFile)
{
    QFile data(path("table.ksdb"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("1\r\n2\r\nt\r\n1\r\n");
    data.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder.ksp"));
    struct Case
    {
        QString project;
        QString reason;
    };
    const Case cases[] = {
        {path("missing.ksp"), QStringLiteral("No such file or directory")},
        {path("table.ksdb"), QStringLiteral("not a project")},
        {path("folder.ksp"), QStringLiteral("not a project")},
    };
    for (const Case& c : cases) {
        const Run result = run({QStringLiteral("--save-pictures"), path("g"), c.project});
        EXPECT_EQ(result.status, 1) << c.project.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.project)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("g.bmp")));
}

// A project and pictures named in Latin-1 ("proj\xE9.ksp") were "No such file or
// directory" and pictures of other names.
TEST_F(PicturesCommand, NamesThatAreNoUtf8KeepTheirBytes)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    QFile project(path("example.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(exampleProject());
    project.close();
    ASSERT_EQ(::rename(folder + "example.ksp", folder + "proj\xE9.ksp"), 0);
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KORVANT_system"));

    const test::RawRun saved =
        test::runWithRawArguments(program, {"--save-pictures", folder + "pic\xFF", "--format",
                                            "png", folder + "proj\xE9.ksp"});
    EXPECT_EQ(saved.status, 0) << saved.err.toStdString();
    EXPECT_EQ(test::namesIn(dir.path()), (QList<QByteArray>{"pic\xFF-pp.png", "pic\xFF-ppp.png",
                                                            "pic\xFF.png", "proj\xE9.ksp"}));

    const test::RawRun missing = test::runWithRawArguments(
        program, {"--save-pictures", folder + "pic", folder + "gone\xE9.ksp"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("gone\\xE9.ksp\". No such file or directory"))
        << missing.err.toStdString();
    test::removeFilesIn(dir.path());
}

// The example's three pictures in each format: the graph's level line in the
// first slot's red across the top of the plot, and the two portraits (drawn
// in dark red) empty, since the project draws none.
TEST_F(PicturesCommand, ExampleProjectGivesItsCurveInEveryFormat)
{
    QFile project(path("example.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(exampleProject());
    project.close();

    for (const QString format : {"bmp", "png", "svg", "pdf"}) {
        const QString name = path(QStringLiteral("pictures-") + format);
        const Run result = run({QStringLiteral("--save-pictures"), name, QStringLiteral("--format"),
                                format, path("example.ksp")});
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty() && result.err.isEmpty())
            << format.toStdString() << ": " << result.err.toStdString();

        QImage pictures[3];
        const QString suffixes[] = {"", "-pp", "-ppp"};
        for (int i = 0; i < 3; ++i) {
            const QString file = name + suffixes[i] + u'.' + format;
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            if (format == u"svg") {
                QSvgRenderer svg(file);
                ASSERT_TRUE(svg.isValid()) << file.toStdString();
                pictures[i] = QImage(svg.viewBox().size(), QImage::Format_RGB32);
                pictures[i].fill(Qt::white);
                QPainter painter(&pictures[i]);
                svg.render(&painter);
            } else if (format == u"pdf") {
                QProcess raster;
                raster.start(QStringLiteral("pdftoppm"),
                             QStringList{QStringLiteral("-png"), QStringLiteral("-r"),
                                         QStringLiteral("96"), QStringLiteral("-singlefile"), file,
                                         file});
                ASSERT_TRUE(raster.waitForFinished(20000));
                pictures[i] = QImage(file + QStringLiteral(".png"));
            } else {
                pictures[i] = QImage(file);
            }
            ASSERT_FALSE(pictures[i].isNull()) << file.toStdString();
        }
        // The graph chart of the designed window: its width less the side panel.
        EXPECT_NEAR(pictures[0].width(), 790, 2) << format.toStdString();
        const Trace line = redTrace(pictures[0], 0.1, 0.8, 60);
        EXPECT_GE(line.columns, int(0.69 * pictures[0].width())) << format.toStdString();
        EXPECT_LE(line.bottom - line.top, 3) << format.toStdString();
        EXPECT_LT(line.bottom, pictures[0].height() / 20) << format.toStdString();
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(redTrace(pictures[i], 0.05, 0.95, 30).columns, 0)
                << format.toStdString() << suffixes[i].toStdString();
    }
}

// A project with both portraits: each is drawn into its own picture.
TEST_F(PicturesCommand, PortraitsAreDrawnIntoTheirPictures)
{
    QStringList lines{"2", "41"};
    for (int i = 0; i < 24; ++i)
        lines.append(QStringLiteral("-1"));
    lines += QStringList{"0", "1", "5", "0", "1", "1", "5", "sin"};
    for (int i = 0; i < 40; ++i)
        lines.append(QString::number(std::sin(i * 0.3), 'f', 4));
    lines.append(QStringLiteral("cos"));
    for (int i = 0; i < 40; ++i)
        lines.append(QString::number(std::cos(i * 0.3), 'f', 4));
    QFile project(path("portraits.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    project.close();

    const Run result = run({QStringLiteral("--save-pictures"), path("p"), path("portraits.ksp")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // No graph (the legend at the right keeps its colour symbols).
    EXPECT_EQ(redTrace(QImage(path("p.bmp")), 0.05, 0.85, 30).columns, 0);
    for (const char* name : {"p-pp.bmp", "p-ppp.bmp"}) {
        const QImage picture(path(QLatin1String(name)));
        ASSERT_FALSE(picture.isNull()) << name;
        const Trace figure = redTrace(picture, 0.0, 1.0, 30);
        // A closed figure around the middle, a good part of the chart high.
        EXPECT_GT(figure.columns, picture.width() / 4) << name;
        EXPECT_GT(figure.bottom - figure.top, picture.height() / 4) << name;
    }
}

// The labels of an SVG picture are text, in a face any browser has.
TEST_F(PicturesCommand, SvgKeepsTextAsText)
{
    QFile project(path("example.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(exampleProject());
    project.close();
    const Run result =
        run({QStringLiteral("--save-pictures"), path("g"), QStringLiteral("--format"),
             QStringLiteral("svg"), path("example.ksp")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    QFile file(path("g.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    QStringList families;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.attributes().hasAttribute(QLatin1String("font-family")))
            families.append(xml.attributes().value(QLatin1String("font-family")).toString());
        if (xml.name() == u"text")
            texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    // A browser without the chart's fonts would draw serif letters.
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families)
        EXPECT_TRUE(family.endsWith(QLatin1String("sans-serif"))) << family.toStdString();
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("x"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("-0.5")) || texts.contains(QStringLiteral("-0,5")))
        << texts.join(u'|').toStdString();
}

// A name that cannot be written: the first picture's error, nothing written.
TEST_F(PicturesCommand, UnwritableNameIsAnErrorNamingThePicture)
{
    QFile project(path("example.ksp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(exampleProject());
    project.close();
    const QString name = path("no/such/folder/g");
    const Run result = run({QStringLiteral("--save-pictures"), name, path("example.ksp")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("Cannot create file \"%1.bmp\". ").arg(name)))
        << result.err.toStdString();
}

} // namespace
} // namespace korvant

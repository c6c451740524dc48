// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"
#include "OutputTestSupport.h"
#include "platform/widgets/HelpWindow.h"

#include "analysis/ResourceDir.h"
#include "tests/support/Unprivileged.h"

#include "platform/core/NumberFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>

#include <grp.h>
#include <unistd.h>

namespace korvant {
namespace {

const QString Russian = QStringLiteral("Построить");

class Output : public testing::Test
{
protected:
    // The window is a member, so it is already built when this body runs. Showing it and letting
    // the pending events run gives the charts their laid-out size, which the picture tests compare
    // with the size of the saved files.
    Output()
    {
        setDecimalSeparator(QLatin1Char('.'));
        form.show(); // the charts take their on-screen size
        QCoreApplication::processEvents();
    }

    // One column of the numbers 1..n drawn on the Graph tab at once: a
    // rising straight line in the first slot's colour.
    void constructRisingLine(int n = 40)
    {
        // Row 0 holds the column's title and the values start at row 1, so n = 40 fills rows 1 to
        // 40 and must give 40 points.
        form.table.setCell(0, 0, QStringLiteral("Rise"));
        for (int i = 1; i <= n; ++i)
            form.table.setCell(0, i, QString::number(i));
        form.ZapolnenieComboboxov();
        // The cells were set directly and not by opening a file, so the button is enabled by hand;
        // click() on a disabled button does nothing.
        form.ui.consGraph->setEnabled(true);
        form.state.LogActive = true;
        form.ui.consGraph->click();
        // An ASSERT needs a function returning void, and its failure leaves this helper alone: the
        // calling test's body still runs on.
        ASSERT_EQ(form.ui.Chart1->series(0).count(), n);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Must stand before form, which is built with a reference to it; members are destroyed in
    // reverse order, so the runner also outlives the window.
    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

// Mean row of the pixels of this colour in a band of columns; -1 when none.
double meanRowOf(const QImage& image, QColor colour, double fromX, double toX)
{
    // One fixed pixel format lets the same loop read BMP, PNG and rendered pictures. The band is
    // given as fractions of the width: in an image 800 wide, 0.1 to 0.25 covers columns 80 to 199.
    // Rows count downwards, so a larger mean is lower in the picture.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = int(fromX * rgb.width()); x < int(toX * rgb.width()); ++x) {
            const QColor c = QColor::fromRgb(rgb.pixel(x, y));
            // The three channel differences are added, which lets slightly smoothed pixels count.
            // Against pure red, (255, 29, 29) differs by 58 and counts, while (255, 30, 30)
            // differs by 60 and does not.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                60) {
                sum += y;
                ++n;
            }
        }
    return n == 0 ? -1 : sum / n;
}

// The extension comes from the chosen filter and is added even if the typed name already ends in
// it, so "graph.bmp" gives "graph.bmp.bmp". The second and third picture get their suffix before
// that added extension.
TEST_F(Output, SaveNamesFollowTheTypedNameWhateverItEndsIn)
{
    struct Case
    {
        QString typed;
        int filter;
        QStringList files;
    };
    const Case cases[] = {
        {"graph", 1, {"graph.bmp", "graph-pp.bmp", "graph-ppp.bmp"}},
        {"graph.bmp", 1, {"graph.bmp.bmp", "graph.bmp-pp.bmp", "graph.bmp-ppp.bmp"}},
        {"graph", 2, {"graph.png", "graph-pp.png", "graph-ppp.png"}},
        {"graph", 3, {"graph.svg", "graph-pp.svg", "graph-ppp.svg"}},
        {"report.pdf", 4, {"report.pdf.pdf", "report.pdf-pp.pdf", "report.pdf-ppp.pdf"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the listing below holds this case's files and no others;
        // a surplus file fails the comparison just as a missing one does.
        QTemporaryDir folder;
        runner.answerFile(folder.filePath(c.typed), c.filter);
        form.ui.SaveToBitmapAction->trigger();
        EXPECT_TRUE(runner.messages.isEmpty());
        QStringList written = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        QStringList expected = c.files;
        // The folder is listed by name, where '-' sorts before '.': graph-pp.bmp, graph-ppp.bmp,
        // graph.bmp. The cases name the plain file first, so they are sorted the same way before
        // comparing.
        expected.sort();
        EXPECT_EQ(written, expected) << c.typed.toStdString() << " filter " << c.filter;
    }
    // The runner keeps the requests of the five saves; the first shows the dialog as it is offered
    // before an earlier choice could have changed it.
    const FileDialogRequest& asked = runner.fileRequests.first();
    EXPECT_EQ(asked.kind, FileDialogKind::Save);
    EXPECT_EQ(asked.title, QStringLiteral("Save"));
    EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("bitmap file(*.bmp)|*.bmp|")));
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(asked.defaultExt.isEmpty());
}

// Before any construction the three empty charts are still written, each at
// the size it has on screen.
TEST_F(Output, EmptyChartsAreSavedAtTheirOnScreenSize)
{
    runner.answerFile(path("empty"));
    form.ui.SaveToBitmapAction->trigger();
    ASSERT_TRUE(runner.messages.isEmpty());
    const std::pair<const char*, Chart*> pictures[] = {{"empty.bmp", form.ui.Chart1},
                                                       {"empty-pp.bmp", form.ui.Chart2},
                                                       {"empty-ppp.bmp", form.ui.Chart3}};
    for (const auto& [name, chart] : pictures) {
        const QImage image(path(QLatin1String(name)));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), chart->size()) << name;
        // Keeps the size comparison meaningful: a chart that was never laid out could match its
        // picture and still be far too small.
        EXPECT_GT(chart->width(), 500) << name;
    }
}

// The check takes in the whole folder and not just the three expected names, so a stray or
// temporary file would fail it too.
TEST_F(Output, CancelledSaveWritesNothing)
{
    runner.answerCancel();
    form.ui.SaveToBitmapAction->trigger();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(Output, SavedBitmapShowsTheCurveInItsColourWhereItRuns)
{
    constructRisingLine();
    runner.answerFile(path("line"));
    form.ui.SaveToBitmapAction->trigger();
    const QImage image(path("line.bmp"));
    ASSERT_FALSE(image.isNull());
    // Rising from left to right: its red pixels sit lower on the left.
    const double left = meanRowOf(image, Qt::red, 0.1, 0.25);
    const double right = meanRowOf(image, Qt::red, 0.55, 0.7);
    // meanRowOf answers -1 when it finds no red. Without these two checks a missing right part
    // would pass below: a left mean of 300 less -1 is 301.
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    // The two bands must differ by a fifth of the height, for example by more than 120 rows in a
    // picture 600 high, so a level or falling line fails.
    EXPECT_GT(left - right, image.height() / 5.0);
}

// Vector pictures keep the curve as a path in its colour and the labels as
// text, and draw the same picture when read back.
TEST_F(Output, SvgIsXmlWithTextAndTheCurveInItsColour)
{
    constructRisingLine();
    runner.answerFile(path("line"), 3);
    form.ui.SaveToBitmapAction->trigger();
    QFile file(path("line.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    int redPaths = 0;
    QStringView stroke; // the generator sets the pen on the group around the shapes
    // Kept as a QString of its own because it is needed after further readNext() calls, when a
    // view into the reader's text may no longer hold.
    QString groupStroke;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"g")
            groupStroke = xml.attributes().value(QLatin1String("stroke")).toString();
        // A shape's own stroke wins; otherwise it takes that of the group opened last. For a group
        // with stroke "#ff0000" around a bare polyline, the polyline therefore counts as red.
        stroke = xml.attributes().hasAttribute(QLatin1String("stroke"))
                     ? xml.attributes().value(QLatin1String("stroke"))
                     : QStringView(groupStroke);
        if ((name == u"path" || name == u"polyline") && stroke == u"#ff0000")
            ++redPaths;
        else if (name == u"text")
            texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    // atEnd() also becomes true when the reader stops at malformed XML, so this check tells a
    // fully read file from one that broke off.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(redPaths, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Rise"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("0.5")) || texts.contains(QStringLiteral("0,5")))
        << texts.join(u'|').toStdString();

    QSvgRenderer renderer(path("line.svg"));
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(form.ui.Chart1->size(), QImage::Format_RGB32);
    // A new QImage has undefined contents; without the fill, leftover memory could be taken for
    // red pixels.
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    EXPECT_GT(meanRowOf(drawn, Qt::red, 0.1, 0.25) - meanRowOf(drawn, Qt::red, 0.55, 0.7),
              drawn.height() / 5.0);
}

TEST_F(Output, PdfIsOnePageOfTheChartsProportionsWithTextAsText)
{
    constructRisingLine();
    runner.answerFile(path("line"), 4);
    form.ui.SaveToBitmapAction->trigger();
    ASSERT_TRUE(QFile::exists(path("line.pdf")));

    QProcess text;
    // The "-" sends the extracted text to standard output. If the tool is not installed or hangs,
    // waitForFinished returns false and the test fails at the next line.
    text.start(QStringLiteral("pdftotext"), {path("line.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Rise"));

    QProcess raster;
    // At 96 dots per inch a chart 800 pixels wide, laid on a page of 600 points, comes back as 800
    // pixels. With -singlefile the name is page.png without a page number. The tolerance of 2
    // below takes up rounding.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                  QStringLiteral("-singlefile"), path("line.pdf"), path("page")});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage page(path("page.png"));
    ASSERT_FALSE(page.isNull());
    const QSize chart = form.ui.Chart1->size();
    EXPECT_NEAR(page.width(), chart.width(), 2);
    EXPECT_NEAR(page.height(), chart.height(), 2);
    EXPECT_GT(meanRowOf(page, Qt::red, 0.1, 0.25) - meanRowOf(page, Qt::red, 0.55, 0.7),
              page.height() / 5.0);
}

// The old files hold plain text, which QImage cannot load. A picture that loads afterwards
// therefore proves that the file was replaced, not merely that a file of that name exists.
TEST_F(Output, ExistingPicturesAreReplaced)
{
    for (const char* name : {"old.bmp", "old-pp.bmp", "old-ppp.bmp"}) {
        QFile file(path(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("stale");
    }
    runner.answerFile(path("old"));
    form.ui.SaveToBitmapAction->trigger();
    for (const char* name : {"old.bmp", "old-pp.bmp", "old-ppp.bmp"})
        EXPECT_FALSE(QImage(path(QLatin1String(name))).isNull()) << name;
}

// A picture that cannot be written ends the command with the file error: the
// one before it stays, the ones after it are not written.
TEST_F(Output, FailedPictureStopsTheRestWithTheSystemsReason)
{
    // A folder bearing the second picture's name makes just that write fail, which puts the
    // failure between a written picture and one not yet begun.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("graph-pp.bmp"))); // in the way
    runner.answerFile(path("graph"));
    form.ui.SaveToBitmapAction->trigger();
    ASSERT_EQ(runner.messages.size(), 1);
    const QString text = runner.messages.first().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot create file \"%1\". ")
                                    .arg(QDir::toNativeSeparators(path("graph-pp.bmp")))))
        << text.toStdString();
    // The reason's wording belongs to the system, so only its presence is checked: the message
    // must be longer than the fixed words and the path together.
    EXPECT_GT(text.size(),
              QStringLiteral("Cannot create file \"\". ").size() + path("graph-pp.bmp").size());
    EXPECT_FALSE(QImage(path("graph.bmp")).isNull());
    EXPECT_FALSE(QFile::exists(path("graph-ppp.bmp")));
}

// Root writes into read-only folders, so under root the test runs again as
// nobody in a fresh copy of this program (a window cannot be built in a
// forked child of a process whose Qt already runs). Returns true in the
// process that should go on with the test.
bool continueUnprivileged()
{
    if (::geteuid() != 0)
        return true;
    // The variable marks the restarted copy. Without it the copy, which also starts as root, would
    // start another copy of itself, and so on.
    if (qEnvironmentVariableIsSet("KORVANT_TEST_UNPRIVILEGED")) {
        // The order matters: groups first, then the group id, the user id last, since after setuid
        // the process no longer has the right to change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(test::NobodyGid) != 0 ||
            ::setuid(test::NobodyUid) != 0)
            ADD_FAILURE() << "could not give up root";
        return true;
    }
    // The running test's own names make the filter, so the copy runs this one test, here
    // OutputUnprivileged.ReadOnlyFolderStopsAtTheFirstPicture.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANT_TEST_UNPRIVILEGED"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    EXPECT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test also ends with exit code 0, so the summary line is needed to
    // show that the test really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

// Deliberately without the Output fixture: a fixture builds its folder and window before the body
// runs, which would be while the process is still root.
TEST(OutputUnprivileged, ReadOnlyFolderStopsAtTheFirstPicture)
{
    if (!continueUnprivileged())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    ScriptedDialogRunner runner;
    TForm1 form{runner};
    runner.answerFile(dir.filePath(QStringLiteral("graph")));
    form.ui.SaveToBitmapAction->trigger();
    // Writing is allowed again before the first ASSERT, which may leave the function, so the
    // temporary folder can be cleaned up on every path.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages.first().text,
              QStringLiteral("Cannot create file \"%1\". Permission denied")
                  .arg(dir.filePath(QStringLiteral("graph.bmp"))));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Each chart is its own landscape job, in tab order, and the printer keeps
// the orientation it had.
TEST_F(Output, PrintsThreeLandscapeJobsInOrder)
{
    constructRisingLine();
    auto printers = std::make_unique<test::PdfPrinters>(dir.path());
    // The reference is taken before the pointer is moved into the window. Moving a unique_ptr does
    // not move the object, so jobs and printer can still be read here afterwards.
    test::PdfPrinters& pdf = *printers;
    form.setPrinters(std::move(printers));
    form.ui.PrintAction->trigger();

    ASSERT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(pdf.jobs, (QStringList{"Chart1", "Chart2", "Chart3"}));
    // PdfPrinters starts in portrait, so portrait here together with the wide pages below shows
    // that the orientation was changed for the jobs and then put back.
    EXPECT_EQ(pdf.printer.pageLayout().orientation(), QPageLayout::Portrait);
    // These names follow startJob, which puts the number of jobs so far before the chart's name; a
    // job out of order would leave its file missing under the expected name.
    for (const QString name : {"1 Chart1", "2 Chart2", "3 Chart3"}) {
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     QStringList{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-singlefile"), path(name + QStringLiteral(".pdf")),
                                 path(name)});
        ASSERT_TRUE(raster.waitForFinished(20000));
        const QImage page(path(name + QStringLiteral(".png")));
        ASSERT_FALSE(page.isNull()) << name.toStdString();
        EXPECT_GT(page.width(), page.height()) << name.toStdString();
    }
    const QImage first(path("1 Chart1.png"));
    EXPECT_GT(meanRowOf(first, Qt::red, 0.15, 0.3) - meanRowOf(first, Qt::red, 0.5, 0.6),
              first.height() / 6.0);
}

// The tallest of a PDF's words as a share of its page height; -1 when a word
// lies beyond the page.
double tallestWordShare(const QString& pdf)
{
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!boxes.waitForFinished(20000))
        return -1;
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page [^>]*height=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"-?[0-9.]+\" "
                       "yMax=\"(-?[0-9.]+)\""));
    const double pageHeight = pageTag.match(html).captured(1).toDouble();
    double tallest = 0;
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch word = it.next();
        if (word.captured(1).toDouble() < 0 || word.captured(3).toDouble() > pageHeight)
            return -1;
        tallest = std::max(tallest, word.captured(3).toDouble() - word.captured(2).toDouble());
    }
    return pageHeight > 0 ? tallest / pageHeight : -1;
}

// Printed at the printer's own resolution, the axis numbers came out about
// fifteen times too large and ran off the page.
TEST_F(Output, PrintedTextKeepsItsSizeBesideTheChart)
{
    constructRisingLine();
    runner.answerFile(path("screen"), 4);
    form.ui.SaveToBitmapAction->trigger();
    auto printers = std::make_unique<test::PdfPrinters>(dir.path());
    form.setPrinters(std::move(printers));
    form.ui.PrintAction->trigger();
    ASSERT_TRUE(runner.messages.isEmpty());

    const double onScreen = tallestWordShare(path("screen.pdf"));
    const double printed = tallestWordShare(path("1 Chart1.pdf"));
    ASSERT_GT(onScreen, 0);
    ASSERT_GT(printed, 0);
    // The page's proportions differ from the chart's, so allow some slack.
    EXPECT_LT(printed / onScreen, 1.6);
    EXPECT_GT(printed / onScreen, 0.6);
}

// Without any printer the command ends with the standard error and prints
// nothing. (A machine with a default printer would print; it skips there.)
TEST_F(Output, NoDefaultPrinterIsTheStandardError)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    // No printers are set here, so the command works with the window's own and meets the machine's
    // real state.
    form.ui.PrintAction->trigger();
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages.first().text,
              QStringLiteral("There is no default printer currently selected"));
    EXPECT_EQ(runner.messages.first().icon, MessageIcon::Error);
}

// The PDF is to go into a folder that does not exist, so the job cannot begin. Chart1 is in the
// list all the same, because startJob records the name before the printer tries to open its file.
TEST_F(Output, PrinterErrorIsReportedAndTheOrientationRestored)
{
    auto printers = std::make_unique<test::PdfPrinters>(path("missing/folder"));
    test::PdfPrinters& pdf = *printers;
    form.setPrinters(std::move(printers));
    form.ui.PrintAction->trigger();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages.first().text, QStringLiteral("Printer selected is not valid"));
    EXPECT_EQ(pdf.jobs, QStringList{"Chart1"}); // the first failure ends the command
    EXPECT_EQ(pdf.printer.pageLayout().orientation(), QPageLayout::Portrait);
}

// The page follows the Construct button's caption; a page that is missing,
// or a desktop that cannot open it, shows nothing.
TEST_F(Output, HelpOpensThePageOfTheInterfaceLanguage)
{
    const QString eng = path("Help/Eng/KORVANT system help eng.htm");
    const QString rus = path("Help/Rus/KORVANT system help rus.htm");
    QDir().mkpath(path("Help/Eng"));
    QDir().mkpath(path("Help/Rus"));
    for (const QString& page : {eng, rus}) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString caption;
        QString page;
    };
    const Case cases[] = {{"Construct", eng},
                          {Russian, rus},
                          {QStringLiteral("Построить!"), eng},
                          {QStringLiteral("Постройка"), eng},
                          {QString(), eng}};
    form.setHelpFolder(path("Help"));
    for (const Case& c : cases) {
        auto shell = std::make_unique<test::RecordingShell>();
        test::RecordingShell& asked = *shell;
        form.setShell(std::move(shell));
        form.ui.consGraph->setText(c.caption);
        form.ui.HelpAction->trigger();
        EXPECT_EQ(asked.opened, QStringList{c.page}) << c.caption.toStdString();
    }

    // A desktop that cannot open the page: the program's own window shows it,
    // its pictures included, and the next request raises the same window.
    {
        QFile file(eng);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><head><title>KORVANT help</title></head><body><h1>Tolerance</h1>"
                   "<img src=\"pictures/dot.png\"></body></html>");
        QDir().mkpath(path("Help/Eng/pictures"));
        QImage dot(3, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(path("Help/Eng/pictures/dot.png")));
    }
    form.ui.consGraph->setText(QStringLiteral("Construct"));
    for (int time = 0; time < 2; ++time) {
        form.setShell(std::make_unique<test::RecordingShell>(false));
        form.ui.HelpAction->trigger();
    }
    const QList<HelpWindow*> helps = form.findChildren<HelpWindow*>();
    ASSERT_EQ(helps.size(), 1);
    EXPECT_TRUE(helps[0]->isVisible());
    EXPECT_EQ(helps[0]->windowTitle(), QStringLiteral("KORVANT help"));
    EXPECT_TRUE(helps[0]->browser()->toPlainText().contains(QStringLiteral("Tolerance")));
    const QVariant picture = helps[0]->browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("pictures/dot.png")));
    EXPECT_EQ(QImage::fromData(picture.toByteArray()).size(), QSize(3, 2));
    helps[0]->close();

    QFile::remove(eng);
    auto shell = std::make_unique<test::RecordingShell>();
    test::RecordingShell& asked = *shell;
    form.setShell(std::move(shell));
    form.ui.consGraph->setText(QStringLiteral("Construct"));
    form.ui.HelpAction->trigger();
    EXPECT_TRUE(asked.opened.isEmpty());
    EXPECT_TRUE(runner.messages.isEmpty());
}

// The pages the build puts beside the program are the ones Help opens; each
// reads on its own: every picture it shows and every section it links to is
// there, nothing comes from the network, nothing runs.
TEST(HelpPages, BothLanguagesLieBesideTheProgramComplete)
{
    const QDir folder(resourceDir(QStringLiteral("Help")));
    for (const char* page :
         {"Eng/KORVANT system help eng.htm", "Rus/KORVANT system help rus.htm"}) {
        const QString path = folder.filePath(QLatin1String(page));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<html"))) << page;
        // The bare "//" also catches addresses written without a scheme, which the two entries
        // before it would miss.
        for (const char* banned : {"http:", "https:", "//", "<script", "javascript:", "<iframe"})
            EXPECT_FALSE(html.contains(QLatin1String(banned), Qt::CaseInsensitive))
                << page << " " << banned;

        const QDir pageFolder = QFileInfo(path).dir();
        int pictures = 0;
        const QRegularExpression source(QStringLiteral("<img src=\"([^\"]+)\""));
        for (const QRegularExpressionMatch& m : source.globalMatch(html)) {
            ++pictures;
            EXPECT_FALSE(QImage(pageFolder.filePath(m.captured(1))).isNull())
                << page << " " << m.captured(1).toStdString();
        }
        // Also guards the pattern itself: if the pages wrote their img tags differently, the loop
        // would match nothing and check nothing.
        EXPECT_GE(pictures, 8) << page;
        const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        // A link to "#name" needs an id="name" in the same page.
        for (const QRegularExpressionMatch& m : link.globalMatch(html))
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(m.captured(1))))
                << page << " #" << m.captured(1).toStdString();
    }
}

} // namespace
} // namespace korvant

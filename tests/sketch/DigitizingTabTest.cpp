// SPDX-License-Identifier: GPL-3.0-or-later
#include "SketchTestSupport.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <functional>
#include <optional>

namespace korvant::sketch::test {
namespace {

// Runs the Digitizing tab of a real main window from picture to curve file. A test saves a small
// picture into the temporary folder, queues that path with the scripted dialog runner and triggers
// the open action. It then clicks the image to take a colour, queues an output path and triggers
// the scan, whose file is read back and compared. An answer has to be queued before the action
// that opens its dialog. Heights count rows from the bottom, the bottom row being 1, so row 0 of a
// picture 5 high gives 5.
constexpr QRgb Curve = 0xff0ac81e; // 10, 200, 30
constexpr QRgb Paper = 0xffffffff;

// A small picture: white, with the pixels the case sets.
QImage picture(int width, int height, const std::vector<std::pair<QPoint, QRgb>>& pixels)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size holds uninitialized pixels, so without this fill the background
    // could match a colour by chance.
    image.fill(Paper);
    for (const auto& [point, colour] : pixels)
        image.setPixel(point, colour);
    return image;
}

class DigitizingTabTest : public SketchWindowTest
{
protected:
    // The lookup searches the form, so it relies on the base constructor having built the window
    // before this initializer runs.
    DigitizingTabTest() : image(child<QLabel>("Image1")) {}

    // The suffix of the name decides the file format Qt saves in. The ASSERT leaves only this
    // helper when saving fails; the calling test goes on.
    void open(const QImage& source, const QString& name = "picture.bmp")
    {
        ASSERT_TRUE(source.save(path(name)));
        runner.answerFile(path(name));
        action("ToolButton1")->trigger();
    }
    // QTest takes (0, 0) for "the centre", so picks avoid that corner.
    void pick(QPoint point) { QTest::mouseClick(image, Qt::LeftButton, {}, point); }
    // Only hands the form an output name and thereby enables the scan; nothing is scanned here.
    void chooseOutput(const QString& name)
    {
        runner.answerFile(path(name));
        action("ToolButton3")->trigger();
    }
    // Chooses the output anew on each call, because a successful scan clears the name and disables
    // the scan action.
    QStringList digitize(const QString& name = "curve.txt")
    {
        chooseOutput(name);
        action("ToolButton4")->trigger();
        return readCrLfLines(path(name));
    }
    // The window's largest outer size, frame included.
    QSize outerLimit() const
    {
        // maximumSize() leaves out the window frame, so the frame's share, frameGeometry() minus
        // geometry(), is added back. Comparisons with the picture's size then hold whatever frame
        // the platform draws.
        return form->maximumSize() + form->frameGeometry().size() - form->geometry().size();
    }
    QColor swatch() const { return child<QFrame>("Panel1")->palette().color(QPalette::Window); }

    QLabel* image;
};

// One run of the parameterized scan test: a picture, the place to click and the heights the file
// should list.
struct ScanCase
{
    const char* name;
    QImage source;
    std::optional<QPoint> pickAt; // none: no pick in this run
    // One height for each column that has a match, from left to right. A column without one is
    // left out, so positions in this list are not column numbers.
    std::vector<int> heights;
};

class ScanCases : public DigitizingTabTest, public testing::WithParamInterface<ScanCase>
{
};

// With nothing picked the window's initial colour is the one searched for, which NoPickFindsBlack
// relies on.
TEST_P(ScanCases, SavesTopmostPixelOfTheColourPerColumn)
{
    open(GetParam().source);
    if (GetParam().pickAt)
        pick(*GetParam().pickAt);
    EXPECT_EQ(digitize(), expectedLines("default", GetParam().heights));
}

// Both ends are included, so row(7, 1, 1, Curve) is the single pixel at column 1 of row 7.
std::vector<std::pair<QPoint, QRgb>> row(int y, int from, int to, QRgb colour)
{
    std::vector<std::pair<QPoint, QRgb>> pixels;
    for (int x = from; x <= to; ++x)
        pixels.push_back({QPoint(x, y), colour});
    return pixels;
}

std::vector<std::pair<QPoint, QRgb>> join(std::vector<std::vector<std::pair<QPoint, QRgb>>> parts)
{
    std::vector<std::pair<QPoint, QRgb>> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// These pictures are built during static initialization, before any QApplication exists. QImage
// allows that, QPixmap would not. Two cases traced: the thick curve has matches at rows 2, 3, 4
// and 7 of 9, and the topmost gives 9 - 2 = 7. In the paper case row 0 is covered by the curve, so
// the first white row is 1 and each column gives 4 - 1 = 3.
const ScanCase scanCases[] = {
    {"LineOnTheTopRow", picture(8, 5, row(0, 0, 7, Curve)), QPoint(3, 0), {5, 5, 5, 5, 5, 5, 5, 5}},
    {"ThickCurveAndRepeatedColourGiveTheTopmost",
     picture(4, 9,
             join({row(2, 0, 3, Curve), row(3, 0, 3, Curve), row(4, 0, 3, Curve),
                   row(7, 1, 1, Curve)})),
     QPoint(1, 7),
     {7, 7, 7, 7}},
    {"OneComponentOffIsNoMatch",
     picture(5, 6,
             {{QPoint(1, 1), 0xff0ac81f},
              {QPoint(2, 1), 0xff0bc81e},
              {QPoint(3, 1), 0xff0ac91e},
              {QPoint(4, 4), Curve}}),
     QPoint(4, 4),
     {2}},
    {"ColumnsWithoutTheColourAddNoLine",
     picture(7, 6, {{QPoint(1, 3), Curve}, {QPoint(4, 1), Curve}, {QPoint(6, 5), 0xff000000}}),
     QPoint(1, 3),
     {3, 5}},
    {"NoPickFindsBlack",
     picture(6, 5, {{QPoint(2, 2), 0xff000000}, {QPoint(5, 4), 0xff000000}, {QPoint(3, 0), Curve}}),
     std::nullopt,
     {3, 1}},
    {"PickBeyondTheEdgeMatchesNothing",
     picture(6, 5, join({row(1, 0, 5, Curve), row(3, 0, 5, Paper)})),
     QPoint(8, 2),
     {}},
    {"PickBelowTheBottomMatchesNothing", picture(6, 5, row(4, 0, 5, Paper)), QPoint(2, 7), {}},
    // Rows of 4 pixels need no padding: the last pixel ends the image.
    {"BottomRightCornerOfAnUnpaddedPicture",
     picture(4, 2, {{QPoint(3, 1), Curve}}),
     QPoint(3, 1),
     {1}},
    {"PaperPickedGivesEveryColumn", picture(3, 4, row(0, 0, 2, Curve)), QPoint(1, 1), {3, 3, 3}},
};

// GoogleTest puts these names into the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Pictures, ScanCases, testing::ValuesIn(scanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigitizingTabTest, ButtonStatesThroughTheWorkingOrder)
{
    QAction* open1 = action("ToolButton1");
    QAction* save = action("ToolButton3");
    QAction* scan = action("ToolButton4");
    QAction* clear = action("ToolButton9");
    // Takes all five states in one vector, so a single comparison also catches a button that
    // changed when it should not have. isHidden() is used because it does not depend on whether
    // the parent is visible.
    const auto states = [&] {
        return std::vector<bool>{open1->isEnabled(), save->isEnabled(), scan->isEnabled(),
                                 clear->isEnabled(), !image->isHidden()};
    };
    using S = std::vector<bool>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(states(), (S{true, false, false, false, false}));

    open(picture(20, 10, row(5, 0, 19, Curve)));
    EXPECT_EQ(states(), (S{true, true, false, true, true}));
    // The limit follows the picture plus a fixed margin: 45 x 119 for a picture of 20 x 10.
    EXPECT_EQ(outerLimit(), QSize(20 + 25, 10 + 109));
    EXPECT_EQ(messageTexts(),
              QStringList{"Choose the color that will be adopted for the color chart(click the "
                          "mouse on the color)"});

    chooseOutput("out.txt");
    EXPECT_EQ(states(), (S{true, true, true, true, true}));
    EXPECT_EQ(form->digitizeFileName(), path("out.txt"));
    const FileDialogRequest saveRequest = runner.fileRequests.last();
    EXPECT_EQ(saveRequest.title, "Save");
    EXPECT_EQ(saveRequest.filter, "TXT|*.txt|CSV (x,y)|*.csv");
    EXPECT_EQ(saveRequest.defaultExt, "txt");

    pick(QPoint(3, 5));
    EXPECT_EQ(swatch(), QColor::fromRgb(Curve));

    // Opening again keeps the colour, the output and ToolButton4.
    open(picture(30, 12, {}), "second.bmp");
    // The scan stays enabled because the output chosen for the first picture still stands.
    EXPECT_EQ(states(), (S{true, true, true, true, true}));
    EXPECT_EQ(form->curveColor(), Curve);
    EXPECT_EQ(form->digitizeFileName(), path("out.txt"));
    EXPECT_EQ(outerLimit(), QSize(30 + 25, 12 + 109));

    // The second picture is all white and the colour is still Curve, so no column matches. The
    // scan succeeds all the same and leaves a file with just its title line.
    scan->trigger();
    EXPECT_EQ(states(), (S{true, false, false, false, false}));
    // The message has further lines after the first, so only the first is compared.
    EXPECT_EQ(messageTexts().last().section(u'\n', 0, 0), "Ready");
    EXPECT_TRUE(form->digitizeFileName().isEmpty());
    // QWIDGETSIZE_MAX is Qt's value for a widget without a size limit.
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(readCrLfLines(path("out.txt")), QStringList{"default"});
}

TEST_F(DigitizingTabTest, ClearHidesAndUnlimitsButKeepsPictureAndColour)
{
    open(picture(16, 8, row(2, 0, 15, Curve)));
    pick(QPoint(4, 2));
    chooseOutput("out.txt");
    action("ToolButton9")->trigger();

    EXPECT_TRUE(image->isHidden());
    EXPECT_FALSE(action("ToolButton3")->isEnabled());
    EXPECT_FALSE(action("ToolButton4")->isEnabled());
    // Clearing leaves its own action enabled, unlike a finished scan, which disables it.
    EXPECT_TRUE(action("ToolButton9")->isEnabled());
    EXPECT_TRUE(form->digitizeFileName().isEmpty());
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The swatch goes back to white while the form keeps the picked colour, so after a clear the
    // panel does not show the colour in use.
    EXPECT_EQ(swatch(), QColor(Qt::white));
    EXPECT_EQ(form->curveColor(), Curve);
    EXPECT_EQ(form->sourcePicture().size(), QSize(16, 8));
}

TEST_F(DigitizingTabTest, MenuClearWorksOnTheDigitizingTab)
{
    open(picture(16, 8, {}));
    // The page at index 1 is brought to the front first, so that the menu action is tried with
    // that page current.
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    action("Clear1")->trigger();
    EXPECT_TRUE(image->isHidden());
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(DigitizingTabTest, OpenDialogOffersBitmapsFirstThenOtherPictures)
{
    runner.answerCancel();
    action("ToolButton1")->trigger();
    // Has to stop the test here, since front() on an empty list is undefined.
    ASSERT_EQ(runner.fileRequests.size(), 1);
    const FileDialogRequest& request = runner.fileRequests.front();
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.title, "Open picture");
    EXPECT_TRUE(request.filter.startsWith("Bitmap file|*.bmp|")) << request.filter.toStdString();
    EXPECT_TRUE(request.filter.contains("*.png"));
    // Cancelled: nothing changes.
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_FALSE(action("ToolButton3")->isEnabled());
}

TEST_F(DigitizingTabTest, FileThatIsNoPictureChangesNothing)
{
    open(picture(20, 10, {}));
    // The name promises a bitmap and the content is plain text, so the refusal has to come from
    // reading the content.
    QFile text(path("notes.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture\r\n");
    text.close();
    runner.answerFile(path("notes.bmp"));
    action("ToolButton1")->trigger();

    // The first message is the colour prompt of the successful open, the second the error.
    ASSERT_EQ(runner.messages.size(), 2);
    EXPECT_EQ(runner.messages[1].icon, MessageIcon::Error);
    EXPECT_TRUE(runner.messages[1].text.contains(path("notes.bmp")))
        << runner.messages[1].text.toStdString();
    // The stored picture and the displayed pixmap are checked separately, because either could be
    // replaced without the other.
    EXPECT_EQ(form->sourcePicture().size(), QSize(20, 10));
    EXPECT_EQ(image->pixmap().size(), QSize(20, 10));
    EXPECT_EQ(outerLimit(), QSize(20 + 25, 10 + 109));
    EXPECT_TRUE(action("ToolButton3")->isEnabled());
    EXPECT_TRUE(action("ToolButton9")->isEnabled());
}

// A cut-short picture was opened without an error and replaced the one
// shown, its missing rows black or the previous picture's pixels.
TEST_F(DigitizingTabTest, CutShortPictureIsRefusedAndThePreviousOneKept)
{
    const QImage shown = picture(20, 10, row(3, 0, 19, Curve));
    open(shown);
    pick(QPoint(5, 3));
    for (const char* format : {"BMP", "PNG"}) {
        SCOPED_TRACE(format);
        const QString name = path(QStringLiteral("cut.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(picture(64, 48, row(40, 0, 63, Curve)).save(name, format));
        QFile file(name);
        // Half the file keeps its valid header, so the format is recognized and the damage shows
        // only when the pixels are read.
        ASSERT_TRUE(file.resize(file.size() / 2));
        // Drops the prompt of the first open and the error of the previous round, so the count of
        // one below belongs to this file alone.
        runner.messages.clear();
        runner.answerFile(name);
        action("ToolButton1")->trigger();

        ASSERT_EQ(runner.messages.size(), 1);
        EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(runner.messages[0].text.startsWith(
            QStringLiteral("Cannot open file \"%1\". ").arg(name)))
            << runner.messages[0].text.toStdString();
        EXPECT_EQ(form->sourcePicture().size(), QSize(20, 10));
        EXPECT_EQ(form->sourcePicture().pixel(5, 3), Curve);
        EXPECT_EQ(image->pixmap().size(), QSize(20, 10));
        EXPECT_EQ(form->curveColor(), Curve);
        EXPECT_TRUE(action("ToolButton3")->isEnabled());
    }
}

TEST_F(DigitizingTabTest, UnwritableTargetKeepsEverythingForAnotherTry)
{
    // Row 1 of 3 gives 3 - 1 = 2 in each of the four columns. The retry at the end expects exactly
    // four such lines; lines left from the failed scan would make it eight.
    open(picture(4, 3, row(1, 0, 3, Curve)));
    pick(QPoint(2, 1));
    // An ordinary file stands where the output path needs a folder, so creating the output fails
    // whatever rights the user running the tests has.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chooseOutput("blocker/curve.txt");
    action("ToolButton4")->trigger();

    EXPECT_EQ(runner.messages.last().icon, MessageIcon::Error);
    EXPECT_TRUE(runner.messages.last().text.startsWith("Cannot create file"));
    EXPECT_FALSE(messageTexts().contains("Ready"));
    // Name, picture and buttons all survive a failure; only a successful scan resets them.
    EXPECT_EQ(form->digitizeFileName(), path("blocker/curve.txt"));
    EXPECT_FALSE(image->isHidden());
    EXPECT_TRUE(action("ToolButton3")->isEnabled());
    EXPECT_TRUE(action("ToolButton4")->isEnabled());
    EXPECT_TRUE(action("ToolButton9")->isEnabled());
    EXPECT_EQ(outerLimit(), QSize(4 + 25, 3 + 109));

    // The next scan starts its lines afresh.
    EXPECT_EQ(digitize("retry.txt"), expectedLines("default", {2, 2, 2, 2}));
}

TEST_F(DigitizingTabTest, PickAndScanReadTheSame24BitCopy)
{
    // A palette picture and a half-transparent one: what is picked is what is matched.
    QImage indexed =
        picture(6, 4, row(2, 1, 4, 0xff336699)).convertToFormat(QImage::Format_Indexed8);
    // An indexed picture stores palette positions instead of colours, so comparing raw pixel bytes
    // with the picked colour would fail here.
    open(indexed, "palette.bmp");
    pick(QPoint(3, 2));
    EXPECT_EQ(digitize("palette.txt"), expectedLines("default", {2, 2, 2, 2}));

    QImage translucent(5, 3, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    for (int x = 0; x < 5; ++x)
        translucent.setPixel(x, 1, qRgba(200, 0, 0, 128));
    // Saved as PNG to keep the alpha. If the pick and the scan read different copies, one with
    // alpha and one without, the colours could differ and no column would match.
    open(translucent, "translucent.png");
    pick(QPoint(2, 1));
    EXPECT_EQ(digitize("translucent.txt"), expectedLines("default", {2, 2, 2, 2, 2}));
}

} // namespace
} // namespace korvant::sketch::test

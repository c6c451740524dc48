// SPDX-License-Identifier: GPL-3.0-or-later
#include "SketchTestSupport.h"

#include "sketch/PaintBox.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace korvant::sketch::test {
namespace {

using Stroke = std::vector<QPoint>;

// Sends mouse events to the paint box and checks the drawing through the file that save1 writes. A
// successful save also clears the drawing, so a second saveAs() in the same test needs new strokes
// first, at least a click to enable save1.
class DrawingTabTest : public SketchWindowTest
{
protected:
    DrawingTabTest() : box(child<PaintBox>("PaintBox1")) {}

    // Press on the first point, move through the others, release. QTest
    // takes (0, 0) for "the centre", so strokes start elsewhere.
    void draw(const Stroke& stroke)
    {
        // The stroke must have at least one point. With exactly one, the loop below does not run,
        // and press and release fall on the same pixel.
        QTest::mousePress(box, Qt::LeftButton, {}, stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i)
            QTest::mouseMove(box, stroke[i]);
        QTest::mouseRelease(box, Qt::LeftButton, {}, stroke.back());
    }

    // save1 must be enabled, which takes a finished press and release since the last clear. A
    // disabled action ignores trigger(), and there would be no file to read.
    QStringList saveAs(const QString& name)
    {
        runner.answerFile(path(name));
        action("save1")->trigger();
        // A name without a suffix is expected to gain the dialog's default extension, so "plot" is
        // read back from "plot.txt".
        return readCrLfLines(path(QFileInfo(name).suffix().isEmpty() ? name + ".txt" : name));
    }

    // Belongs to the window. Its size can change during a test when the form is resized.
    PaintBox* box;
};

// Strokes and heights are functions of the paint box's size, because the table is built before
// there is a window to measure.
struct DrawingCase
{
    const char* name;
    std::function<std::vector<Stroke>(int w, int h)> strokes;
    // One value for each column with something drawn, from left to right: h minus y of the topmost
    // red pixel. At h = 391 the top row gives 391 and the bottom row 1.
    std::function<std::vector<int>(int w, int h)> heights;
};

class DrawingCases : public DrawingTabTest, public testing::WithParamInterface<DrawingCase>
{
};

TEST_P(DrawingCases, SavesTopmostRedPixelPerColumn)
{
    const int w = box->width();
    const int h = box->height();
    for (const Stroke& stroke : GetParam().strokes(w, h))
        draw(stroke);
    // The first line is the name of the file itself, unlike the fixed word the digitizing tab
    // writes.
    EXPECT_EQ(saveAs("curve.txt"), expectedLines("curve.txt", GetParam().heights(w, h)));
}

const DrawingCase drawingCases[] = {
    // Leaves the area on the left: moves are followed, column 0 is drawn.
    {"TopRow",
     [](int w, int) {
         return std::vector<Stroke>{{{w - 1, 0}, {-20, 0}}};
     },
     [](int w, int h) { return std::vector<int>(size_t(w), h); }},
    {"BottomRow",
     [](int w, int h) {
         // y = h - 1 gives h - (h - 1) = 1, the smallest height there is.
         return std::vector<Stroke>{{{w - 1, h - 1}, {-5, h - 1}}};
     },
     [](int w, int) { return std::vector<int>(size_t(w), 1); }},
    {"CrossingStrokesKeepTheUpper",
     [](int, int) {
         return std::vector<Stroke>{{{5, 50}, {15, 50}}, {{10, 20}, {20, 20}}};
     },
     [](int, int h) {
         // Columns 5 to 9 have only the lower stroke, which makes 5 values.
         std::vector<int> heights(5, h - 50);
         // Columns 10 to 20 give 11 values. In 10 to 15 both strokes are present and the upper
         // one, y = 20, counts.
         heights.insert(heights.end(), 11, h - 20);
         return heights;
     }},
    {"VerticalStrokeGivesOneLine",
     [](int, int) {
         // Drawn upwards from y = 200 to y = 10 within one column, so only the upper end reaches
         // the file.
         return std::vector<Stroke>{{{30, 200}, {30, 10}}};
     },
     [](int, int h) { return std::vector<int>{h - 10}; }},
    {"TwoPiecesJoined",
     [](int, int) {
         return std::vector<Stroke>{{{10, 100}, {12, 100}}, {{20, 50}, {21, 50}}};
     },
     [](int, int h) {
         // Columns 13 to 19 are empty and add no line, so the file has 5 values although the
         // strokes span 12 columns. The gap cannot be seen in the file.
         return std::vector<int>{h - 100, h - 100, h - 100, h - 50, h - 50};
     }},
    {"PolylineThroughSeveralMoves",
     [](int, int) {
         return std::vector<Stroke>{{{3, 9}, {4, 8}, {5, 9}}};
     },
     [](int, int h) {
         return std::vector<int>{h - 9, h - 8, h - 9};
     }},
    {"StrokeOutsideTheArea",
     [](int w, int) {
         // Both points are right of the area, so no column is drawn. The press and release still
         // enable save1, without which there would be no file to compare.
         return std::vector<Stroke>{{{w + 5, 10}, {w + 50, 10}}};
     },
     [](int, int) { return std::vector<int>{}; }},
};

INSTANTIATE_TEST_SUITE_P(Strokes, DrawingCases, testing::ValuesIn(drawingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTabTest, ButtonStatesFollowStrokesAndClearing)
{
    QAction* save = action("save1");
    QAction* clear = action("ToolButton8");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(clear->isEnabled());

    draw({{5, 5}, {9, 5}});
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(clear->isEnabled());

    // While the button is held: save1 disabled, ToolButton8 unchanged.
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(20, 20));
    // The right button starts a stroke as well, and the stroke lasts until that button is
    // released.
    EXPECT_TRUE(form->drawingActive());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(form->drawingActive());

    clear->trigger();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    // Nothing left of the strokes: a click alone enables saving again.
    draw({{50, 60}});
    // Only the name line is left, so neither the first stroke on row 5 nor the click added a
    // pixel.
    EXPECT_EQ(saveAs("after-clear.txt"), QStringList{"after-clear.txt"});
}

TEST_F(DrawingTabTest, MovesWithoutAPressDrawNothing)
{
    QTest::mouseMove(box, QPoint(5, 5));
    // If moves were followed without a button, row 5 would be drawn from column 5 to 50 and the
    // file would list those columns.
    QTest::mouseMove(box, QPoint(50, 5));
    draw({{60, 7}}); // a press and release without moves draw nothing either
    EXPECT_EQ(saveAs("empty.txt"), QStringList{"empty.txt"});
}

TEST_F(DrawingTabTest, SaveUsesTheDialogAndDefaultExtensionThenClears)
{
    draw({{3, 4}, {6, 4}});
    const QStringList lines = saveAs("plot");
    const int h = box->height();
    // The extension is added before the name goes into the first line, so that line reads
    // "plot.txt" as well.
    EXPECT_EQ(lines, expectedLines("plot.txt", {h - 4, h - 4, h - 4, h - 4}));

    ASSERT_EQ(runner.fileRequests.size(), 1);
    const FileDialogRequest& request = runner.fileRequests.front();
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.title, "Save");
    EXPECT_EQ(request.filter, "TXT|*.txt");
    EXPECT_EQ(request.defaultExt, "txt");

    EXPECT_EQ(messageTexts(), QStringList{"Ready"});
    EXPECT_FALSE(action("save1")->isEnabled());
    EXPECT_FALSE(action("ToolButton8")->isEnabled());
    // Each file holds the strokes since the last clear only.
    draw({{40, 30}, {40, 31}});
    // The stroke covers y = 30 and 31 in one column, so one value is left, that of the upper
    // pixel.
    EXPECT_EQ(saveAs("second.txt"), expectedLines("second.txt", {h - 30}));
}

TEST_F(DrawingTabTest, CancelledDialogChangesNothing)
{
    draw({{3, 4}, {4, 4}});
    runner.answerCancel();
    action("save1")->trigger();
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_TRUE(action("save1")->isEnabled());
    EXPECT_TRUE(action("ToolButton8")->isEnabled());
    const int h = box->height();
    // The same stroke can still be saved after the cancel, which shows that the drawing itself was
    // kept and not just the buttons.
    EXPECT_EQ(saveAs("kept.txt"), expectedLines("kept.txt", {h - 4, h - 4}));
}

TEST_F(DrawingTabTest, UnwritableTargetKeepsDrawingAndButtons)
{
    draw({{3, 4}, {4, 4}});
    // A folder that is a file cannot hold the target, also for root.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runner.answerFile(path("blocker/curve.txt"));
    action("save1")->trigger();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(runner.messages[0].text.startsWith("Cannot create file"))
        << runner.messages[0].text.toStdString();
    // The failed attempt must not leave a partial file behind.
    EXPECT_FALSE(QFileInfo::exists(path("blocker/curve.txt")));
    EXPECT_TRUE(action("save1")->isEnabled());
    EXPECT_TRUE(action("ToolButton8")->isEnabled());

    // A later save starts afresh and still has the drawing.
    const int h = box->height();
    EXPECT_EQ(saveAs("retry.txt"), expectedLines("retry.txt", {h - 4, h - 4}));
    EXPECT_EQ(messageTexts().last(), "Ready");
}

// Run without root, for whom no file is read-only.
TEST_F(DrawingTabTest, ReadOnlyTargetIsLeftAsItWas)
{
    draw({{3, 4}, {4, 4}});
    // The lambda reports through a string in place of test macros: empty means success, and
    // otherwise it names the first step that went wrong.
    const std::string failure = korvant::test::inUnprivilegedChild([&]() -> std::string {
        // Created inside the lambda, so the folder belongs to the user the lambda runs as and the
        // old file can be put there.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sketch-XXXXXX"));
        const QString target = dir.filePath(QStringLiteral("old.txt"));
        QFile old(target);
        // Five bytes: three letters, a carriage return and a line feed.
        if (!old.open(QIODevice::WriteOnly) || old.write("old\r\n") != 5)
            return "no old file";
        old.close();
        // Takes the write permission from the owner too, so opening the file for writing has to
        // fail.
        old.setPermissions(QFileDevice::ReadOwner);
        runner.answerFile(target);
        action("save1")->trigger();
        // The count is tested first, so messages[0] is read only when there is exactly one
        // message.
        if (runner.messages.size() != 1 || runner.messages[0].icon != MessageIcon::Error ||
            runner.messages[0].text !=
                QStringLiteral("Cannot create file \"%1\". Permission denied").arg(target))
            return "messages: " + messageTexts().join(u'|').toStdString();
        if (readCrLfLines(target) != QStringList{"old"})
            return "the read-only file changed";
        if (!action("save1")->isEnabled())
            return "save stays disabled";
        return {};
    });
    EXPECT_EQ(failure, "");
}

TEST_F(DrawingTabTest, StrokesSurviveShrinkingAndGrowing)
{
    const QSize initial = form->size();
    const int h = box->height();
    // Lies in the last two columns, which the narrower window cuts off. The test expects these
    // pixels back after growing.
    draw({{box->width() - 2, 30}, {box->width() - 1, 30}});
    draw({{2, 40}, {3, 40}});
    form->resize(initial - QSize(200, 100));
    // Lets the layout pass the new size on to the paint box before the next stroke is drawn.
    QCoreApplication::processEvents();
    // Drawn while small: clipped to the area as it is now.
    draw({{2, 10}, {2, 12}});
    form->resize(initial);
    QCoreApplication::processEvents();
    // Heights are measured from the bottom, so the expected values hold only if the box has
    // regained its old height.
    ASSERT_EQ(box->height(), h);
    // Column 2 has y = 40 from before and y = 10 from the small window, and the upper one counts.
    // Column 3 keeps h - 40, and the last two columns keep h - 30.
    EXPECT_EQ(saveAs("resized.txt"),
              expectedLines("resized.txt", {h - 10, h - 40, h - 30, h - 30}));
}

TEST_F(DrawingTabTest, MenuClearClearsOnlyTheActiveTab)
{
    draw({{3, 4}, {4, 4}});
    auto* pages = child<QTabWidget>("PageControl1");
    pages->setCurrentIndex(1);
    // With the Digitizing page current, the menu entry must leave the drawing and its buttons
    // alone.
    action("Clear1")->trigger();
    EXPECT_TRUE(action("save1")->isEnabled());

    pages->setCurrentIndex(0);
    action("Clear1")->trigger();
    EXPECT_FALSE(action("save1")->isEnabled());
    EXPECT_FALSE(action("ToolButton8")->isEnabled());
    // Clearing has disabled save1, so a click is needed before the empty drawing can be saved.
    draw({{50, 60}});
    EXPECT_EQ(saveAs("menu.txt"), QStringList{"menu.txt"});
}

} // namespace
} // namespace korvant::sketch::test

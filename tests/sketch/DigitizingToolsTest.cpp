// SPDX-License-Identifier: GPL-3.0-or-later
// The Digitizing tab's tools for real charts: calibration, region, several
// curves, the CSV file, the zoom and the light on the matching pixels.
#include "SketchTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <cmath>

namespace korvant::sketch::test {
namespace {

constexpr QRgb Red = 0xffd62728;
constexpr QRgb Blue = 0xff1f77b4;
constexpr QRgb Pale = 0xfff0b0b0; // an anti-aliased edge of the red curve

// A chart of 200 x 120: a red curve two rows thick from row 40 falling a row
// every 4 columns, its pale edge above, a blue flat curve at row 90, and a
// red legend sample at rows 10-11 of columns 150-180.
QImage chart(int width = 200)
{
    QImage image(width, 120, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x) {
        image.setPixel(x, 40 + x / 4 - 1, Pale);
        image.setPixel(x, 40 + x / 4, Red);
        image.setPixel(x, 41 + x / 4, Red);
        image.setPixel(x, 90, Blue);
    }
    for (int x = 150; x < 180 && x < width; ++x) {
        image.setPixel(x, 10, Red);
        image.setPixel(x, 11, Red);
    }
    return image;
}

class DigitizingToolsTest : public SketchWindowTest
{
protected:
    DigitizingToolsTest() : view(form->pictureView()) {}

    void open(const QImage& picture, const QString& name = "chart.png")
    {
        ASSERT_TRUE(picture.save(path(name)));
        runner.answerFile(path(name));
        action("ToolButton1")->trigger();
    }
    // The screen pixel that shows a point of the picture.
    QPoint at(QPointF pixel) const
    {
        return QPoint(int(std::floor(pixel.x() * view->zoom())),
                      int(std::floor(pixel.y() * view->zoom())));
    }
    void click(QPointF pixel, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, at(pixel));
    }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(view, at((from + to) / 2));
        QTest::mouseMove(view, at(to));
        QTest::mouseRelease(view, Qt::LeftButton, {}, at(to));
    }
    void type(const char* field, const QString& text) { child<QLineEdit>(field)->setText(text); }
    // Ticks: columns 20 and 180 are x = 1 and 9, rows 100 and 20 are y = 0 and 4.
    void calibrate()
    {
        action("CalibrateMode")->trigger();
        click({20.5, 110});
        type("X1Value", "1");
        click({180.5, 110});
        type("X2Value", "9");
        click({5, 100.5});
        type("Y1Value", "0");
        click({5, 20.5});
        type("Y2Value", "4");
    }
    QStringList digitizeCsv()
    {
        runner.answerFile(path("out"), 2); // "CSV (x,y)", no extension typed
        action("ToolButton3")->trigger();
        action("ToolButton4")->trigger();
        return readCrLfLines(path("out.csv"));
    }

    PictureView* view;
};

TEST_F(DigitizingToolsTest, CalibratedRegionGivesCsvInDataUnits)
{
    open(chart());
    child<QSpinBox>("ToleranceBox")->setValue(20);
    click({60, 54}); // on the red curve
    calibrate();
    action("RegionMode")->trigger();
    drag({10, 5}, {190, 88}); // columns 10 to 190; the blue curve lies below
    action("ExcludeMode")->trigger();
    drag({145, 5}, {185, 20}); // the legend sample
    EXPECT_EQ(form->marks().region.exclusions.size(), 1u);

    const QStringList lines = digitizeCsv();
    ASSERT_GT(lines.size(), 100);
    EXPECT_EQ(lines[0], "x,y");
    // Column 100: the red curve's rows 65 and 66 (its centre 65.5, a little
    // higher for the pale edge); x = 1 + (100.5 - 20.5) / 20.
    const auto at100 = std::find_if(lines.begin() + 1, lines.end(), [](const QString& l) {
        return std::fabs(l.section(u',', 0, 0).toDouble() - 5) < 1e-9;
    });
    ASSERT_NE(at100, lines.end());
    EXPECT_NEAR(at100->section(u',', 1).toDouble(), (100.5 - 66.0) / 20, 0.03);
    // Nothing from the legend sample: y stays on the curve everywhere.
    for (const QString& line : lines.mid(1)) {
        const double x = line.section(u',', 0, 0).toDouble();
        const double column = 20.5 + (x - 1) * 20;
        const double y = line.section(u',', 1).toDouble();
        EXPECT_NEAR(y, (100.5 - (40 + int(column) / 4 + 1)) / 20, 0.1) << line.toStdString();
    }
    const QString ready = messageTexts().last();
    EXPECT_TRUE(ready.startsWith("Ready\n181 of 181 columns gave a value.")) << ready.toStdString();
}

TEST_F(DigitizingToolsTest, CalibrationStaysForAPictureOfTheSameSize)
{
    open(chart());
    calibrate();
    action("RegionMode")->trigger();
    drag({10, 5}, {190, 80});
    open(chart(), "next.png");
    EXPECT_TRUE(form->marks().x2.has_value());
    EXPECT_TRUE(form->marks().region.plot.has_value());
    EXPECT_EQ(child<QLineEdit>("Y2Value")->text(), "4");
    EXPECT_TRUE(form->digitizeRequest().calibration.has_value());
    open(chart(150), "narrow.png");
    EXPECT_FALSE(form->marks().x1.has_value());
    EXPECT_FALSE(form->marks().region.plot.has_value());
    EXPECT_TRUE(child<QLineEdit>("X1Value")->text().isEmpty());
    EXPECT_FALSE(form->digitizeRequest().calibration.has_value());
}

TEST_F(DigitizingToolsTest, CalibrationBegunButNotCompleteSaysWhatIsMissing)
{
    open(chart());
    click({60, 54});
    action("CalibrateMode")->trigger();
    click({20.5, 110});
    type("X1Value", "1");
    click({180.5, 110});
    type("X2Value", "nine");
    runner.answerFile(path("out.csv"));
    action("ToolButton3")->trigger();
    action("ToolButton4")->trigger();
    ASSERT_FALSE(runner.messages.isEmpty());
    EXPECT_EQ(runner.messages.last().icon, MessageIcon::Error);
    EXPECT_TRUE(runner.messages.last().text.contains("y1"))
        << runner.messages.last().text.toStdString();
    click({5, 100.5});
    type("Y1Value", "0");
    click({5, 20.5});
    type("Y2Value", "4");
    action("ToolButton4")->trigger();
    EXPECT_TRUE(runner.messages.last().text.contains("'nine' is no number"))
        << runner.messages.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.csv")));
    // Still ready for another try.
    EXPECT_TRUE(action("ToolButton4")->isEnabled());
}

TEST_F(DigitizingToolsTest, ShiftClickAddsACurveAndTheLightFollowsTheTolerance)
{
    open(chart());
    QSpinBox* tolerance = child<QSpinBox>("ToleranceBox");
    tolerance->setValue(10);
    // With a tolerance, a click on the pale edge takes the curve's own red.
    click({60, 54});
    EXPECT_EQ(form->curveColor(), Red);
    click({60, 90}, Qt::ShiftModifier);
    ASSERT_EQ(form->curveColours().size(), 2u);
    EXPECT_EQ(form->curveColours()[1], Blue);
    EXPECT_TRUE(view->isLit({60, 55}));
    EXPECT_TRUE(view->isLit({60, 90}));
    EXPECT_FALSE(view->isLit({60, 54})); // the pale edge
    EXPECT_FALSE(view->isLit({60, 70}));
    tolerance->setValue(60);
    EXPECT_TRUE(view->isLit({60, 54}));
    tolerance->setValue(10);

    const QStringList lines = digitizeCsv();
    EXPECT_EQ(lines[0], "x,y1,y2");
    // Column 0: red rows 40 and 41 (heights 80 and 79, a little more for the
    // pale edge above), blue row 90.
    const QStringList first = lines[1].split(u',');
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], "0.5");
    EXPECT_NEAR(first[1].toDouble(), 79.5, 0.3);
    EXPECT_EQ(first[2], "30");
    // A plain click starts over with one curve.
    open(chart());
    click({60, 90});
    EXPECT_EQ(form->curveColours().size(), 1u);
}

TEST_F(DigitizingToolsTest, ClicksMapToPicturePixelsAtAnyZoom)
{
    open(chart());
    child<QSpinBox>("ToleranceBox")->setValue(10);
    for (double zoom : {3.0, 0.5}) {
        SCOPED_TRACE(zoom);
        view->setZoom(zoom);
        EXPECT_EQ(view->size(), (QSizeF(200, 120) * zoom).toSize());
        click({100.5, 90.5});
        EXPECT_EQ(form->curveColor(), Blue);
        click({100.5, 65.5});
        EXPECT_EQ(form->curveColor(), Red);
    }
    action("ActualSize")->trigger();
    EXPECT_EQ(view->zoom(), 1.0);
    // The wheel zooms in, a step at a time.
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);
}

// After a scan of a small picture the window stayed as small as the picture.
TEST_F(DigitizingToolsTest, WindowTakesBackItsSizeAfterThePicture)
{
    const QSize before = form->size();
    open(chart(100));
    EXPECT_LT(form->size().width(), before.width());
    runner.answerFile(path("out.txt"));
    action("ToolButton3")->trigger();
    action("ToolButton4")->trigger();
    EXPECT_EQ(form->size(), before);
}

} // namespace
} // namespace korvant::sketch::test

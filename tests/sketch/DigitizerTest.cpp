// SPDX-License-Identifier: GPL-3.0-or-later
// Calibration, regions, the CSV output, the tracking and what a scan says
// about its result, on small pictures made here.
#include "sketch/Digitizer.h"
#include "SketchTestSupport.h"
#include "platform/core/Errors.h"
#include "sketch/ColourPick.h"

#include <QPainter>
#include <cmath>

namespace korvant::sketch::test {
namespace {

constexpr QRgb Ink = 0xffc81e1e;

QImage paper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

// A line of `thickness` rows whose top row is `top(x)` in every column of `columns`.
void drawColumns(QImage& image, int from, int to, const std::function<int(int)>& top,
                 int thickness = 2, QRgb colour = Ink)
{
    for (int x = from; x < to; ++x)
        for (int t = 0; t < thickness; ++t)
            image.setPixel(x, top(x) + t, colour);
}

AxisCalibration straightAxes()
{
    // Column 10 is x = 0, column 110 is x = 50; row 90 is y = 0, row 10 is y = 8.
    AxisCalibration c;
    c.x1 = {{10, 0}, 0};
    c.x2 = {{110, 0}, 50};
    c.y1 = {{0, 90}, 0};
    c.y2 = {{0, 10}, 8};
    return c;
}

TEST(AxisCalibration, MapsBothWaysLinearLogarithmicAndAskew)
{
    const AxisMapping linear(straightAxes());
    EXPECT_EQ(linear.toData({60, 50}), QPointF(25, 4));
    EXPECT_EQ(linear.toPixel({25, 4}), QPointF(60, 50));

    AxisCalibration log = straightAxes();
    log.y1.value = 1;
    log.y2.value = 1e4;
    log.logY = true;
    const AxisMapping logarithmic(log);
    EXPECT_NEAR(logarithmic.toData({10, 50}).y(), 100, 1e-9); // half way is 10^2
    EXPECT_NEAR(logarithmic.toPixel({0, 10}).y(), 70, 1e-9);

    // A scan turned by 2 degrees: ticks and a third point read off it.
    const double turn = 2 * M_PI / 180;
    const auto onScan = [&](double x, double y) {
        return QPointF(100 + 10 * x * std::cos(turn) + 10 * y * std::sin(turn),
                       300 + 10 * x * std::sin(turn) - 10 * y * std::cos(turn));
    };
    AxisCalibration askew;
    askew.x1 = {onScan(1, 0), 1};
    askew.x2 = {onScan(20, 0), 20};
    askew.y1 = {onScan(0, 2), 2};
    askew.y2 = {onScan(0, 25), 25};
    askew.third = KnownPoint{onScan(18, 22), 18, 22};
    const AxisMapping affine(askew);
    const QPointF data = affine.toData(onScan(7.5, 13));
    EXPECT_NEAR(data.x(), 7.5, 1e-9);
    EXPECT_NEAR(data.y(), 13, 1e-9);
    // The same ticks without the third point take the scan as straight and are off.
    askew.third.reset();
    EXPECT_GT(std::fabs(AxisMapping(askew).toData(onScan(7.5, 13)).x() - 7.5), 0.3);
}

TEST(AxisCalibration, RefusesWhatGivesNoMapping)
{
    const std::pair<std::function<void(AxisCalibration&)>, const char*> cases[] = {
        {[](AxisCalibration& c) { c.x2.pixel = c.x1.pixel; }, "one column"},
        {[](AxisCalibration& c) { c.y2.value = c.y1.value; }, "one value"},
        {[](AxisCalibration& c) { c.logX = true; }, "above 0"},
        {[](AxisCalibration& c) {
             c.third = KnownPoint{{60, 0}, 25, 3};
         },
         "x ticks"},
    };
    for (const auto& [spoil, reason] : cases) {
        AxisCalibration calibration = straightAxes();
        spoil(calibration);
        try {
            AxisMapping mapping(calibration);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(reason)))
                << error.message().toStdString();
        }
    }
}

TEST(ScanRegion, PixelsCountByTheirCentres)
{
    ScanRegion region;
    region.plot = QRectF(QPointF(2, 1), QPointF(9, 6)); // columns 2..8, rows 1..5
    region.exclusions.push_back(QRectF(QPointF(4.6, 3), QPointF(6.4, 8)));
    const auto spans = [&](int y) {
        std::vector<std::pair<int, int>> out;
        for (const Span& span : spansOfRow(region, y, 10))
            out.push_back({span.begin, span.end});
        return out;
    };
    using S = std::vector<std::pair<int, int>>;
    EXPECT_EQ(spans(0), S{});
    EXPECT_EQ(spans(1), (S{{2, 9}}));
    EXPECT_EQ(spans(3), (S{{2, 5}, {6, 9}})); // column 5 (centre 5.5) is excluded
    EXPECT_EQ(spans(6), S{});
    EXPECT_EQ(columnsOf(region, 10).end - columnsOf(region, 10).begin, 7);
}

TEST(Digitizer, CsvHasXAtTheColumnCentreAndDataUnits)
{
    QImage image = paper(120, 100);
    drawColumns(
        image, 10, 20, [](int) { return 50; }, 1);
    DigitizeRequest request;
    request.colours = {Ink};
    request.tolerance = 10;
    const DigitizeResult pixels = digitize(image, request);
    QStringList lines = pixels.csvLines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "x,y");
    EXPECT_EQ(lines[1], "10.5,50"); // height - row
    EXPECT_EQ(pixels.columnLines().mid(0, 2), (QStringList{"default", "50"}));

    request.calibration = straightAxes();
    const DigitizeResult data = digitize(image, request);
    lines = data.csvLines();
    EXPECT_EQ(lines[1], "0.25,3.95"); // column 10.5, row 50.5
    EXPECT_EQ(data.columnLines()[1], "3.95");
    EXPECT_EQ(data.summary(), "10 of 120 columns gave a value");
}

TEST(Digitizer, SeveralCurvesShareTheXColumnAndTheStepInterpolatesSmallGapsOnly)
{
    const QRgb second = 0xff1e1ec8;
    QImage image = paper(60, 40);
    // y1 rises one row every column with a gap of 3 columns and one of 10;
    // y2 is flat, in columns 20 to 29 only.
    for (int x = 0; x < 60; ++x)
        if (!(x >= 10 && x < 13) && !(x >= 30 && x < 40))
            image.setPixel(x, 39 - x / 2, Ink);
    drawColumns(
        image, 20, 30, [](int) { return 5; }, 1, second);
    DigitizeRequest request;
    request.colours = {Ink, second};
    request.tolerance = 5;
    const DigitizeResult result = digitize(image, request);
    const QStringList lines = result.csvLines();
    EXPECT_EQ(lines[0], "x,y1,y2");
    EXPECT_TRUE(lines.contains("20.5,11,35")) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains("0.5,1,")) << lines.join(' ').toStdString();

    const QStringList stepped = result.csvLines(5);
    EXPECT_EQ(stepped[0], "x,y1,y2");
    QStringList xs;
    for (const QString& line : stepped.mid(1))
        xs.append(line.section(u',', 0, 0));
    // 10 and 15 lie in gaps the step bridges (3 columns) or not (10 columns: 35).
    EXPECT_EQ(xs, (QStringList{"5", "10", "15", "20", "25", "45", "50", "55"}));
    const QString at10 = stepped[2];
    EXPECT_TRUE(at10.startsWith("10,")) << at10.toStdString();
    EXPECT_NEAR(at10.section(u',', 1, 1).toDouble(), 5.25, 1e-9); // between 9.5 and 13.5
}

TEST(Digitizer, ResultSaysWhenNothingOrTheBackgroundMatched)
{
    QImage image = paper(200, 100);
    const QRgb faint = qRgb(230, 120, 120); // the curve as a scan gives it
    drawColumns(
        image, 0, 200, [](int x) { return 40 + x / 20; }, 2, faint);
    DigitizeRequest request;
    request.colours = {Ink};
    request.tolerance = 5;
    DigitizeResult result = digitize(image, request);
    EXPECT_EQ(result.summary(), "0 of 200 columns gave a value");
    ASSERT_EQ(result.warnings().size(), 1);
    EXPECT_TRUE(result.warnings()[0].contains("Nothing matched #c81e1e at tolerance 5; try a "
                                              "tolerance of"))
        << result.warnings()[0].toStdString();
    // The suggestion finds the curve.
    const int suggested = result.warnings()[0].section(u' ', -1).toInt();
    request.tolerance = suggested;
    result = digitize(image, request);
    EXPECT_EQ(result.curves()[0].trace.foundColumns(), 200);
    EXPECT_TRUE(result.warnings().isEmpty()) << result.warnings().join(' ').toStdString();

    // The paper picked, or a tolerance that takes it in.
    request.colours = {qRgb(255, 255, 255)};
    request.tolerance = 10;
    result = digitize(image, request);
    ASSERT_EQ(result.warnings().size(), 1);
    EXPECT_TRUE(result.warnings()[0].contains("matches 98 % of the searched pixels"))
        << result.warnings()[0].toStdString();
    EXPECT_TRUE(result.warnings()[0].endsWith("pick the curve's colour, not the paper's"));
    request.colours = {faint};
    request.tolerance = 60;
    result = digitize(image, request);
    ASSERT_EQ(result.warnings().size(), 1);
    EXPECT_TRUE(result.warnings()[0].contains("try a tolerance of"))
        << result.warnings()[0].toStdString();
}

// At a gap in the curve, the nearest run was a grid line of the same
// colour, and the scan stayed on it to the end; a grid line above the
// curve's start was taken for the curve.
TEST(Digitizer, TrackingCrossesAGapBesideAGridLineAndThroughAMarker)
{
    for (int gridRow : {100, 3}) {
        SCOPED_TRACE(gridRow);
        QImage image = paper(200, 120);
        // The curve falls a row every 3 columns, with a gap at columns 80 to
        // 89 and a filled marker of 12 x 12 centred on it at column 150.
        const auto curveTop = [](int x) { return 10 + x / 3; };
        drawColumns(image, 0, 80, curveTop);
        drawColumns(image, 90, 200, curveTop);
        drawColumns(image, 0, 200, [&](int) { return gridRow; });
        for (int x = 144; x < 156; ++x)
            for (int y = curveTop(150) - 5; y < curveTop(150) + 7; ++y)
                image.setPixel(x, y, Ink);
        const std::vector<std::optional<double>> rows = traceCurve(image, Ink, 10, {}).rows;
        for (int x = 0; x < 200; ++x) {
            SCOPED_TRACE(x);
            if (x >= 80 && x < 90) {
                EXPECT_FALSE(rows[std::size_t(x)]);
                continue;
            }
            ASSERT_TRUE(rows[std::size_t(x)]);
            EXPECT_NEAR(*rows[std::size_t(x)], curveTop(x) + 0.5, 1.0);
        }
    }
}

TEST(ColourPick, TakesTheMostSaturatedPixelAroundTheClickWithATolerance)
{
    QImage image = paper(10, 10);
    image.setPixel(5, 5, qRgb(240, 180, 180)); // an anti-aliased edge
    image.setPixel(6, 7, Ink);                 // the curve's own colour
    image.setPixel(9, 9, qRgb(0, 0, 255));     // beyond the 5 x 5
    EXPECT_EQ(pickColour(image, {5, 5}, 10), Ink);
    EXPECT_EQ(pickColour(image, {5, 5}, 0), qRgb(240, 180, 180));
    EXPECT_EQ(pickColour(image, {10, 5}, 10), std::nullopt);
    QImage grey = paper(5, 5);
    grey.setPixel(1, 1, qRgb(128, 128, 128));
    grey.setPixel(2, 2, qRgb(20, 20, 20));
    EXPECT_EQ(pickColour(grey, {1, 1}, 10), qRgb(20, 20, 20)); // the darkest of greys
}

} // namespace
} // namespace korvant::sketch::test

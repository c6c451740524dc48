// SPDX-License-Identifier: GPL-3.0-or-later
// A long column's portrait, evaluated from the spline's pieces as it is drawn, looks as the
// stored samples' portrait does: the limit is lowered here so that both draw one column.
#include "ChartTestSupport.h"
#include "GraphTestSupport.h"
#include "platform/chart/Chart.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace korvant::test {
namespace {

const QColor Ink(64, 0, 0); // the portraits' line

class EvaluatedPictures : public GraphTabTest
{
protected:
    // Two columns of n values: a fast wave riding on a slow one, and another wave.
    void columns(int n)
    {
        form.table.clear();
        QStringList a{QStringLiteral("a")};
        QStringList b{QStringLiteral("b")};
        for (int i = 1; i <= n; ++i) {
            a.append(QString::number(std::sin(0.01 * i) + 0.1 * std::sin(0.3 * i), 'g', 6));
            b.append(QString::number(std::cos(0.013 * i) + 0.2 * std::sin(0.7 * i), 'g', 6));
        }
        load({a, b});
        ui().RadioButton5->setChecked(true);
        ui().RadioButton7->setChecked(true);
        ui().ComboBox4->setCurrentIndex(1);
    }
    // The portrait drawn from stored samples, or evaluated, optionally zoomed.
    QImage picture(bool pseudo, bool evaluated, const QRectF& zoom)
    {
        form.readOut().storedSplineValues = evaluated ? 10 : ColumnReadOut::StoredSplineValues;
        (pseudo ? ui().Button6 : ui().Button5)->click();
        Chart& chart = *(pseudo ? ui().Chart3 : ui().Chart2);
        EXPECT_EQ(chart.series(0).size(), std::size_t(50 * (rows - 1)));
        if (!zoom.isNull()) {
            chart.setAxisRange(ChartAxis::Bottom, zoom.left(), zoom.right());
            chart.setAxisRange(ChartAxis::Left, zoom.top(), zoom.bottom());
        }
        return chart.toImage();
    }

    int rows = 0;
};

TEST_F(EvaluatedPictures, LookAsTheStoredSamplesDo)
{
    struct Case
    {
        int rows;
        bool pseudo;
        QRectF zoom; // null: the whole figure
        bool exact;  // few points: the same samples drawn by the same painter
    };
    for (const Case& c :
         {Case{60, false, {}, true}, Case{60, true, {}, true}, Case{8000, false, {}, false},
          Case{8000, true, {}, false}, Case{8000, false, QRectF(-0.2, -0.3, 0.25, 0.4), false},
          Case{60, false, QRectF(0.1, 0.1, 0.3, 0.3), true}}) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.pseudo ? " pseudo" : " phase"));
        rows = c.rows;
        columns(c.rows);
        const QImage stored = picture(c.pseudo, false, c.zoom);
        const QImage evaluated = picture(c.pseudo, true, c.zoom);
        const Difference d = compareInk(stored, evaluated, Ink);
        if (c.exact) {
            (c.pseudo ? ui().Chart3 : ui().Chart2)->series(0).Clear();
            const QImage empty = (c.pseudo ? ui().Chart3 : ui().Chart2)->toImage();
            EXPECT_NE(stored, empty);
            EXPECT_EQ(evaluated, stored);
        } else {
            EXPECT_GT(d.first, 2000);
            // Chords within a quarter pixel of the curve in place of the stored samples'
            // fifty: every pixel within one of the other's, as many give or take a few.
            EXPECT_EQ(d.farther, 0);
            EXPECT_NEAR(d.second, d.first, 0.08 * d.first);
        }
    }
}

// A repaint to the same place lays the picture the last one made; a new colour, a new
// figure or a zoom draws afresh.
TEST_F(EvaluatedPictures, RepaintsShowWhatIsDrawnNow)
{
    rows = 8000;
    columns(rows);
    Chart& chart = *ui().Chart2;
    const QImage first = picture(false, true, {});
    chart.requestReplot();
    EXPECT_EQ(chart.toImage(), first);

    chart.series(0).setColor(Qt::blue);
    const QImage blue = chart.toImage();
    EXPECT_EQ(countPixels(blue, Ink, 20), 0);
    EXPECT_NEAR(countPixels(blue, Qt::blue, 20), countPixels(first, Ink, 20),
                0.02 * countPixels(first, Ink, 20));
    chart.series(0).setColor(Ink);

    // The other column, through the stored samples and evaluated, zoomed out and back.
    ui().ComboBox2->setCurrentIndex(1);
    const QImage stored = picture(false, false, {});
    const QImage other = picture(false, true, {});
    chart.setAxisRange(ChartAxis::Bottom, -3, 3);
    chart.toImage();
    chart.setAxisRange(ChartAxis::Bottom, -1.01, 1.01);
    const Difference d = compareInk(stored, chart.toImage(), Ink);
    EXPECT_GT(d.first, 2000);
    EXPECT_EQ(d.farther, 0);
    EXPECT_EQ(chart.toImage(), other);
    EXPECT_NE(other, first);
}

// A vector picture of a long portrait is the screen's pixels laid as one image, not a path
// of billions of chords.
TEST_F(EvaluatedPictures, VectorPicturesShowWhatTheScreenShows)
{
    rows = 20000;
    columns(rows);
    const QImage screen = picture(false, true, {});
    const int onScreen = countPixels(screen, Ink, 20);
    ASSERT_GT(onScreen, 10000);
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("portrait.svg"));
    ui().Chart2->savePicture(svg, PictureFormat::Svg);
    EXPECT_LT(QFileInfo(svg).size(), 3 << 20);
    const QImage drawn = renderedSvg(svg, screen.size());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NEAR(countPixels(drawn, Ink, 20), onScreen, 0.05 * onScreen);
}

} // namespace
} // namespace korvant::test

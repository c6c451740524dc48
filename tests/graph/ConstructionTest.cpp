// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <QLineEdit>

#include <cmath>

namespace korvant {
namespace {

using test::GraphTabTest;

// Checks a graph drawn at once, from the cells of a column to the points, labels, log record and
// enabled controls. A column is read from row 1 to its first empty cell, smoothed if chosen,
// divided by the largest magnitude of the curve drawn and spread over X from 0 to 1. Success uses
// up one of six chart slots and adds four log entries; a failure shows one message, uses no slot,
// logs nothing and unlocks the controls. Tests that need several tables build a new window for
// each, with the message runner shared.
class Construction : public GraphTabTest
{
};

TEST_F(Construction, TwentyFiveValuesWithoutSmoothing)
{
    QStringList column{QStringLiteral("Pressure")};
    for (int i = 0; i < 25; ++i)
        column.append(floatToStr(1.25 * i - 22.5)); // -22.5 .. 7.5
    load({column});
    construct();

    ASSERT_TRUE(runner.messages.isEmpty());
    ASSERT_EQ(slot(0).count(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_DOUBLE_EQ(slot(0).x(i), i / 24.0);
        // The largest magnitude is 22.5, from the negative end, so Y runs from -1 to 7.5 / 22.5 =
        // 1/3. The label shows that magnitude without its sign.
        EXPECT_DOUBLE_EQ(slot(0).y(i), (1.25 * i - 22.5) / 22.5);
    }
    EXPECT_EQ(slot(0).Title(), QStringLiteral("Pressure"));
    // Half a second per interval: 25 values have 24 intervals, which gives 12 s.
    EXPECT_EQ(ui().Label5->text(), QStringLiteral("T= 12 s."));
    EXPECT_EQ(ui().Label4->text(), QStringLiteral("Pressure max= 22.5"));
    EXPECT_EQ(form.readOut().PointCount, 25);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    // The second entry is the smoothing: 1 for none, 2 for LSM, 3 for the spline. The third is the
    // derivative box and the last the degree, which is recorded even when nothing is fitted.
    EXPECT_EQ(log(), (QStringList{"0", "1", "0", "7"}));
    for (QAction* a : {ui().SaveProjectAction, ui().UndoAction, ui().ClearAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    EXPECT_TRUE(ui().consGraph->isEnabled());
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
}

TEST_F(Construction, LongTitleKeepsTheMaximumInView)
{
    const QString title = QStringLiteral("Displacement of the second mass (mm)");
    load({{title, QStringLiteral("1.5"), QStringLiteral("-3.25")}});
    construct();

    ASSERT_EQ(ui().Label4->text(), title + QStringLiteral(" max= 3.25"));
    const int width = ui().Label4->contentsRect().width();
    // The title is too long for the label, and the number stands at its end. Shortening has to
    // take from the title, or the maximum would be lost first.
    const QString shown = ui().Label4->displayedText(width);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" max= 3.25"))) << shown.toStdString();
    EXPECT_LE(ui().Label4->fontMetrics().horizontalAdvance(shown), width);
}

// A title wider than its selector shows from its first letter, also after
// Redo chose the column from code.
TEST_F(Construction, LongTitleShowsItsBeginningInEverySelector)
{
    const QString title = QStringLiteral("Displacement of the second mass (mm)");
    load({{QStringLiteral("t"), QStringLiteral("1")}, {title, QStringLiteral("2")}});
    ui().ComboBox1->setCurrentIndex(1);
    construct();
    // The selector is moved off the long title first, so finding that title again proves that Redo
    // chose it. A construction leaves Redo disabled, hence the enabling by hand.
    ui().ComboBox1->setCurrentIndex(0);
    ui().RedoAction->setEnabled(true);
    ui().RedoAction->trigger();

    ASSERT_EQ(ui().ComboBox1->currentText(), title);
    // An edit line scrolls to its cursor, so position 0 is what keeps the first letters in view.
    EXPECT_EQ(ui().ComboBox1->lineEdit()->cursorPosition(), 0);
    for (QComboBox* box : form.columnSelectors()) {
        box->setCurrentIndex(1);
        EXPECT_EQ(box->lineEdit()->cursorPosition(), 0) << box->objectName().toStdString();
    }
}

TEST_F(Construction, FirstEmptyCellEndsTheColumn)
{
    struct Case
    {
        QStringList cells;
        int points;
        QString duration;
    };
    // A cell of blanks ends the column like an empty one, but blanks around a number do no harm.
    // The seconds are rounded down: 3 points give 2 / 2 = 1, and 2 points give 1 / 2 = 0.
    const Case cases[] = {
        {{"1", "2", "3", "", "5", "6"}, 3, "T= 1 s."},
        {{"1", "2", "   ", "4"}, 2, "T= 0 s."},
        {{" 7 ", "8", "9", "10", "11"}, 5, "T= 2 s."},
    };
    for (const Case& c : cases) {
        // A new window per case, so that no cells of a longer column stay below a shorter one.
        TForm1 window(runner);
        window.state.LogActive = true;
        setDecimalSeparator(QLatin1Char('.'));
        // Row 0 holds the title; the values start in row 1.
        window.table.setCell(0, 0, QStringLiteral("c"));
        for (qsizetype r = 0; r < c.cells.size(); ++r)
            window.table.setCell(0, r + 1, c.cells[r]);
        window.ZapolnenieComboboxov();
        window.ui.consGraph->setEnabled(true);
        window.ui.consGraph->click();
        EXPECT_EQ(window.ui.Chart1->series(0).count(), c.points) << c.cells.join('|').toStdString();
        EXPECT_EQ(window.readOut().PointCount, c.points);
        EXPECT_EQ(window.ui.Label5->text(), c.duration);
    }
}

TEST_F(Construction, RowOneEmptyGivesTheMessage)
{
    // The empty cell comes first, so the numbers below it do not count and the column has no
    // values at all.
    load({{QStringLiteral("x"), QString(), QStringLiteral("1"), QStringLiteral("2")}});
    ui().RadioButton1->setChecked(true);
    construct();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("There is no number in column!"));
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(slot(0).count(), 0);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    // A failed construction leaves no record, otherwise Redo or a replay would run into the same
    // error.
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(ui().Label5->text().isEmpty());
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
    EXPECT_TRUE(ui().ClearAction->isEnabled());
    // Fault guarded: the smoothing choice, degree and "Derivative" stayed locked, even
    // after another data base was opened.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().RadioButton1, ui().RadioButton2, ui().RadioButton3,
                                         ui().UpDown2, ui().CheckBox5, ui().consGraph})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(ui().UndoAction->isEnabled());
}

TEST_F(Construction, ConversionErrorRestoresTheControls)
{
    // The bad cell follows a good one: the value already read must not be drawn as a curve of one
    // point.
    load({{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("abc")}});
    ui().RadioButton1->setChecked(true);
    construct();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(slot(0).count(), 0);
    EXPECT_TRUE(log().isEmpty());
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().RadioButton1, ui().RadioButton2, ui().RadioButton3,
                                         ui().UpDown2, ui().CheckBox5, form.Form4->ui.GroupBox3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ui().consGraph->isEnabled());
}

TEST_F(Construction, SixthConstructionDisablesConstructAndSlotsKeepTheirColours)
{
    load({counting(QStringLiteral("a"), 5)});
    // Construct is checked before each click, so it has to stay enabled through the fifth curve
    // and close after the sixth.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(ui().consGraph->isEnabled());
        construct();
    }
    EXPECT_EQ(form.graphView().state().SeriesIndex, 6);
    EXPECT_FALSE(ui().consGraph->isEnabled());
    // Colours belong to slots, not columns: one column drawn six times comes out in six colours.
    const QColor colours[] = {Qt::red,  QColor(255, 128, 0), QColor(0, 128, 0), Qt::black,
                              Qt::blue, QColor(255, 0, 255)};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(slot(i).color(), colours[i]) << i;
        EXPECT_EQ(slot(i).count(), 5);
    }
    // Six constructions with four entries each.
    EXPECT_EQ(log().size(), 24);
    // A click from code on a full chart draws nothing.
    form.consGraphClick();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 6);
}

TEST_F(Construction, EachCurveScaledByItsOwnLargestMagnitude)
{
    // y = 2k + 1 lies on a line: LSM returns it, its derivative is 2 everywhere.
    QStringList column{QStringLiteral("line")};
    for (int k = 0; k < 11; ++k)
        column.append(QString::number(2 * k + 1));
    load({column});
    ui().RadioButton1->setChecked(true);
    ui().UpDown2->setValue(1);
    ui().CheckBox5->setChecked(true);
    construct();
    ASSERT_EQ(slot(0).count(), 11);
    // The derivative is 2 everywhere and is divided by its own maximum, 2, giving 1. Divided by
    // the column's maximum it would be 2 / 21, about 0.095. The label below still shows the
    // column's 21.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(slot(0).y(i), 1.0, 1e-9);
    EXPECT_EQ(ui().Label4->text(), QStringLiteral("line max= 21"));
    // The degree fitted is the degree recorded and shown.
    EXPECT_EQ(log().mid(0, 4), (QStringList{"0", "2", "1", "1"}));
    EXPECT_EQ(ui().Label11->text(), QStringLiteral("1"));
    EXPECT_EQ(form.graphView().state().LastSmoothing, Smoothing::Lsm);
    EXPECT_EQ(form.graphView().state().LastDegree, 1);
    EXPECT_TRUE(form.graphView().state().LastDerivative);

    // The spline drawn at once: 50 samples per interval at X = s / 500.
    ui().RadioButton2->setChecked(true);
    ui().CheckBox5->setChecked(false);
    construct();
    // Eleven values have ten intervals, so 50 * 10 = 500 samples.
    ASSERT_EQ(slot(1).count(), 500);
    EXPECT_DOUBLE_EQ(slot(1).x(0), 0.0);
    EXPECT_DOUBLE_EQ(slot(1).x(499), 499.0 / 500.0);
    EXPECT_NEAR(slot(1).y(499), 1.0, 1e-12); // the last knot, 21, is the largest
    // Sample 49 closes the first interval and has the value of the second knot, 3, although its X
    // is 49 / 500 and not 50 / 500.
    EXPECT_NEAR(slot(1).y(49), 3.0 / 21.0, 1e-12);
    EXPECT_EQ(log().mid(4, 4), (QStringList{"0", "3", "0", "1"}));
    EXPECT_EQ(form.graphView().state().LastSmoothing, Smoothing::Spline);
}

TEST_F(Construction, DegenerateColumns)
{
    struct Case
    {
        QStringList cells;
        // A pointer to member names the radio button, since the window it belongs to is created
        // later, inside the loop.
        QRadioButton* Ui::TForm1::*smoothing;
        std::vector<std::pair<double, double>> points;
    };
    // Both divisors can be zero here. A column of zeros has the maximum 0 and must give Y = 0, not
    // NaN; a single value has no interval to divide X by and goes to X = 0, with -4 / 4 = -1 under
    // each smoothing.
    const Case cases[] = {
        {{"0", "0", "0"}, &Ui::TForm1::RadioButton3, {{0, 0}, {0.5, 0}, {1, 0}}},
        {{"-4"}, &Ui::TForm1::RadioButton3, {{0, -1}}},
        {{"-4"}, &Ui::TForm1::RadioButton1, {{0, -1}}},
        {{"-4"}, &Ui::TForm1::RadioButton2, {{0, -1}}},
    };
    for (const Case& c : cases) {
        TForm1 window(runner);
        setDecimalSeparator(QLatin1Char('.'));
        window.table.setCell(0, 0, QStringLiteral("c"));
        for (qsizetype r = 0; r < c.cells.size(); ++r)
            window.table.setCell(0, r + 1, c.cells[r]);
        window.ZapolnenieComboboxov();
        (window.ui.*c.smoothing)->setChecked(true);
        window.ui.consGraph->setEnabled(true);
        window.ui.consGraph->click();
        const ChartSeries& s = window.ui.Chart1->series(0);
        // The count is asserted first because the loop indexes the expected points by it.
        ASSERT_EQ(s.count(), static_cast<int>(c.points.size())) << c.cells.join('|').toStdString();
        for (int i = 0; i < s.count(); ++i) {
            EXPECT_DOUBLE_EQ(s.x(i), c.points[i].first);
            EXPECT_DOUBLE_EQ(s.y(i), c.points[i].second);
        }
    }
    // The runner is shared by the windows above, so this covers all the cases: none of these
    // columns is an error.
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(Construction, ZoomOfASmallChartHidesTheZeroLineUntilAConstruction)
{
    load({counting(QStringLiteral("a"), 3)});
    // The signal is sent directly, in place of a zoom by mouse. It comes from Chart6 but hides the
    // axis of Chart1, which the next construction has to bring back.
    emit ui().Chart6->zoomed();
    EXPECT_FALSE(ui().Chart1->isAxisVisible(ChartAxis::Bottom));
    construct();
    EXPECT_TRUE(ui().Chart1->isAxisVisible(ChartAxis::Bottom));

    // The phase portrait's axis names go and come with its axes.
    ui().Chart2->setAxisNames(QStringLiteral("a"), QStringLiteral("d(a)"));
    emit ui().Chart2->zoomed();
    EXPECT_FALSE(ui().Chart2->isAxisVisible(ChartAxis::Left));
    EXPECT_FALSE(ui().Chart2->isAxisVisible(ChartAxis::Bottom));
    // The names shown are read after a replot, here and below, so that they match the axes as last
    // drawn.
    ui().Chart2->replotNow();
    EXPECT_TRUE(ui().Chart2->shownAxisName(ChartAxis::Left).isEmpty());
    emit ui().Chart2->zoomUndone();
    EXPECT_TRUE(ui().Chart2->isAxisVisible(ChartAxis::Bottom));
    ui().Chart2->replotNow();
    EXPECT_EQ(ui().Chart2->shownAxisName(ChartAxis::Bottom), QStringLiteral("a"));
}

} // namespace
} // namespace korvant

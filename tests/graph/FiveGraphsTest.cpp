// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <cmath>

namespace korvant {
namespace {

using test::GraphTabTest;

// Drives the five-graphs animation through the form's own widgets and checks the charts, the time
// label, the progress bar and the controls locked meanwhile. A test loads columns first, because
// that fills the selectors and enables Construct, then picks a smoothing and clicks Button9. From
// there it calls the timer slots itself, so the tick count does not depend on the clock. The view
// decides which slot a tick uses: Timer5 for a spline, Timer4 otherwise.
class FiveGraphs : public GraphTabTest
{
protected:
    ChartSeries& graph(int k) { return form.fiveGraphSeries(k); }
    QList<QComboBox*> boxes()
    {
        return {ui().ComboBox5, ui().ComboBox6, ui().ComboBox7, ui().ComboBox8, ui().ComboBox9};
    }
    // One tick of the running timer; false once the animation has ended.
    bool tick()
    {
        // Asked before the tick is run, so the tick that ends the animation still returns true and
        // is counted; the next call returns false.
        if (!form.fiveGraphsView().animation().active())
            return false;
        if (form.fiveGraphsView().spline())
            form.Timer5Timer();
        else
            form.Timer4Timer();
        return true;
    }
    // Hides the fixture base's tickToEnd, which steps the Graph tab through Timer1. The bound
    // turns an animation that never ends into a failed count instead of a hang.
    int tickToEnd()
    {
        int ticks = 0;
        while (tick() && ticks < 1000000)
            ++ticks;
        return ticks;
    }
};

TEST_F(FiveGraphs, EqualColumnsGrowTogetherOneSampleATick)
{
    const int n = 7;
    load({{QStringLiteral("v"), "3", "-1", "4", "1", "-5", "9", "2"}});
    ui().Button9->click();
    ASSERT_TRUE(form.Timer4->isActive());
    EXPECT_FALSE(form.Timer5->isActive());
    // While it runs, every tab's Construct, the smoothing choice and the language wait.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui().Button9, ui().consGraph, ui().Button5, ui().Button6, ui().RadioButton8,
             ui().RadioButton9, ui().RadioButton10, form.Form4->ui.GroupBox3})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ui().Button10->isEnabled());
    EXPECT_TRUE(ui().Button11->isEnabled());
    EXPECT_EQ(ui().Label20->text(), QStringLiteral("T= 0 s.")); // until the first tick

    QStringList times;
    // The selectors still point at the one loaded column, so the five charts must gain sample t on
    // the same tick.
    for (int t = 0; t < n; ++t) {
        ASSERT_TRUE(tick());
        times.append(ui().Label20->text());
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(graph(k).count(), t + 1) << k;
    }
    // The label shows half the sample index, rounded down: sample 5 gives 2 and the last one, 6,
    // gives 3.
    EXPECT_EQ(times, (QStringList{"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s.", "T= 2 s.", "T= 2 s.",
                                  "T= 3 s."}));
    // The tick that draws the last sample also ends the run; no empty tick follows.
    EXPECT_FALSE(form.fiveGraphsView().animation().active());
    EXPECT_EQ(ui().ProgressBar4->value(), 0);
    const QColor colours[] = {Qt::red, QColor(255, 128, 0), QColor(0, 128, 0), Qt::black, Qt::blue};
    for (int k = 0; k < 5; ++k) {
        const ChartSeries& s = graph(k);
        EXPECT_EQ(s.color(), colours[k]);
        // Each sample i at x = i, mapped from the column's own -5..9 onto -1..1.
        const double values[] = {3, -1, 4, 1, -5, 9, 2};
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(s.x(i), i);
            // The span is 9 - (-5) = 14, so 3 becomes 2 * 8 / 14 - 1 = 1/7, while -5 and 9 land on
            // -1 and 1.
            EXPECT_DOUBLE_EQ(s.y(i), 2 * (values[i] + 5) / 14 - 1);
        }
        // The other series of the chart stay empty.
        Chart* chart = form.fiveGraphCharts()[static_cast<std::size_t>(k)];
        // Chart k draws into its series k, so the index that must be skipped moves along with the
        // chart.
        for (int other = 0; other < 6; ++other) {
            if (other != k) {
                EXPECT_EQ(chart->series(other).count(), 0);
            }
        }
        EXPECT_DOUBLE_EQ(chart->axisMaximum(ChartAxis::Bottom), n - 1);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().Button9, ui().consGraph, ui().Button5, ui().Button6,
                                         ui().RadioButton8, form.Form4->ui.GroupBox3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(ui().Button10->isEnabled());
    EXPECT_EQ(ui().Label20->text(), QStringLiteral("T= 3 s.")); // the last tick's time stays
}

TEST_F(FiveGraphs, SplineRunDrawsWholeIntervals)
{
    const int n = 6;
    load({counting(QStringLiteral("v"), n)});
    ui().RadioButton10->setChecked(true);
    EXPECT_FALSE(ui().UpDown4->isEnabled());
    ui().Button9->click();
    ASSERT_TRUE(form.Timer5->isActive());
    QStringList times;
    int ticks = 0;
    while (form.fiveGraphsView().animation().active() && ticks < 1000) {
        tick();
        ++ticks;
        times.append(ui().Label20->text());
    }
    // A spline tick covers one interval between two knots, and six rows have five intervals.
    EXPECT_EQ(ticks, n - 1);
    EXPECT_EQ(times, (QStringList{"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s.", "T= 2 s."}));
    for (int k = 0; k < 5; ++k) {
        // Each interval gives 50 samples, 250 here. The x value is the sample's index, so the last
        // is 249 while the axis runs on to 250; without smoothing the axis ends on the last sample
        // itself.
        ASSERT_EQ(graph(k).count(), 50 * (n - 1)) << k;
        EXPECT_DOUBLE_EQ(graph(k).x(50 * (n - 1) - 1), 50 * (n - 1) - 1);
        EXPECT_DOUBLE_EQ(graph(k).y(50 * (n - 1) - 1), 1.0); // the last knot is the largest
        EXPECT_DOUBLE_EQ(
            form.fiveGraphCharts()[static_cast<std::size_t>(k)]->axisMaximum(ChartAxis::Bottom),
            50 * (n - 1));
    }
    // Choosing "Spline" here left the Graph tab's degree alone.
    EXPECT_EQ(ui().UpDown2->isEnabled(), ui().RadioButton1->isChecked());
}

TEST_F(FiveGraphs, StopThenStartThenAbort)
{
    // The form is given the running caption alone and must find the paused one to match. The
    // second round reuses the form, so it also proves that a run can start after an abort.
    for (const auto& [running, paused] : {std::pair{"Stop", "Start"}, {"Пауза", "Возобн."}}) {
        load({counting(QStringLiteral("v"), 10)});
        form.setPauseCaptions(QString::fromUtf8(running));
        ui().RadioButton9->setChecked(true);
        ui().Button9->click();
        tick();
        tick();
        ui().Button10->click();
        EXPECT_EQ(ui().Button10->text(), QString::fromUtf8(paused));
        EXPECT_FALSE(form.Timer4->isActive());
        form.Timer4Timer(); // a queued tick draws nothing while paused
        EXPECT_EQ(graph(0).count(), 2);
        ui().Button10->click();
        EXPECT_EQ(ui().Button10->text(), QString::fromUtf8(running));
        EXPECT_TRUE(form.Timer4->isActive());
        tick();
        // The third tick adds the sample at x = 2, so the pause neither skipped nor repeated one.
        EXPECT_EQ(graph(2).count(), 3);
        EXPECT_DOUBLE_EQ(graph(2).x(2), 2);
        // Paused again first, so that the abort has a changed caption to put back.
        ui().Button10->click();
        ui().Button11->click(); // abort while paused
        EXPECT_EQ(ui().Label20->text(), QStringLiteral("T= 0 s."));
        EXPECT_EQ(ui().Button10->text(), QString::fromUtf8(running));
        EXPECT_EQ(ui().ProgressBar4->value(), 0);
        EXPECT_FALSE(form.Timer4->isActive());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(graph(k).count(), 0);
        EXPECT_TRUE(ui().Button9->isEnabled());
        EXPECT_FALSE(ui().Button11->isEnabled());
    }
}

TEST_F(FiveGraphs, EachChartStopsAtItsOwnLastValue)
{
    load({counting(QStringLiteral("a"), 3), counting(QStringLiteral("b"), 8),
          counting(QStringLiteral("c"), 5)});
    // The charts get columns of 3, 8, 5, 3 and 5 rows. A run that took its length from the last
    // chart would end after 5 samples and cut the second one short.
    const int column[] = {0, 1, 2, 0, 2}; // the fifth column is not the longest
    for (int k = 0; k < 5; ++k)
        boxes()[k]->setCurrentIndex(column[k]);
    for (bool spline : {false, true}) {
        SCOPED_TRACE(spline ? "spline" : "no smoothing");
        // A checked radio button of an exclusive group ignores setChecked(false); the call that
        // passes true makes the switch.
        ui().RadioButton10->setChecked(spline);
        ui().RadioButton8->setChecked(!spline);
        ui().Button9->click();
        // The maximum is the longest column's row count, also for the spline run, which needs one
        // tick fewer.
        EXPECT_EQ(ui().ProgressBar4->maximum(), 8);
        const int ticks = tickToEnd();
        EXPECT_EQ(ticks, spline ? 7 : 8);
        const int lengths[] = {3, 8, 5, 3, 5};
        for (int k = 0; k < 5; ++k) {
            // Three rows give 3 samples on an axis to 2, or 2 * 50 = 100 spline samples on an axis
            // to 100.
            const int expected = spline ? 50 * (lengths[k] - 1) : lengths[k];
            EXPECT_EQ(graph(k).count(), expected) << k;
            EXPECT_DOUBLE_EQ(
                form.fiveGraphCharts()[static_cast<std::size_t>(k)]->axisMaximum(ChartAxis::Bottom),
                spline ? expected : expected - 1);
        }
    }
}

TEST_F(FiveGraphs, SixGraphsKeepTheGraphTabsConstructDisabled)
{
    load({counting(QStringLiteral("v"), 3)});
    // Six constructions leave the Graph tab's Construct disabled on its own account, so the end of
    // an animation must not simply enable it with the rest.
    for (int i = 0; i < 6; ++i)
        construct();
    ui().Button9->click();
    tickToEnd();
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_TRUE(ui().Button5->isEnabled());
    // The second run ends by an abort, the other path that unlocks the controls.
    ui().Button9->click();
    ui().Button11->click();
    EXPECT_FALSE(ui().consGraph->isEnabled());
}

TEST_F(FiveGraphs, ColumnWithoutNumbersStopsAfterTheMessage)
{
    load({counting(QStringLiteral("a"), 4), {QStringLiteral("empty"), QString()}});
    ui().Button9->click();
    tickToEnd();
    // The fourth chart gets the column without numbers, after three good ones, so the check has to
    // come before any chart is emptied.
    ui().ComboBox8->setCurrentIndex(1);
    ui().Button9->click();
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_FALSE(form.fiveGraphsView().animation().active());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(graph(k).count(), 4); // the last figure stays
    for (QWidget* w : std::initializer_list<QWidget*>{ui().Button9, ui().consGraph,
                                                      ui().RadioButton9, form.Form4->ui.GroupBox3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(FiveGraphs, FlatColumnLiesOnTheMiddleLine)
{
    // Equal values have a span of 0, where the usual mapping would divide zero by zero; the
    // expected result is 0, the middle of -1..1.
    load({{QStringLiteral("flat"), "5", "5", "5"}});
    for (QRadioButton* smoothing : {ui().RadioButton8, ui().RadioButton9, ui().RadioButton10}) {
        smoothing->setChecked(true);
        ui().Button9->click();
        tickToEnd();
        // Without a sample the loop below would pass having checked nothing.
        ASSERT_GT(graph(0).count(), 0);
        for (int i = 0; i < graph(0).count(); ++i)
            ASSERT_NEAR(graph(0).y(i), 0.0, 1e-9) << i;
    }
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace korvant {
namespace {

using test::GraphTabTest;

// Drives the animated drawing of a graph, where ticks of Timer1 add a curve to a chart slot piece
// by piece. A test loads columns, checks the animate box and constructs, which logs the curve and
// locks the controls until the animation ends. Ticks are mostly sent by calling the timer's
// handler directly, so the results do not hang on real time; one test waits for the timer itself.
// SeriesIndex counts finished curves and moves on at the last tick, so an aborted or replaced
// animation gives its slot back.
class Animation : public GraphTabTest
{
protected:
    void animate() { ui().CheckBox1->setChecked(true); }
    QString pauseCaption() const { return form.ui.SSAction->text(); }
};

TEST_F(Animation, OnePointPerTickAndTheLogAtOnce)
{
    load({counting(QStringLiteral("v"), 7)});
    animate();
    construct();

    // Recorded while it has only begun.
    EXPECT_EQ(log(), (QStringList{"0", "1", "0", "7"}));
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 50);
    EXPECT_EQ(slot(0).Title(), QStringLiteral("v"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().consGraph, ui().CheckBox1, ui().RadioButton1,
                                         ui().CheckBox5, form.Form4->ui.GroupBox3})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : {ui().ClearAction, ui().UndoAction, ui().RedoAction})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Pause and abort are the two ways out while the rest is locked, so they are open now and
    // closed again at the end.
    EXPECT_TRUE(ui().SSAction->isEnabled());
    EXPECT_TRUE(ui().AbortAction->isEnabled());

    // One point comes per tick. The seconds are an integer division, so t = 0..5 shows 0, 0, 1, 1,
    // 2, 2, while the bar counts the points drawn.
    for (int t = 0; t < 6; ++t) {
        form.Timer1Timer();
        EXPECT_EQ(slot(0).count(), t + 1);
        EXPECT_EQ(ui().Label5->text(), QStringLiteral("T= %1 s.").arg(t / 2));
        EXPECT_EQ(ui().ProgressBar1->value(), t + 1);
    }
    // Six of seven points are drawn and the slot does not count as used yet. The seventh tick
    // draws the last point and ends the animation in one go, without an extra closing tick.
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    form.Timer1Timer();
    EXPECT_FALSE(form.graphView().animation().active());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    ASSERT_EQ(slot(0).count(), 7);
    EXPECT_DOUBLE_EQ(slot(0).x(6), 1.0);
    EXPECT_DOUBLE_EQ(slot(0).y(6), 1.0);
    EXPECT_EQ(ui().ProgressBar1->value(), 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().consGraph, ui().CheckBox1, ui().RadioButton1,
                                         ui().Button5, form.Form4->ui.GroupBox3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : {ui().ClearAction, ui().UndoAction, ui().RedoAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(ui().SSAction->isEnabled());
    EXPECT_FALSE(ui().AbortAction->isEnabled());
}

TEST_F(Animation, SplineShowsFortyNineSamplesPerInterval)
{
    const int n = 9;
    load({counting(QStringLiteral("v"), n)});
    ui().RadioButton2->setChecked(true);
    animate();
    construct();
    // Nine values make eight intervals and a tick draws one of them, so eight ticks leave 49 * 8 =
    // 392 samples.
    EXPECT_EQ(tickToEnd(), n - 1);
    EXPECT_EQ(slot(0).count(), 49 * (n - 1));
    // Tick t adds samples 50t .. 50t + 48; the knot sample is skipped.
    EXPECT_DOUBLE_EQ(slot(0).x(49), 50.0 / 400.0);
    // Index 391 is the last sample of tick 7: 50 * 7 + 48 = 398 of 400 steps, so the curve stops
    // just short of X = 1.
    EXPECT_DOUBLE_EQ(slot(0).x(49 * (n - 1) - 1), 398.0 / 400.0);
    // The column's count is not overwritten by the spline's.
    EXPECT_EQ(form.readOut().PointCount, n);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
}

TEST_F(Animation, RunsUnderItsTimer)
{
    load({counting(QStringLiteral("v"), 20)});
    ui().TrackBar1->setValue(1);
    EXPECT_EQ(ui().Label12->text(), QStringLiteral("1 ms/p"));
    animate();
    construct();
    // The speed bar's 1 ms keeps the wait below short for 20 points.
    EXPECT_EQ(form.Timer1->interval(), 1);
    // A regression that never ends the animation fails here instead of hanging.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.graphView().animation().active(); }, 10000))
        << "the animation did not end within 10 s";
    EXPECT_EQ(slot(0).count(), 20);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
}

TEST_F(Animation, PauseAndResumeLoseAndDoubleNothing)
{
    load({counting(QStringLiteral("v"), 10)});
    animate();
    construct();
    for (int t = 0; t < 4; ++t)
        form.Timer1Timer();
    // A pause stops the timer without ending the animation, so Undo stays locked until the curve
    // is complete.
    ui().SSAction->trigger();
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(pauseCaption(), QStringLiteral("Start"));
    EXPECT_EQ(ui().BStartStop->text(), QStringLiteral("Start"));
    EXPECT_FALSE(ui().UndoAction->isEnabled());
    ui().SSAction->trigger();
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(pauseCaption(), QStringLiteral("Stop"));
    tickToEnd();
    ASSERT_EQ(slot(0).count(), 10);
    // The count alone would miss one point lost and another drawn twice; the positions i / 9 show
    // both.
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(slot(0).x(i), i / 9.0);
}

TEST_F(Animation, AbortWhilePausedResetsTheCaption)
{
    // The window is given the running caption and has to find the paused one from it. A new window
    // per pair starts with an empty chart and log.
    for (const auto& [running, paused] : {std::pair{"Stop", "Start"}, {"Пауза", "Возобн."}}) {
        TForm1 window(runner);
        setDecimalSeparator(QLatin1Char('.'));
        window.table.setCell(0, 0, QStringLiteral("v"));
        for (int r = 1; r <= 5; ++r)
            window.table.setCell(0, r, QString::number(r));
        window.ZapolnenieComboboxov();
        window.state.LogActive = true;
        window.setPauseCaptions(QString::fromUtf8(running));
        window.ui.CheckBox1->setChecked(true);
        // The cells were set by hand, so Construct is enabled by hand too: click() on a disabled
        // button does nothing.
        window.ui.consGraph->setEnabled(true);
        window.ui.consGraph->click();
        window.Timer1Timer();
        window.ui.SSAction->trigger();
        EXPECT_EQ(window.ui.SSAction->text(), QString::fromUtf8(paused));
        window.ui.AbortAction->trigger();
        EXPECT_FALSE(window.Timer1->isActive());
        // The abort arrives while the caption is the paused one; left so, the next animation would
        // start with the wrong text.
        EXPECT_EQ(window.ui.SSAction->text(), QString::fromUtf8(running));
        EXPECT_EQ(window.ui.Chart1->series(0).count(), 0);
        EXPECT_EQ(window.ui.Chart1->series(0).Title(), QStringLiteral(" "));
        // The aborted curve never counted as drawn, so Undo has nothing to take back, while its
        // record lets Redo draw it again.
        EXPECT_EQ(window.graphView().state().SeriesIndex, 0);
        EXPECT_TRUE(window.ui.Label4->text().isEmpty());
        EXPECT_TRUE(window.ui.Label5->text().isEmpty());
        EXPECT_FALSE(window.ui.ClearAction->isEnabled());
        EXPECT_FALSE(window.ui.UndoAction->isEnabled());
        EXPECT_TRUE(window.ui.RedoAction->isEnabled());
        EXPECT_TRUE(window.ui.consGraph->isEnabled());
        EXPECT_EQ(window.state.ConstructionLog.size(), 4); // the aborted one stays recorded
    }
}

TEST_F(Animation, AnimationCopiesItsCurve)
{
    load({counting(QStringLiteral("a"), 6), {QStringLiteral("b"), QStringLiteral("-100")}});
    animate();
    construct();
    form.Timer1Timer();
    // Another tab's read-out overwrites the shared arrays.
    form.CM(1);
    tickToEnd();
    ASSERT_EQ(slot(0).count(), 6);
    // The values stay 1..6 over their own maximum, 6: the third point is 3 / 6 = 0.5. Points taken
    // from column b after the first tick would break this.
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(slot(0).y(i), (i + 1) / 6.0);
}

TEST_F(Animation, SpeedBarsAndAnimateBoxes)
{
    ui().TrackBar1->setValue(30);
    EXPECT_EQ(form.Timer1->interval(), 30);
    EXPECT_EQ(ui().Label12->text(), QStringLiteral("30 ms/p"));
    ui().TrackBar2->setValue(7);
    EXPECT_EQ(form.Timer2->interval(), 7);
    EXPECT_EQ(ui().Label14->text(), QStringLiteral("7 ms/p"));
    // This bar changes its label but not the timer, so the interval is read beforehand and
    // compared, whatever it is.
    const int timer3 = form.Timer3->interval();
    ui().TrackBar3->setValue(99);
    EXPECT_EQ(ui().Label16->text(), QStringLiteral("99 ms/p"));
    EXPECT_EQ(form.Timer3->interval(), timer3);

    // Both boxes are remembered because the lower one moves down by 48 when the upper one grows.
    // Unchecking has to bring back the exact geometry, or repeated toggling would shift the
    // layout.
    const QRect box2 = ui().GroupBox2->geometry();
    const QRect info = ui().GroupBox3->geometry();
    ui().CheckBox1->setChecked(true);
    EXPECT_EQ(ui().GroupBox2->height(), 149);
    EXPECT_EQ(ui().GroupBox3->y(), info.y() + 48);
    ui().CheckBox1->setChecked(false);
    EXPECT_EQ(ui().GroupBox2->geometry(), box2);
    EXPECT_EQ(ui().GroupBox3->geometry(), info);
    ui().CheckBox2->setChecked(true);
    EXPECT_EQ(ui().GroupBox1->height(), 142);
    ui().CheckBox2->setChecked(false);
    EXPECT_EQ(ui().GroupBox1->height(), 94);
    ui().CheckBox3->setChecked(true);
    EXPECT_EQ(ui().GroupBox4->height(), 138);
    ui().CheckBox3->setChecked(false);
    EXPECT_EQ(ui().GroupBox4->height(), 93);
}

TEST_F(Animation, PhaseViewEndsKeepARunningGraphAnimationAlone)
{
    load({counting(QStringLiteral("a"), 6)});
    animate();
    construct();
    // The phase views' endings run while the graph animation is unfinished. They may free other
    // buttons but not Construct, which would let a second curve start over the running one.
    form.timerend2();
    form.t45e(form.Timer4);
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_FALSE(form.Form4->ui.GroupBox3->isEnabled());
    EXPECT_TRUE(ui().Button6->isEnabled());
    EXPECT_FALSE(ui().Button7->isEnabled());
    EXPECT_TRUE(ui().Button9->isEnabled());
    tickToEnd();
    // With no graph animation left, the same ending leaves Construct enabled.
    form.t45e(form.Timer4);
    EXPECT_TRUE(ui().consGraph->isEnabled());
}

TEST_F(Animation, SixthAnimatedConstructionLeavesConstructAndRedoDisabled)
{
    load({counting(QStringLiteral("v"), 3)});
    // Five curves drawn at once leave one slot. The animated sixth fills it, so the ending that
    // otherwise unlocks Construct has to keep it disabled.
    for (int i = 0; i < 5; ++i)
        construct();
    animate();
    construct();
    tickToEnd();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 6);
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    EXPECT_TRUE(ui().UndoAction->isEnabled());
}

TEST_F(Animation, ClearAndANewConstructionEndAnUnfinishedAnimation)
{
    load({counting(QStringLiteral("a"), 8), counting(QStringLiteral("b"), 4)});
    // A finished curve takes slot 0, so the unfinished one is in slot 1 and the new construction
    // must reuse that slot, not slot 2.
    construct();
    animate();
    construct();
    form.Timer1Timer();
    // Construct is enabled again by an opening, for instance.
    ui().ComboBox1->setCurrentIndex(1);
    form.consGraphClick();
    EXPECT_EQ(slot(1).count(), 0);
    EXPECT_EQ(slot(1).Title(), QStringLiteral("b"));
    tickToEnd();
    EXPECT_EQ(slot(1).count(), 4);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 2);

    construct();
    form.Timer1Timer();
    // Clear is disabled during an animation, so its handler is called directly. It has to stop the
    // timer as well as empty the slots, or a later tick would add to a cleared chart.
    form.ClearActionExecute();
    EXPECT_FALSE(form.graphView().animation().active());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slot(i).count(), 0) << i;
}

} // namespace
} // namespace korvant

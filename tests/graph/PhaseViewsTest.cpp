// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <cmath>
#include <numbers>

namespace korvant {
namespace {

using test::GraphTabTest;

// A titled column of a cosine sampled `perPeriod` times a period over `periods` periods.
QStringList cosine(const QString& title, int perPeriod, int periods)
{
    // The end of the last period is included, so the column holds perPeriod * periods + 1 numbers
    // below its title: 4 and 2 give 9, running from 1 back to 1.
    QStringList column{title};
    for (int k = 0; k <= perPeriod * periods; ++k)
        column.append(floatToStr(std::cos(2 * std::numbers::pi * k / perPeriod)));
    return column;
}

// Fixture for the phase portrait on Chart2 and the pseudo-phase figure on Chart3, each drawn into
// series 0 of its chart. Button5 and Button6 construct them; Timer2Timer and Timer3Timer step them
// when they are animated. After a construction drawn at once no animation is active, so the tick
// helpers return 0 and can be called in either case.
class PhaseViews : public GraphTabTest
{
protected:
    ChartSeries& phase() { return ui().Chart2->series(0); }
    ChartSeries& pseudo() { return ui().Chart3->series(0); }
    // Ticks an animation by hand until it ends; the tick count.
    int tickPhase()
    {
        // The bound makes an animation that never ends show up as a wrong count instead of a hang.
        int ticks = 0;
        while (form.phaseView().animation().active() && ticks < 1000000) {
            form.Timer2Timer();
            ++ticks;
        }
        return ticks;
    }
    int tickPseudo()
    {
        int ticks = 0;
        while (form.pseudoView().animation().active() && ticks < 1000000) {
            form.Timer3Timer();
            ++ticks;
        }
        return ticks;
    }
    // Copies the samples out, because phase() and pseudo() refer to the live series, which the
    // next construction draws over.
    static std::vector<std::pair<double, double>> points(const ChartSeries& s)
    {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < s.count(); ++i)
            p.emplace_back(s.x(i), s.y(i));
        return p;
    }
};

TEST_F(PhaseViews, PhasePortraitTitlesItsSeriesAndAxes)
{
    // The columns differ in length, so the 12 points below prove that the chosen column was drawn
    // and not the first one.
    load({counting(QStringLiteral("a"), 4), counting(QStringLiteral("T"), 12)});
    ui().ComboBox2->setCurrentIndex(1);
    ui().Button5->click();

    EXPECT_EQ(phase().Title(), QStringLiteral("T"));
    // The axis names are read as shown on the chart, so it is redrawn first.
    ui().Chart2->replotNow();
    EXPECT_EQ(ui().Chart2->shownAxisName(ChartAxis::Left), QStringLiteral("d(T)"));
    EXPECT_EQ(ui().Chart2->shownAxisName(ChartAxis::Bottom), QStringLiteral("T"));
    EXPECT_EQ(phase().count(), 12);
    EXPECT_TRUE(form.phaseView().state().PhasePortraitBuilt);
    // The construction is recorded as the selector's zero-based index together with the smoothing
    // and degree the form starts with, as the test changes neither.
    EXPECT_EQ(form.phaseView().state().PhaseColumn, 1);
    EXPECT_EQ(form.phaseView().state().PhaseSmoothing, Smoothing::Lsm);
    EXPECT_EQ(form.phaseView().state().PhaseDegree, 7);
    EXPECT_TRUE(ui().SaveProjectAction->isEnabled());
    EXPECT_TRUE(ui().Button5->isEnabled());
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
    // A construction on this tab leaves the Graph tab alone.
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    // load switched logging on, so an empty log means that this construction wrote nothing to it.
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Fault guarded: the records kept column indexes in one byte, so the 301st column came
// back as the 45th.
TEST_F(PhaseViews, RecordsKeepFullColumnIndexes)
{
    // Indexes run from 0 to 300. Cut down to a byte, 300 would become 300 - 256 = 44 and 299 would
    // become 43.
    std::vector<QStringList> columns;
    for (int c = 0; c < 301; ++c)
        columns.push_back(counting(QStringLiteral("c%1").arg(c), 3));
    load(columns);
    ui().ComboBox2->setCurrentIndex(300);
    ui().Button5->click();
    ui().ComboBox3->setCurrentIndex(299);
    ui().ComboBox4->setCurrentIndex(300);
    ui().RadioButton7->setChecked(true);
    ui().Button6->click();
    EXPECT_EQ(form.phaseView().state().PhaseColumn, 300);
    EXPECT_EQ(form.pseudoView().state().PseudoColumnX, 299);
    EXPECT_EQ(form.pseudoView().state().PseudoColumnY, 300);
    EXPECT_EQ(form.pseudoView().state().PseudoSmoothing, Smoothing::Spline);
    // The title names the Y column first and the X column in brackets.
    EXPECT_EQ(pseudo().Title(), QStringLiteral("c300 (c299)"));
}

TEST_F(PhaseViews, PointCountsAtOnceAndAnimated)
{
    // Both columns loaded below have this many numbers, the cosine by 4 * 2 + 1, so the
    // pseudo-phase figure is not shortened by either.
    const int n = 9;
    struct Case
    {
        bool pseudo;
        bool spline;
        bool animated;
        int points;
        int ticks;
    };
    // Without a spline there is one point a row and, when animated, one tick a point. With a
    // spline the 8 intervals give 8 * 50 = 400 points at once, but 8 * 49 = 392 when animated, in
    // 8 ticks.
    const Case cases[] = {
        {false, false, false, n, 0},
        {false, false, true, n, n},
        {false, true, false, 50 * (n - 1), 0},
        {false, true, true, 49 * (n - 1), n - 1},
        {true, false, false, n, 0},
        {true, false, true, n, n},
        {true, true, false, 50 * (n - 1), 0},
        {true, true, true, 49 * (n - 1), n - 1},
    };
    load({counting(QStringLiteral("a"), n), cosine(QStringLiteral("b"), 4, 2)});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pseudo " << c.pseudo << " spline " << c.spline
                                        << " animated " << c.animated);
        int ticks = 0;
        if (c.pseudo) {
            // Both buttons are set because unchecking the checked one of an exclusive group has no
            // effect; the switch comes from the call that passes true.
            ui().RadioButton7->setChecked(c.spline);
            ui().RadioButton6->setChecked(!c.spline);
            ui().CheckBox3->setChecked(c.animated);
            ui().ComboBox4->setCurrentIndex(1);
            ui().Button6->click();
            EXPECT_EQ(form.pseudoView().animation().active(), c.animated);
            // Either phase animation also holds the other tab's Construct; a figure drawn at once
            // has released it by the time click returns.
            EXPECT_EQ(ui().Button5->isEnabled(), !c.animated);
            ticks = tickPseudo();
            EXPECT_EQ(pseudo().count(), c.points);
            EXPECT_EQ(ui().ProgressBar3->value(), 0);
        } else {
            ui().RadioButton5->setChecked(c.spline);
            ui().RadioButton4->setChecked(!c.spline);
            ui().CheckBox2->setChecked(c.animated);
            ui().Button5->click();
            EXPECT_EQ(form.phaseView().animation().active(), c.animated);
            EXPECT_EQ(ui().Button6->isEnabled(), !c.animated);
            ticks = tickPhase();
            EXPECT_EQ(phase().count(), c.points);
            EXPECT_EQ(ui().ProgressBar2->value(), 0);
        }
        // Zero for a figure drawn at once, since the helper finds no active animation.
        EXPECT_EQ(ticks, c.ticks);
        // The column's own count stays, whatever the spline's.
        EXPECT_EQ(form.readOut().PointCount, n);
        for (QWidget* w : std::initializer_list<QWidget*>{ui().Button5, ui().Button6,
                                                          ui().consGraph, ui().CheckBox2,
                                                          ui().CheckBox3, form.Form4->ui.GroupBox3})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(ui().Button3->isEnabled());
        EXPECT_FALSE(ui().Button8->isEnabled());
    }
}

TEST_F(PhaseViews, AnimationDrawsTheFigureDrawnAtOnce)
{
    // 16 * 2 + 1 = 33 rows make 32 intervals, so the spline has 1600 points at once and 1568
    // animated.
    load({cosine(QStringLiteral("c"), 16, 2)});
    for (QRadioButton* smoothing : {ui().RadioButton4, ui().RadioButton5}) {
        smoothing->setChecked(true);
        ui().CheckBox2->setChecked(false);
        ui().Button5->click();
        const auto atOnce = points(phase());
        ui().CheckBox2->setChecked(true);
        ui().Button5->click();
        tickPhase();
        const auto animated = points(phase());
        if (smoothing == ui().RadioButton4) {
            // Exact equality is meant: the animation must show the same numbers, not recompute
            // them in another way.
            EXPECT_EQ(animated, atOnce);
        } else {
            // Each tick draws 49 samples and passes over the knot sample after them.
            ASSERT_EQ(animated.size() / 49, atOnce.size() / 50);
            // Point i belongs to interval i / 49, which starts at 50 times that in the full
            // figure. Point 48 matches sample 48, and point 49 matches 49 / 49 * 50 + 0 = 50,
            // passing over sample 49.
            for (std::size_t i = 0; i < animated.size(); ++i)
                ASSERT_EQ(animated[i], atOnce[i / 49 * 50 + i % 49]) << i;
        }
    }
}

// Fault guarded: a phase series sorted by x draws an orbit as a zigzag across the chart.
TEST_F(PhaseViews, ClosedOrbitIsDrawnAsALoop)
{
    // Two periods of 40 steps give 80 intervals, and so 50 * 80 = 4000 samples.
    load({cosine(QStringLiteral("c"), 40, 2)});
    ui().RadioButton5->setChecked(true);
    ui().Button5->click();
    const ChartSeries& s = phase();
    ASSERT_EQ(s.count(), 50 * 80);
    // cos against its derivative -sin: the x values fall, then rise again.
    const int half = 50 * 20; // half a period of samples
    // Sample 50 * j - 1 falls on knot j, counting knots from 0. Sample 999 is therefore knot 20,
    // where the cosine reaches -1, and sample 1999 is knot 40, where it is back at 1.
    EXPECT_GT(s.x(0), s.x(half / 2));
    EXPECT_LT(s.x(half - 1), s.x(2 * half - 1));
    EXPECT_NEAR(s.x(half - 1), -1.0, 1e-3);
    // Sample 499 is knot 10. A slope per row would peak near 2 * pi / 40, about 0.157, so the
    // expected -1 also shows that y is scaled.
    EXPECT_NEAR(s.y(half / 2 - 1), -1.0, 1e-2); // -sin at a quarter period
    // Two full turns end where they began.
    EXPECT_NEAR(s.x(s.count() - 1), 1.0, 1e-9);
    EXPECT_NEAR(s.y(s.count() - 1), 0.0, 0.1); // a natural spline flattens its ends
    // One turn has 2000 samples on a circle of length 2 * pi, about 0.003 a step, well under the
    // limit. Points sorted by x would jump between the upper and the lower arc, up to 2 apart.
    for (int i = 1; i < s.count(); ++i)
        ASSERT_LT(std::hypot(s.x(i) - s.x(i - 1), s.y(i) - s.y(i - 1)), 0.01) << i;
}

TEST_F(PhaseViews, StopThenStartLosesAndDoublesNothing)
{
    load({counting(QStringLiteral("v"), 10), counting(QStringLiteral("w"), 10)});
    // These figures drawn at once are the reference. The smoothing stays as it is, without a
    // spline, because an animated spline has fewer points.
    ui().Button5->click();
    const auto phaseAtOnce = points(phase());
    ui().Button6->click();
    const auto pseudoAtOnce = points(pseudo());

    ui().CheckBox2->setChecked(true);
    ui().Button5->click();
    ASSERT_TRUE(form.Timer2->isActive());
    // One point a tick, so four of the ten are drawn when the pause comes.
    for (int t = 0; t < 4; ++t)
        form.Timer2Timer();
    ui().Button3->click();
    EXPECT_EQ(ui().Button3->text(), QStringLiteral("Start"));
    EXPECT_FALSE(form.Timer2->isActive());
    form.Timer2Timer(); // a tick already queued draws nothing while paused
    EXPECT_EQ(phase().count(), 4);
    ui().Button3->click();
    EXPECT_EQ(ui().Button3->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(form.Timer2->isActive());
    tickPhase();
    // Comparing whole point lists finds a sample lost at the pause as well as one drawn twice,
    // including a loss and a repeat that would cancel out in the count.
    EXPECT_EQ(points(phase()), phaseAtOnce);

    ui().CheckBox3->setChecked(true);
    ui().Button6->click();
    form.Timer3Timer();
    ui().Button8->click();
    EXPECT_EQ(ui().Button8->text(), QStringLiteral("Start"));
    form.Timer3Timer();
    ui().Button8->click();
    EXPECT_EQ(ui().Button8->text(), QStringLiteral("Stop"));
    tickPseudo();
    EXPECT_EQ(points(pseudo()), pseudoAtOnce);
}

TEST_F(PhaseViews, AbortWhilePausedEmptiesTheChartAndResetsTheCaption)
{
    for (const auto& [running, paused] : {std::pair{"Stop", "Start"}, {"Пауза", "Возобн."}}) {
        // Each pair of captions gets a window of its own, so nothing is left over from the round
        // before; the fixture's form is not used here.
        TForm1 window(runner);
        setDecimalSeparator(QLatin1Char('.'));
        window.table.setCell(0, 0, QStringLiteral("v"));
        // Row 0 holds the title, so the numbers 1, 4, 9, 16 and 25 start in row 1.
        for (int r = 1; r <= 5; ++r)
            window.table.setCell(0, r, QString::number(r * r));
        window.ZapolnenieComboboxov();
        window.state.LogActive = true;
        window.setPauseCaptions(QString::fromUtf8(running));
        // load enables the Construct buttons by hand; here updateControls does it, after the grid,
        // the selectors and LogActive are ready. A click on a disabled button would do nothing.
        window.updateControls();
        Ui::TForm1& w = window.ui;
        // One tab's controls with its tick slot. The slot is a pointer to a member, so that it can
        // be called on this window.
        struct Tab
        {
            QCheckBox* animate;
            QPushButton *construct, *stop, *abort;
            Chart* chart;
            void (TForm1::*tick)();
        };
        const Tab tabs[] = {
            {w.CheckBox2, w.Button5, w.Button3, w.Button4, w.Chart2, &TForm1::Timer2Timer},
            {w.CheckBox3, w.Button6, w.Button8, w.Button7, w.Chart3, &TForm1::Timer3Timer}};
        // The tabs run one after the other. The second can start only if aborting the first
        // released its Construct button.
        for (const Tab& tab : tabs) {
            SCOPED_TRACE(tab.construct->objectName().toStdString() + " " + running);
            EXPECT_EQ(tab.stop->text(), QString::fromUtf8(running));
            tab.animate->setChecked(true);
            tab.construct->click();
            (window.*tab.tick)();
            tab.stop->click();
            EXPECT_EQ(tab.stop->text(), QString::fromUtf8(paused));
            // A paused animation has not ended, so the Graph tab stays locked.
            EXPECT_FALSE(w.consGraph->isEnabled());
            tab.abort->click();
            EXPECT_EQ(tab.chart->series(0).count(), 0);
            // The title of an emptied series is a single space, not an empty string.
            EXPECT_EQ(tab.chart->series(0).Title(), QStringLiteral(" "));
            EXPECT_EQ(tab.stop->text(), QString::fromUtf8(running));
            EXPECT_FALSE(tab.stop->isEnabled());
            EXPECT_FALSE(tab.abort->isEnabled());
            for (QWidget* c :
                 std::initializer_list<QWidget*>{tab.construct, tab.animate, w.consGraph, w.Button5,
                                                 w.Button6, window.Form4->ui.GroupBox3})
                EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        }
        // Redrawn before reading, so that the names are those shown after the abort.
        w.Chart2->replotNow();
        EXPECT_TRUE(w.Chart2->shownAxisName(ChartAxis::Left).isEmpty());
        EXPECT_TRUE(w.Chart2->shownAxisName(ChartAxis::Bottom).isEmpty());
        // The aborted constructions stay recorded.
        EXPECT_TRUE(window.phaseView().state().PhasePortraitBuilt);
        EXPECT_TRUE(window.pseudoView().state().PseudoPhaseBuilt);
    }
}

TEST_F(PhaseViews, SixGraphsKeepTheGraphTabsConstructDisabled)
{
    load({counting(QStringLiteral("v"), 3)});
    // With six graphs drawn, Construct on the Graph tab is disabled whether or not a phase
    // animation runs.
    for (int i = 0; i < 6; ++i)
        construct();
    ui().CheckBox2->setChecked(true);
    ui().CheckBox3->setChecked(true);
    // Three runs follow: a phase portrait to its end, another one aborted, and a pseudo-phase
    // figure to its end. None of these ways of unlocking may enable Construct while the six graphs
    // stand.
    ui().Button5->click();
    tickPhase();
    EXPECT_FALSE(ui().consGraph->isEnabled());
    ui().Button5->click();
    ui().Button4->click();
    EXPECT_FALSE(ui().consGraph->isEnabled());
    ui().Button6->click();
    tickPseudo();
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    EXPECT_TRUE(ui().UndoAction->isEnabled());
}

// Fault guarded: Redo pressed while a phase animation held Construct did nothing and
// was disabled for good.
TEST_F(PhaseViews, RedoWaitsForAPhaseAnimation)
{
    load({counting(QStringLiteral("v"), 5)});
    // Constructing and undoing one graph leaves exactly one for Redo to bring back.
    construct();
    ui().UndoAction->trigger();
    ASSERT_TRUE(ui().RedoAction->isEnabled());

    ui().CheckBox2->setChecked(true);
    ui().Button5->click();
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    // Calling the slot directly gets past the disabled action, so the slot itself must refuse; the
    // series index stays at 0.
    form.RedoActionExecute(); // as a shortcut queued before the animation began would
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    ui().Button3->click(); // paused still holds it
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    ui().Button3->click();
    tickPhase();
    // The refused call must not have used up the undone graph: it can still be redone once the
    // animation ends.
    ASSERT_TRUE(ui().RedoAction->isEnabled());
    ui().RedoAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    EXPECT_EQ(slot(0).count(), 5);
    EXPECT_FALSE(ui().RedoAction->isEnabled());
}

// Fault guarded: a construction on another tab moved the shared cursor and arrays of a
// running animation.
TEST_F(PhaseViews, ARunningAnimationKeepsItsFigure)
{
    // The second column has a single row, far outside 1..12. If the two views shared a cursor or
    // arrays, the length and scale of the running figure would change visibly.
    load({counting(QStringLiteral("a"), 12), {QStringLiteral("b"), QStringLiteral("-100")}});
    ui().Button5->click();
    const auto atOnce = points(phase());
    ui().CheckBox2->setChecked(true);
    ui().Button5->click();
    // Two of the twelve points are drawn before the other construction starts; the remaining ten
    // show whether it disturbed anything.
    form.Timer2Timer();
    form.Timer2Timer();
    // The five graphs stay free to start, and the Graph tab's read-out is shared.
    ASSERT_TRUE(ui().Button9->isEnabled());
    ui().ComboBox5->setCurrentIndex(1);
    ui().Button9->click();
    form.CM(1);
    tickPhase();
    EXPECT_EQ(points(phase()), atOnce);
}

// Fault guarded: aborting the Graph tab's animation emptied the phase portrait's axis
// captions while its figure stayed.
TEST_F(PhaseViews, AbortOnTheGraphTabLeavesThePhasePortraitAlone)
{
    load({counting(QStringLiteral("T"), 6)});
    ui().Button5->click();
    // The Graph tab's construction is animated so that there is a run for the abort to end; the
    // phase portrait was finished before.
    ui().CheckBox1->setChecked(true);
    construct();
    ui().AbortAction->trigger();
    ui().Chart2->replotNow();
    EXPECT_EQ(ui().Chart2->shownAxisName(ChartAxis::Left), QStringLiteral("d(T)"));
    EXPECT_EQ(ui().Chart2->shownAxisName(ChartAxis::Bottom), QStringLiteral("T"));
    EXPECT_EQ(phase().count(), 6);
}

TEST_F(PhaseViews, AnimationsRunUnderTheirTimersTogether)
{
    load({counting(QStringLiteral("v"), 30)});
    // Speed 1 gives timers of 1 ms, as checked below, so 30 ticks take little of the deadline.
    for (QSlider* speed : {ui().TrackBar2, ui().TrackBar3, ui().TrackBar4})
        speed->setValue(1);
    ui().CheckBox2->setChecked(true);
    ui().CheckBox3->setChecked(true);
    ui().Button5->click();
    ui().Button9->click(); // free to start while the phase portrait runs
    EXPECT_EQ(form.Timer2->interval(), 1);
    EXPECT_EQ(form.Timer4->interval(), 1);
    // One deadline of ten seconds covers both waits, so that a timer that never finishes fails the
    // test instead of blocking it.
    QDeadlineTimer deadline(10000);
    while ((form.phaseView().animation().active() || form.fiveGraphsView().animation().active()) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(deadline.hasExpired());
    // The pseudo-phase figure has to wait for the first loop: while those animations run, its
    // Construct is disabled and the click would be lost.
    ui().Button6->click();
    while (form.pseudoView().animation().active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(deadline.hasExpired());
    EXPECT_EQ(phase().count(), 30);
    EXPECT_EQ(pseudo().count(), 30);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(form.fiveGraphSeries(k).count(), 30);
    // The language choice is held by each of the three animations and is free again once the last
    // one has ended.
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
}

TEST_F(PhaseViews, PseudoPhaseOfAColumnWithItselfLiesOnTheDiagonal)
{
    // A has 10 + 1 = 11 numbers and B has 30. Both selectors start on A, so X and Y come from the
    // same column.
    load({cosine(QStringLiteral("A"), 10, 1), counting(QStringLiteral("B"), 30)});
    for (QRadioButton* smoothing : {ui().RadioButton6, ui().RadioButton7}) {
        smoothing->setChecked(true);
        ui().Button6->click();
        ASSERT_GT(pseudo().count(), 0);
        for (int i = 0; i < pseudo().count(); ++i)
            ASSERT_DOUBLE_EQ(pseudo().x(i), pseudo().y(i)) << i;
        EXPECT_EQ(pseudo().Title(), QStringLiteral("A (A)"));
    }
    ui().RadioButton6->setChecked(true);
    ui().ComboBox4->setCurrentIndex(1);
    ui().Button6->click();
    EXPECT_EQ(pseudo().Title(), QStringLiteral("B (A)"));
    // Columns of different lengths: the figure takes the shorter one.
    EXPECT_EQ(pseudo().count(), 11);
    // The columns change places, so the shorter one is now Y. It still sets the length: 10
    // intervals of 50 samples make 500.
    ui().ComboBox3->setCurrentIndex(1);
    ui().ComboBox4->setCurrentIndex(0);
    ui().RadioButton7->setChecked(true);
    ui().Button6->click();
    EXPECT_EQ(pseudo().count(), 500);
    EXPECT_EQ(pseudo().Title(), QStringLiteral("A (B)"));
}

TEST_F(PhaseViews, ColumnWithoutNumbersStopsAfterTheMessage)
{
    // The first cell is empty though a number follows below it. This still counts as a column
    // without numbers, as the first row decides.
    load({counting(QStringLiteral("a"), 6),
          {QStringLiteral("empty"), QString(), QStringLiteral("3")}});
    ui().Button5->click();
    ui().Button6->click();
    ASSERT_EQ(phase().count(), 6);
    const auto before = points(pseudo());

    // Animated on purpose: a refused construction must not leave a timer running or the controls
    // locked.
    ui().CheckBox2->setChecked(true);
    ui().CheckBox3->setChecked(true);
    ui().ComboBox2->setCurrentIndex(1);
    // Just the Y column is bad; X keeps its good one, so both have to be checked before anything
    // is drawn.
    ui().ComboBox4->setCurrentIndex(1);
    // Copies, so that they keep the records of the good constructions whatever the refused ones do
    // to the view's state.
    const PhaseState recordedPhase = form.phaseView().state();
    const PseudoState recordedPseudo = form.pseudoView().state();
    for (QPushButton* construct : {ui().Button5, ui().Button6}) {
        // Cleared for each button, so that the count below is that button's own.
        runner.messages.clear();
        construct->click();
        ASSERT_EQ(runner.messages.size(), 1) << construct->objectName().toStdString();
        EXPECT_EQ(runner.messages[0].text, QStringLiteral("There is no number in column!"));
    }
    // Nothing drawn, nothing recorded, nothing left running or locked.
    EXPECT_EQ(phase().count(), 6);
    EXPECT_EQ(points(pseudo()), before);
    EXPECT_EQ(form.phaseView().state().PhaseColumn, recordedPhase.PhaseColumn);
    EXPECT_EQ(form.pseudoView().state().PseudoColumnY, recordedPseudo.PseudoColumnY);
    EXPECT_FALSE(form.phaseView().animation().active());
    EXPECT_FALSE(form.pseudoView().animation().active());
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui().Button5, ui().Button6, ui().RadioButton4, ui().RadioButton5, ui().UpDown3,
             ui().RadioButton6, ui().UpDown1, ui().CheckBox2, ui().CheckBox3, ui().consGraph,
             ui().RadioButton1, form.Form4->ui.GroupBox3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(ui().Button3->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Records whether the busy cursor was on when a message came.
class CursorWatchingRunner : public ScriptedDialogRunner
{
public:
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override
    {
        // Read before the call is passed on, while the cursor is still as the user would see it
        // behind the message.
        busy.push_back(QGuiApplication::overrideCursor() != nullptr);
        ScriptedDialogRunner::showMessage(parent, caption, text, icon);
    }
    std::vector<bool> busy;
};

// Fault guarded: the message was shown under the busy cursor of the construction.
TEST(PhaseViewMessages, ShowTheNormalCursor)
{
    // Declared before the window that uses it, so that it is destroyed after it.
    CursorWatchingRunner watching;
    TForm1 window(watching);
    // A title with no cells below it makes each of the four constructions stop with the message.
    window.table.setCell(0, 0, QStringLiteral("empty"));
    window.ZapolnenieComboboxov();
    window.state.LogActive = true;
    window.updateControls();
    for (QPushButton* construct :
         {window.ui.consGraph, window.ui.Button5, window.ui.Button6, window.ui.Button9})
        construct->click();
    // Comparing the whole vector checks two things: four messages came, one a button, and the busy
    // cursor was off for each.
    EXPECT_EQ(watching.busy, std::vector<bool>(4, false));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PhaseViews, FlatColumnsGiveTheZeroOfAZeroScale)
{
    // x is the value over the column's largest: 2 / 2 = 1 for the second column, while the zeros
    // would give 0 / 0 and must come out as 0. Neither column changes, so the derivative, and with
    // it y, is 0.
    load({{QStringLiteral("z"), "0", "0", "0"}, {QStringLiteral("c"), "2", "2", "2"}});
    struct Case
    {
        int column;
        // A pointer to a member, so the table names the button without needing the form.
        QRadioButton* Ui::TForm1::*smoothing;
        double x;
    };
    const Case cases[] = {{0, &Ui::TForm1::RadioButton4, 0},
                          {0, &Ui::TForm1::RadioButton5, 0},
                          {1, &Ui::TForm1::RadioButton4, 1},
                          {1, &Ui::TForm1::RadioButton5, 1}};
    for (const Case& c : cases) {
        // The animation is a second path to the same points, so each case runs both ways.
        for (bool animated : {false, true}) {
            ui().ComboBox2->setCurrentIndex(c.column);
            (ui().*c.smoothing)->setChecked(true);
            ui().CheckBox2->setChecked(animated);
            ui().Button5->click();
            tickPhase();
            // An empty series would pass the loop below unchecked.
            ASSERT_GT(phase().count(), 0);
            for (int i = 0; i < phase().count(); ++i) {
                // x may carry rounding from the smoothing, but y must be exactly 0.
                ASSERT_NEAR(phase().x(i), c.x, 1e-12) << i;
                ASSERT_EQ(phase().y(i), 0.0) << i;
            }
        }
    }
}

} // namespace
} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
// The views driven on their own: a table, a chart and a request, no main window.
#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/LongAnimation.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
#include "numeric/SplineSamples.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeries.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace korvant {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Builds tables and charts by hand, sends requests straight to the graph, phase portrait,
// pseudo-phase and five-graph views, and compares the points they leave in their chart series. A
// request goes through construct(), which draws at once or starts an animation; the tests then
// call the tick methods themselves instead of waiting for the timer. The views of a test share one
// table and one ColumnReadOut, so a construction in one view overwrites what another has read.
// Copying a series into a list of pairs lets whole figures be compared with ==, which makes the
// comparison exact.
Points points(const ChartSeries& s)
{
    Points p;
    for (int i = 0; i < s.count(); ++i)
        p.emplace_back(s.x(i), s.y(i));
    return p;
}

class Views : public testing::Test
{
protected:
    // Cells are filled through QString::number, which writes a point whatever the locale, so the
    // table has to read numbers with the same separator.
    Views() { setDecimalSeparator(QLatin1Char('.')); }

    // Column c holds its title and then the values; an empty list is a column of text only.
    void column(int c, const QString& title, const std::vector<double>& values)
    {
        // Row 0 is the title, so value r goes into row r + 1. QString::number keeps six
        // significant digits by default; a value that needs more would be read back rounded.
        table.setCell(c, 0, title);
        for (std::size_t r = 0; r < values.size(); ++r)
            table.setCell(c, static_cast<std::int64_t>(r + 1), QString::number(values[r]));
    }

    static std::unique_ptr<Chart> chart(int series, XOrder order = XOrder::Ascending)
    {
        // Ascending suits curves over time. Portraits need AsAdded, because their x runs back and
        // forth and the points must stay in drawing order.
        auto c = std::make_unique<Chart>();
        for (int i = 0; i < series; ++i)
            c->addSeries().setXOrder(order);
        return c;
    }

    DataTable table;
    ColumnReadOut readOut;

    // The phase portrait, pseudo-phase and five-graph views over one table, each with its charts.
    struct PortraitViews
    {
        // The initialisers depend on the order of the members below: portrait must exist before
        // the two views that refer to it, and charts before graphs, because fiveCharts() fills
        // charts while graphs is being built. Destruction runs the other way, so the views go
        // before their charts.
        explicit PortraitViews(Views& test)
            : portrait(test.chart(1, XOrder::AsAdded)), phase(*portrait, test.table, test.readOut),
              pseudo(*portrait, test.table, test.readOut),
              graphs(fiveCharts(test), test.table, test.readOut)
        {
        }
        std::array<Chart*, FiveGraphsView::Graphs> fiveCharts(Views& test)
        {
            std::array<Chart*, FiveGraphsView::Graphs> five{};
            for (std::size_t g = 0; g < five.size(); ++g) {
                // The vector owns the charts and the array only points to them. Growing the vector
                // moves the owning pointers, not the charts, so the addresses already taken stay
                // valid.
                charts.push_back(test.chart(5));
                five[g] = charts.back().get();
            }
            return five;
        }

        // The phase portrait and the pseudo-phase view draw into this one chart, so a new figure
        // of either replaces what series 0 held.
        std::unique_ptr<Chart> portrait;
        PhasePortraitView phase;
        PseudoPhaseView pseudo;
        std::vector<std::unique_ptr<Chart>> charts;
        FiveGraphsView graphs;
    };
};

TEST_F(Views, GraphFillsTheNextSlotAndAColumnWithoutANumberDrawsNothing)
{
    column(0, QStringLiteral("v"), {1, 2, 4});
    column(1, QStringLiteral("text"), {});
    const auto c = chart(GraphView::Slots);
    GraphView view(*c, table, readOut);

    ASSERT_TRUE(view.construct({{0}, Smoothing::None}));
    EXPECT_EQ(view.state().SeriesIndex, 1);
    EXPECT_EQ(c->series(0).Title(), QStringLiteral("v"));
    // x is the row spread over 0 to 1 and y is the value divided by the largest. For 1, 2, 4 the
    // middle point is 1/2 and 2/4, giving (0.5, 0.5).
    EXPECT_EQ(points(c->series(0)), (Points{{0, 0.25}, {0.5, 0.5}, {1, 1}}));

    // Refused without a trace: no slot taken, no record for Redo, nothing running.
    EXPECT_FALSE(view.construct({{1}, Smoothing::Lsm, 3, true}));
    EXPECT_EQ(view.state().SeriesIndex, 1);
    // The refused request named column 1 with Lsm. Had it been recorded before the check for
    // numbers, Redo would later repeat a construction that never drew anything.
    EXPECT_EQ(view.state().LastColumn, 0);
    EXPECT_EQ(view.state().LastSmoothing, Smoothing::None);
    EXPECT_EQ(c->series(1).count(), 0);
    EXPECT_FALSE(view.animation().active());

    EXPECT_TRUE(view.undo());
    EXPECT_EQ(c->series(0).count(), 0);
    EXPECT_TRUE(view.state().RedoAvailable);
    // With no slot in use, undo() reports false instead of taking SeriesIndex below zero.
    EXPECT_FALSE(view.undo());
}

TEST_F(Views, GraphAnimationDrawsWhatTheReadOutHadAndAnnouncesItsEnd)
{
    column(0, QStringLiteral("a"), {1, 2, 3, 4});
    column(1, QStringLiteral("b"), {-100});
    const auto c = chart(GraphView::Slots);
    GraphView view(*c, table, readOut);
    // The spies have to be connected before construct() so that the counts include signals from
    // the very start of the run.
    QSignalSpy finished(&view, &GraphView::finished);
    QSignalSpy progress(&view, &GraphView::progressed);

    ASSERT_TRUE(view.construct({{0}, Smoothing::None, 0, false, true, 7}));
    EXPECT_TRUE(view.animation().timer().isActive());
    EXPECT_EQ(view.animation().timer().interval(), 7);
    // One tick puts the animation in mid-course, so the foreign read below happens between two
    // steps.
    view.tick(7);
    // Another view's read-out overwrites the shared arrays; the animation has its copy.
    ASSERT_TRUE(readOut.read(table, 1));
    // The bound on the ticks makes an animation that never ends fail the checks below instead of
    // hanging the run.
    for (int t = 0; t < 10 && view.animation().active(); ++t)
        view.tick(7);

    // Drawn from column a, divided by its largest value 4. Had the animation gone on reading the
    // shared arrays, column b's single -100 would show up here.
    EXPECT_EQ(points(c->series(0)), (Points{{0, 0.25}, {1 / 3.0, 0.5}, {2 / 3.0, 0.75}, {1, 1}}));
    EXPECT_EQ(view.state().SeriesIndex, 1);
    EXPECT_FALSE(view.animation().timer().isActive());
    // Reaching the end stops the timer and announces it once. The aborted run further down raises
    // this count to 2, so a listener hears of both kinds of ending.
    EXPECT_EQ(finished.count(), 1);
    // One step a tick, then back to nothing.
    ASSERT_EQ(progress.count(), 5);
    // The fourth signal carries 4, the number of values drawn, and the fifth resets the progress
    // to 0.
    EXPECT_EQ(progress.at(3).at(0).toInt(), 4);
    EXPECT_EQ(progress.at(4).at(0).toInt(), 0);

    ASSERT_TRUE(view.construct({{0}, Smoothing::None, 0, false, true, 7}));
    view.tick(7);
    // Aborting takes back the half-drawn curve in slot 1: its points and title go, and SeriesIndex
    // keeps counting the finished curve alone. A second abort() finds nothing running and returns
    // false.
    EXPECT_TRUE(view.abort());
    EXPECT_EQ(c->series(1).count(), 0);
    EXPECT_EQ(c->series(1).Title(), QStringLiteral(" "));
    EXPECT_EQ(view.state().SeriesIndex, 1);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(view.abort());
}

// An animation that would outlast a day is refused, saying how long it would take, and
// leaves the view as it was.
TEST_F(Views, GraphAnimationLongerThanADayIsNotStarted)
{
    column(0, QStringLiteral("a"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const auto c = chart(GraphView::Slots);
    GraphView view(*c, table, readOut);
    try {
        // Ten ticks of three hours.
        view.construct({{0}, Smoothing::Lsm, 2, false, true, 3 * 3600 * 1000});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // The time is the number of steps times the interval: 10 values at 3 hours are 30 hours,
        // shown as 1 d 6 h 0 min.
        EXPECT_EQ(error.message(),
                  QStringLiteral("The animation of 10 steps would take 1 d 6 h 0 min at 10800000 "
                                 "ms a step, longer than a day. Untick \"Animate:\" to draw the "
                                 "curve at once, or choose a faster speed."));
    }
    EXPECT_FALSE(view.animation().active());
    EXPECT_EQ(view.state().SeriesIndex, 0);
    EXPECT_EQ(c->series(0).count(), 0);
    // A day exactly still runs.
    ASSERT_TRUE(view.construct({{0}, Smoothing::Lsm, 2, false, true, 8640 * 1000}));
    EXPECT_TRUE(view.animation().active());
}

// A column longer than a worksheet has its spline's samples evaluated as they are drawn,
// never stored: at once, animated, for the values and the derivative; the figures drawn
// from stored samples refuse it by name.
TEST_F(Views, ALongColumnsSplineIsEvaluatedForWhatIsDrawn)
{
    // Just past the limit, so the read-out has to choose evaluation while the test stays as small
    // as it can be.
    const std::int64_t n = ColumnReadOut::StoredSplineValues + 2;
    table.setCell(0, 0, QStringLiteral("long"));
    std::vector<double> values(static_cast<std::size_t>(n));
    for (std::int64_t r = 0; r < n; ++r) {
        // Eighths below 125, such as 124.875, fit into six significant digits and are exact in
        // binary. The cells therefore read back as the very numbers in this vector, which the
        // exact comparisons with the expected samples need.
        values[std::size_t(r)] = static_cast<double>((r * 7919) % 1000) / 8;
        table.setCell(0, r + 1, QString::number(values[std::size_t(r)]));
    }
    const SplineSamples expected(std::make_shared<const std::vector<double>>(values));
    const auto c = chart(GraphView::Slots);
    GraphView view(*c, table, readOut);
    for (const bool derivative : {false, true}) {
        SCOPED_TRACE(derivative);
        ASSERT_TRUE(view.construct({{0}, Smoothing::Spline, 0, derivative}));
        // construct() has already raised SeriesIndex, so the curve just drawn is one slot below
        // it.
        const ChartSeries& drawn = c->series(view.state().SeriesIndex - 1);
        EXPECT_TRUE(drawn.isUniform());
        EXPECT_EQ(drawn.count(), 50 * (n - 1));
        // An empty array shows that the samples were not stored as well, which would defeat the
        // purpose of evaluating them.
        EXPECT_TRUE(readOut.SplineValues.values().empty());
        const double scale = derivative ? expected.largestSlope() : expected.largestValue();
        EXPECT_EQ(derivative ? readOut.SplineDerivativeMax : readOut.SplineMax, scale);
        // Sample 38863 lies inside interval 777, well away from the ends. The exact comparison
        // holds because both sides make the same division of the same doubles.
        const std::size_t k = 50 * 777 + 13;
        EXPECT_EQ(drawn.y(int(k)), (derivative ? expected.slope(k) : expected.value(k)) / scale);
    }

    ASSERT_TRUE(view.construct({{0}, Smoothing::Spline, 0, true, true, 1}));
    view.tick(1);
    // While the animation runs SeriesIndex has not moved yet, so the curve being drawn is in the
    // slot at that index, not the one below.
    const ChartSeries& animated = c->series(view.state().SeriesIndex);
    // The first tick of the spline leaves 49 points, so index 48 is the last one drawn so far.
    ASSERT_EQ(animated.count(), 49);
    EXPECT_EQ(animated.y(48), expected.slope(48) / expected.largestSlope());
    EXPECT_TRUE(view.abort());

    // The phase portrait too: the values against the slopes, from the same evaluation.
    const auto portrait = chart(1, XOrder::AsAdded);
    PhasePortraitView phase(*portrait, table, readOut);
    ASSERT_TRUE(phase.construct({{0}, Smoothing::Spline}));
    const ChartSeries& figure = portrait->series(0);
    EXPECT_EQ(figure.size(), std::size_t(50 * (n - 1)));
    const std::size_t k = 50 * 123456 + 7;
    EXPECT_EQ(figure.x(int(k)), expected.value(k) / expected.largestValue());
    EXPECT_EQ(figure.y(int(k)), expected.slope(k) / expected.largestSlope());
}

// Below the limit the stored samples are drawn; a column past it (the limit lowered here)
// is evaluated instead. Both give the same points, at once and animated, on every view.
TEST_F(Views, EvaluatedFiguresHoldTheStoredFiguresPoints)
{
    // The two columns differ in length, 301 and 240 values, so that a limit between them can send
    // one to evaluation and leave the other stored.
    std::vector<double> a(301);
    std::vector<double> b(240);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = std::round(1000 * (std::sin(0.21 * double(i)) + 0.3 * std::sin(1.3 * double(i))));
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = double((i * 7919) % 113) - 40;
    column(0, QStringLiteral("a"), a);
    column(1, QStringLiteral("b"), b);
    PortraitViews views(*this);
    const auto& portrait = views.portrait;
    PhasePortraitView& phase = views.phase;
    PseudoPhaseView& pseudo = views.pseudo;
    FiveGraphsView& graphs = views.graphs;

    // What each view draws of its figure: at once, or after its animation ran to the end.
    auto drawn = [&](int view, std::vector<int> columns, bool animate) {
        std::vector<Points> result;
        const ViewRequest request{columns, Smoothing::Spline, 0, false, animate, 1};
        if (view == 0 || view == 1) {
            if (view == 0)
                EXPECT_TRUE(phase.construct(request));
            else
                EXPECT_TRUE(pseudo.construct(request));
            Animation& running = view == 0 ? phase.animation() : pseudo.animation();
            // After a drawing at once no animation is active, so the loop is skipped and the
            // points are already there.
            for (int t = 0; t < 1000 && running.active(); ++t)
                view == 0 ? phase.tick(1) : pseudo.tick(1);
            result.push_back(points(portrait->series(0)));
        } else {
            EXPECT_TRUE(graphs.construct(request));
            // A spline in the five graphs moves on by intervals, so tickIntervals() is the one
            // that drives it.
            for (int t = 0; t < 1000 && graphs.animation().active(); ++t)
                graphs.tickIntervals(1);
            for (int g = 0; g < FiveGraphsView::Graphs; ++g)
                result.push_back(points(graphs.series(g)));
        }
        return result;
    };
    struct Case
    {
        int view; // phase, pseudo-phase, five graphs
        std::vector<int> columns;
    };
    // The pseudo-phase view gets the pair in both orders and one column against itself, so either
    // axis can be the evaluated one, the stored one or both.
    for (const Case& c : {Case{0, {0}}, Case{1, {0, 1}}, Case{1, {1, 0}}, Case{1, {0, 0}},
                          Case{2, {0, 1, 0, 1, 1}}}) {
        for (const bool animate : {false, true}) {
            if (c.view == 2 && !animate)
                continue; // always animated
            SCOPED_TRACE(testing::Message() << c.view << " " << c.columns[0] << " " << animate);
            // The previous round left the limit at 250. Without the reset the reference figure
            // would itself be partly evaluated and the comparison would lose its meaning.
            readOut.storedSplineValues = ColumnReadOut::StoredSplineValues;
            const std::vector<Points> stored = drawn(c.view, c.columns, animate);
            // Both columns evaluated, or the longer one only.
            for (const std::int64_t limit : {100, 250}) {
                // A limit of 100 lies below both lengths, while 250 lies between 240 and 301, so
                // only column a is then evaluated.
                readOut.storedSplineValues = limit;
                const std::vector<Points> evaluated = drawn(c.view, c.columns, animate);
                ASSERT_EQ(evaluated.size(), stored.size());
                for (std::size_t g = 0; g < stored.size(); ++g) {
                    // A floor of 9800 points keeps two empty or cut-off figures from passing as
                    // equal.
                    EXPECT_GT(stored[g].size(), 49u * 200u);
                    EXPECT_EQ(evaluated[g], stored[g]) << g << " limit " << limit;
                }
            }
        }
    }
}

// The chart keeps every point an animation draws: an animation that would draw more than it
// holds is refused up front, while the longest column whose spline is stored still animates.
TEST(AnimationBounds, AnAnimationThatWouldHoldTooManyPointsIsNotStarted)
{
    // A spline gives 50 points for each interval plus one for the first value. A single value has
    // no interval, so 1 remains.
    EXPECT_EQ(animatedPoints(1, true), 1);
    EXPECT_EQ(animatedPoints(ColumnReadOut::StoredSplineValues, true),
              (ColumnReadOut::StoredSplineValues - 1) * 50 + 1);
    EXPECT_EQ(animatedPoints(43200000, false), 43200000);
    // (43200000 - 1) * 50 + 1 = 2159999951, which is more than a signed 32-bit integer can hold,
    // so the count has to be worked out in 64 bits.
    EXPECT_EQ(animatedPoints(43200000, true), 2159999951);
    EXPECT_NO_THROW(refuseHeavyAnimation(animatedPoints(ColumnReadOut::StoredSplineValues, true),
                                         QStringLiteral("-")));
    // The limit is inclusive: exactly MaxAnimatedPoints may still run.
    EXPECT_NO_THROW(refuseHeavyAnimation(MaxAnimatedPoints, QStringLiteral("-")));
    try {
        // The second argument is the advice that closes the message, so a caller can name the
        // remedy that fits its own view.
        refuseHeavyAnimation(animatedPoints(43200000, true), QStringLiteral("Draw it at once."));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The animation would draw 2159999951 points; an "
                                                  "animation holds at most 64000000. Draw it at "
                                                  "once."));
    }
}

// An animation of any of the views that would outlast a day is refused, saying how long it
// would take and what to do instead, and nothing starts.
TEST_F(Views, PortraitAndFiveGraphAnimationsLongerThanADayAreNotStarted)
{
    // Eleven values give 11 steps where a step is a value, or 33 hours at 3 hours each. With a
    // spline a step is an interval, so there are 10 steps and 30 hours.
    column(0, QStringLiteral("a"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    PortraitViews views(*this);
    const auto& portrait = views.portrait;
    PhasePortraitView& phase = views.phase;
    PseudoPhaseView& pseudo = views.pseudo;
    FiveGraphsView& graphs = views.graphs;
    constexpr int ThreeHours = 3 * 3600 * 1000;
    struct Case
    {
        int view;
        Smoothing smoothing;
        const char* message;
    };
    // The advice differs by view. Both portraits can be drawn at once, but the five graphs are
    // always animated, so their message offers a faster speed or shorter columns instead.
    for (const Case& c :
         {Case{0, Smoothing::Lsm,
               "The animation of 11 steps would take 1 d 9 h 0 min at 10800000 ms a step, longer "
               "than a day. Untick \"Animate:\" to draw the portrait at once, or choose a "
               "faster speed."},
          Case{1, Smoothing::Spline,
               "The animation of 10 steps would take 1 d 6 h 0 min at 10800000 ms a step, longer "
               "than a day. Untick \"Animate\" to draw the portrait at once, or choose a faster "
               "speed."},
          Case{2, Smoothing::None,
               "The animation of 11 steps would take 1 d 9 h 0 min at 10800000 ms a step, longer "
               "than a day. Choose a faster speed, or shorter columns."}}) {
        SCOPED_TRACE(c.view);
        // Five columns are listed because the five-graph view needs one for each graph; the same
        // request then serves the other views too.
        const ViewRequest request{{0, 0, 0, 0, 0}, c.smoothing, 2, false, true, ThreeHours};
        try {
            if (c.view == 0)
                phase.construct(request);
            else if (c.view == 1)
                pseudo.construct(request);
            else
                graphs.construct(request);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
        // All three animations are checked in each round, so a refusal in one view cannot leave
        // another running unnoticed.
        EXPECT_FALSE(phase.animation().active() || pseudo.animation().active() ||
                     graphs.animation().active());
        EXPECT_EQ(portrait->series(0).count(), 0);
    }
}

TEST_F(Views, PortraitsAnimatedEndAsTheyAreDrawnAtOnce)
{
    column(0, QStringLiteral("x"), {0, 1, 0, -1, 0, 1, 0, -1, 0});
    column(1, QStringLiteral("y"), {1, 0, -1, 0, 1, 0, -1, 0, 1});
    // The portraits draw their points in order, as the charts of the window do.
    const auto phaseChart = chart(1, XOrder::AsAdded);
    const auto pseudoChart = chart(1, XOrder::AsAdded);
    PhasePortraitView phase(*phaseChart, table, readOut);
    PseudoPhaseView pseudo(*pseudoChart, table, readOut);
    // Animation is left off here, so the first round draws at once and gives the reference figures
    // for the animated one.
    ViewRequest request{{0, 1}, Smoothing::Lsm, 4};

    ASSERT_TRUE(phase.construct(request));
    ASSERT_TRUE(pseudo.construct(request));
    // The figures have to be copied now, because the animated constructions draw into the same
    // series.
    const Points phaseAtOnce = points(phaseChart->series(0));
    const Points pseudoAtOnce = points(pseudoChart->series(0));
    EXPECT_EQ(pseudoChart->series(0).Title(), QStringLiteral("y (x)"));

    request.animate = true;
    ASSERT_TRUE(phase.construct(request));
    ASSERT_TRUE(pseudo.construct(request));
    // The loop goes on until both are done. The view that ends first is still ticked, and this
    // must not add points to its finished figure.
    for (int t = 0; t < 10000 && (phase.animation().active() || pseudo.animation().active()); ++t) {
        phase.tick(1);
        pseudo.tick(1);
    }
    EXPECT_EQ(points(phaseChart->series(0)), phaseAtOnce);
    EXPECT_EQ(points(pseudoChart->series(0)), pseudoAtOnce);
    EXPECT_TRUE(phase.state().PhasePortraitBuilt);
    // The first column of the pair is x and the second y, which agrees with the title "y (x)".
    EXPECT_EQ(pseudo.state().PseudoColumnY, 1);
}

TEST_F(Views, FiveGraphsRunUnderTheAnimationOfTheirPace)
{
    for (int c = 0; c < 5; ++c)
        column(c, QString::number(c), {1, 3, 2, 5, 4});
    std::vector<std::unique_ptr<Chart>> charts;
    std::array<Chart*, FiveGraphsView::Graphs> pointers{};
    // Each graph gets a chart of its own with five series; the view sees them through plain
    // pointers while the vector keeps them alive.
    for (int k = 0; k < 5; ++k) {
        charts.push_back(chart(5));
        pointers[static_cast<std::size_t>(k)] = charts.back().get();
    }
    FiveGraphsView view(pointers, table, readOut);
    struct Case
    {
        Smoothing smoothing;
        bool intervals; // the spline runs an interval a tick
        int samples;
    };
    // Without smoothing each graph ends with its 5 values. A spline has 4 intervals of 50 samples,
    // hence 200.
    for (const Case& c : {Case{Smoothing::None, false, 5}, Case{Smoothing::Spline, true, 200}}) {
        ASSERT_TRUE(view.construct({{0, 1, 2, 3, 4}, c.smoothing, 0, false, true, 1}));
        // Just one of the two animations may run, chosen by the smoothing. If both were active,
        // the curves would be moved on twice.
        EXPECT_EQ(view.intervalAnimation().active(), c.intervals);
        EXPECT_EQ(view.sampleAnimation().active(), !c.intervals);
        for (int t = 0; t < 1000 && view.animation().active(); ++t) {
            // Both are ticked in every pass, so a tick meant for the idle animation must leave the
            // graphs alone.
            view.tickSamples(1);
            view.tickIntervals(1);
        }
        EXPECT_FALSE(view.animation().active());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(view.series(k).count(), c.samples) << k;
    }

    // A column without a number anywhere in the five starts nothing.
    column(5, QStringLiteral("text"), {});
    // The text column comes last, so the four good columns before it must not have started
    // anything by the time it is found.
    EXPECT_FALSE(view.construct({{0, 1, 2, 3, 5}, Smoothing::None, 0, false, true, 1}));
    EXPECT_FALSE(view.animation().active());
}

TEST(AnimationLife, PauseResumeAndStop)
{
    Animation a(QStringLiteral("T"), 5);
    a.setCaptions(pauseCaptionsFor(QStringLiteral("Stop")));
    // Toggling with nothing running returns false and leaves the caption as it was; a pause cannot
    // be set ahead of a start.
    EXPECT_FALSE(a.togglePause()); // nothing runs
    EXPECT_EQ(a.pauseCaption(), QStringLiteral("Stop"));
    a.start();
    a.advance(3);
    ASSERT_TRUE(a.togglePause());
    EXPECT_TRUE(a.paused());
    // A pause stops the timer but the animation still counts as active, so its place is kept for
    // the resume.
    EXPECT_FALSE(a.timer().isActive());
    EXPECT_EQ(a.pauseCaption(), QStringLiteral("Start"));
    ASSERT_TRUE(a.togglePause());
    EXPECT_TRUE(a.timer().isActive());
    EXPECT_EQ(a.cursor(), 3u); // a pause loses nothing
    // Stopping from a pause is the harder case: the paused flag, the cursor and the "Start"
    // caption all have to be reset, or the next run would begin halfway or look paused.
    a.togglePause();
    a.stop();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(a.paused());
    EXPECT_EQ(a.cursor(), 0u);
    EXPECT_EQ(a.pauseCaption(), QStringLiteral("Stop"));
}

} // namespace
} // namespace korvant

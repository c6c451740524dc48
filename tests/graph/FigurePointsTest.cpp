// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FigurePoints.h"
#include "analysis/PauseCaptions.h"
#include "analysis/Smoothing.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

// Checks the calculations behind the figures and records without opening a form: scaling columns
// into points, spreading a curve over -1 .. 1, translating the smoothing choice to and from its
// record codes, and pairing the pause captions. Expected values are small enough to work out by
// hand.
TEST(FigurePoints, EachAxisOverItsOwnScale)
{
    const FigurePoints p = phasePortraitPoints({2, -4, 1}, 4, {0.5, 1, -2}, 2);
    EXPECT_EQ(p.x, (std::vector<double>{0.5, -1, 0.25}));
    EXPECT_EQ(p.y, (std::vector<double>{0.25, 0.5, -1}));
}

TEST(FigurePoints, ZeroScalesAndUnequalLengths)
{
    struct Case
    {
        std::vector<double> xs;
        double xMax;
        std::vector<double> ys;
        double yMax;
        std::vector<double> x;
        std::vector<double> y;
    };
    const Case cases[] = {
        {{0, 0}, 0, {3, -3}, 3, {0, 0}, {1, -1}},              // flat X column
        {{1, 2, 3, 4}, 4, {5, 10}, 10, {0.25, 0.5}, {0.5, 1}}, // Y shorter
        {{1}, 1, {5, 10, 20}, 20, {1}, {0.25}},                // X shorter
        {{}, 0, {1, 2}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        // The shorter column decides the number of points: one x against 5, 10, 20 leaves the
        // single point 1 / 1, 5 / 20. A scale of 0 gives zeros.
        const FigurePoints p = pseudoPhasePoints(c.xs, c.xMax, c.ys, c.yMax);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(FigurePoints, FiveGraphCurveSpansItsOwnRange)
{
    // The maximum is passed before the minimum. With 1 .. 3 the value 2 lies halfway and becomes
    // 0; a flat curve has no range to divide by and is put at 0 too.
    EXPECT_EQ(fiveGraphCurve({1, 3, 2}, 3, 1), (std::vector<double>{-1, 1, 0}));
    EXPECT_EQ(fiveGraphCurve({4, 4}, 4, 4), (std::vector<double>{0, 0}));
}

TEST(Smoothing, TheTwoRecordCodings)
{
    struct Case
    {
        Smoothing smoothing;
        int log;
        int phase;
    };
    const Case cases[] = {
        {Smoothing::None, 1, 0}, {Smoothing::Lsm, 2, 1}, {Smoothing::Spline, 3, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(logSmoothingCode(c.smoothing), c.log);
        EXPECT_EQ(smoothingFromLogCode(c.log), c.smoothing);
        // The phase coding has no code for Smoothing::None; the 0 in the table marks that and
        // skips the check.
        if (c.phase != 0) {
            EXPECT_EQ(phaseSmoothingCode(c.smoothing), c.phase);
            EXPECT_EQ(smoothingFromPhaseCode(c.phase), c.smoothing);
        }
    }
    // Codes just outside the valid range must give an empty result rather than a wrong smoothing.
    for (int bad : {-1, 0, 4, 255})
        EXPECT_FALSE(smoothingFromLogCode(bad).has_value()) << bad;
    for (int bad : {-1, 0, 3})
        EXPECT_FALSE(smoothingFromPhaseCode(bad).has_value()) << bad;
}

TEST(PauseCaptions, PairsByLanguage)
{
    EXPECT_EQ(pauseCaptionsFor(QStringLiteral("Stop")).paused, QStringLiteral("Start"));
    EXPECT_EQ(pauseCaptionsFor(QStringLiteral("Пауза")).paused, QStringLiteral("Возобн."));
    // A caption that belongs to no known pair is returned as its own partner.
    EXPECT_EQ(pauseCaptionsFor(QStringLiteral("Halt")).paused, QStringLiteral("Halt"));
}

} // namespace
} // namespace korvant

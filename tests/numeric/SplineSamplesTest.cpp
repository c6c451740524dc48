// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SplineSamples.h"
#include "numeric/Spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace korvant;

namespace {

// Checks SplineSamples, which works out a spline's samples when they are asked for, against
// spline(), which stores them all. Both get the same data from cases(). The first test compares
// the samples one by one and then the extremes of the whole curve. The second asks for the
// extremes of random ranges and of random runs of intervals, and compares them with a plain scan
// of the stored samples.
struct Case
{
    const char* name;
    std::vector<double> y;
};

std::vector<Case> cases()
{
    // The generator starts from the same seed on every call, so both tests see the same data. The
    // cases draw from it in turn, so a new one that uses it belongs after "random" if the old data
    // is to stay the same.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Case> all;
    auto make = [&](const char* name, std::size_t n, auto value) {
        std::vector<double> y(n);
        for (std::size_t k = 0; k < n; ++k)
            y[k] = value(static_cast<double>(k));
        all.push_back({name, std::move(y)});
    };
    make("measured", 20000, [&](double t) { return 3 * std::sin(t / 37) + 0.2 * unit(random); });
    make("random", 5003, [&](double) { return unit(random); });
    make("flat then steps", 9000, [](double t) { return std::floor(t / 700); });
    // Amplitudes of 1e307 are within a factor of 18 of the largest double, so a formula that
    // multiplies before it divides can overflow here and nowhere else in the list.
    make("huge", 3000, [&](double t) { return 1e307 * std::cos(t / 11); });
    // The shortest inputs reach the ends of the spline at once: -1 and 3 make a single interval,
    // and 0, 5, 0 below have one inner knot.
    make("two values", 2, [](double t) { return t * 4 - 1; });
    make("three values", 3, [](double t) { return t == 1 ? 5 : 0; });
    return all;
}

bool sameBits(double a, double b)
{
    // Comparing bytes is stricter than ==: it tells 0 from -0 and lets a NaN match itself when the
    // bits agree.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Samples evaluated on demand must be the stored samples, or a long recording would draw
// another curve than the same data cut short.
TEST(SplineSamples, SameNumbersAsTheStoredSamples)
{
    for (const Case& c : cases()) {
        const SplineResult stored = spline(c.y);
        const SplineSamples lazy(std::make_shared<const std::vector<double>>(c.y));
        // The loop below indexes the stored arrays by the lazy size, so a mismatch has to end the
        // test here.
        ASSERT_EQ(lazy.size(), stored.SplinePointCount) << c.name;
        // Differences are counted and reported once; the first case alone has close to a million
        // samples.
        std::size_t differing = 0;
        for (std::size_t j = 0; j < lazy.size(); ++j) {
            differing += sameBits(lazy.value(j), stored.SplineValues[j]) ? 0 : 1;
            differing += sameBits(lazy.slope(j), stored.SplineDerivative[j]) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u) << c.name;
        EXPECT_EQ(lazy.largestValue(), stored.SplineMax) << c.name;
        EXPECT_EQ(lazy.largestSlope(), stored.SplineDerivativeMax) << c.name;
        // The five graphs map each curve between these two, as they do the stored samples.
        if (!stored.SplineValues.empty()) {
            const auto [low, high] =
                std::minmax_element(stored.SplineValues.begin(), stored.SplineValues.end());
            EXPECT_EQ(lazy.smallestValue(), *low) << c.name;
            EXPECT_EQ(lazy.greatestValue(), *high) << c.name;
        }
    }
}

// The extremes of a range are what a scan of its samples finds, within rounding: in
// one interval, across a few, and across many runs of intervals.
TEST(SplineSamples, RangesHoldTheExtremesOfTheirSamples)
{
    std::mt19937_64 random(3);
    for (const Case& c : cases()) {
        const SplineResult stored = spline(c.y);
        const SplineSamples lazy(std::make_shared<const std::vector<double>>(c.y));
        const std::size_t n = lazy.size();
        // An empty set of samples has no range to pick, and the remainder by n below would divide
        // by zero.
        if (n == 0)
            continue;
        for (int trial = 0; trial < 300; ++trial) {
            // Widths go through the powers of two from 1 to 524288, fifteen trials for each, so
            // short and long ranges are equally covered.
            const std::size_t span = std::size_t{1} << (trial % 20);
            const std::size_t first = random() % n;
            // The end is exclusive and at least first + 1, so a range is never empty; min() cuts
            // it off at the last sample.
            const std::size_t last = std::min(n, first + 1 + random() % span);
            for (const bool slopes : {false, true}) {
                const std::vector<double>& samples =
                    slopes ? stored.SplineDerivative : stored.SplineValues;
                const auto [low, high] =
                    std::minmax_element(samples.begin() + first, samples.begin() + last);
                double gotLow = 0;
                double gotHigh = 0;
                ASSERT_TRUE(slopes ? lazy.slopeRange(first, last, gotLow, gotHigh)
                                   : lazy.valueRange(first, last, gotLow, gotHigh));
                // Exact within an interval; over whole runs, within rounding.
                const double slack = 1e-13 * std::max(std::abs(*low), std::abs(*high));
                // Up to 50 samples must match exactly, even when they straddle two intervals,
                // because the zero tolerance goes by the width alone.
                const bool withinOne = last - first <= 50;
                const std::string where =
                    std::string(c.name) + " " + std::to_string(first) + ".." + std::to_string(last);
                EXPECT_NEAR(gotLow, *low, withinOne ? 0 : slack) << where;
                EXPECT_NEAR(gotHigh, *high, withinOne ? 0 : slack) << where;
            }
        }
        double low = 0;
        double high = 0;
        // A range that begins past the last sample holds nothing, which is reported as false.
        EXPECT_FALSE(lazy.valueRange(n, n + 5, low, high)) << c.name;

        // The bounds of whole runs hold every sample of the intervals asked and the knot
        // before them, within rounding.
        const std::size_t intervals = lazy.intervals();
        double low0 = 0;
        double high0 = 0;
        for (int trial = 0; trial < 100; ++trial) {
            const std::size_t first = random() % intervals;
            const std::size_t last = std::min(intervals, first + 1 + random() % 500);
            for (const bool slopes : {false, true}) {
                const std::vector<double>& samples =
                    slopes ? stored.SplineDerivative : stored.SplineValues;
                // Interval i holds samples 50 * i to 50 * i + 49, so the knot before interval 3 is
                // sample 149. Interval 0 has none before it, and subtracting 1 there would wrap
                // the unsigned index.
                const std::size_t from = first == 0 ? 0 : 50 * first - 1;
                const auto [low, high] =
                    std::minmax_element(samples.begin() + from, samples.begin() + 50 * last);
                ASSERT_TRUE(lazy.runBounds(first, last, slopes, low0, high0)) << c.name;
                const double slack = 1e-13 * std::max(std::abs(*low), std::abs(*high));
                // The checks are one-sided: the bounds may be wider than the samples they cover,
                // but must not cut any off.
                EXPECT_LE(low0, *low + slack) << c.name << " " << first;
                EXPECT_GE(high0, *high - slack) << c.name << " " << first;
            }
        }
        // Starting at the interval count leaves no interval to bound, so this too must be refused.
        EXPECT_FALSE(lazy.runBounds(intervals, intervals + 3, false, low, high));
    }
}

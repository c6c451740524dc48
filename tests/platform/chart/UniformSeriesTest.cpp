// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartTestSupport.h"

#include "numeric/Spline.h"
#include "numeric/SplineSamples.h"
#include "platform/chart/UniformValues.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using korvant::Chart;
using korvant::ChartAxis;
using korvant::ChartSeries;
using korvant::UniformValues;

namespace {

using Values = std::vector<double>;

// Holds a series that shares an evenly spaced array to the same behaviour as one given each point.
// setUniform takes the array with two divisors: value k stands for the point x = k /
// pointsPerUnit, y = value / scale. The tests go from stored points and ranges, through the range
// search in UniformValues and the lifetime of the shared array, to the pixels drawn. shared()
// wraps an array for handing over, and wave() makes the long noisy inputs, so a test that watches
// lifetime must give up its own pointer first.
std::shared_ptr<const Values> shared(Values v)
{
    return std::make_shared<const Values>(std::move(v));
}

// The seed is fixed, so both sides of a comparison can rely on repeatable data. The sine reaches 3
// and the noise adds at most 0.2, so dividing by 3.2 keeps y within -1 to 1.
Values wave(std::size_t n, unsigned seed = 5)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    Values v(n);
    for (std::size_t k = 0; k < n; ++k)
        v[k] = 3 * std::sin(static_cast<double>(k) * 0.002) + noise(random);
    return v;
}

struct SameAsPlainCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    Values values;
    double pointsPerUnit;
    double scale;
};

class UniformSameAsPlain : public testing::TestWithParam<SameAsPlainCase>
{
};

// Fault guarded: a shared series whose points, count or ranges differ from the
// points a construction used to add one by one.
TEST_P(UniformSameAsPlain, PointsCountsAndRanges)
{
    const SameAsPlainCase& c = GetParam();
    Chart chart;
    ChartSeries& uniform = chart.addSeries();
    ChartSeries& plain = chart.addSeries();
    uniform.setUniform(shared(c.values), c.pointsPerUnit, c.scale);
    Values xs, ys;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
        // These are the same divisions the shared series must make, since the points are compared
        // for exact equality. In fewerThanARun, value 2 at index 2 with 2 points per unit and
        // scale 4 becomes (1, 0.5). A zero scale means y = 0 for every point, not a division.
        xs.push_back(static_cast<double>(k) / c.pointsPerUnit);
        ys.push_back(c.scale == 0 ? 0 : c.values[k] / c.scale);
    }
    plain.addPoints(xs.data(), ys.data(), static_cast<int>(xs.size()));

    // Stops here on a mismatch, because the loop below uses one count to index both series.
    ASSERT_EQ(uniform.count(), plain.count());
    for (int i = 0; i < plain.count(); ++i) {
        ASSERT_EQ(uniform.x(i), plain.x(i)) << i;
        ASSERT_EQ(uniform.y(i), plain.y(i)) << i;
    }
    EXPECT_THROW(uniform.y(uniform.count()), korvant::IndexError);
    double u[4] = {}, p[4] = {};
    // Compares the returned flag as well as the four limits.
    ASSERT_EQ(uniform.bounds(u[0], u[1], u[2], u[3]), plain.bounds(p[0], p[1], p[2], p[3]));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u[i], p[i]) << i;
}

// A negative scale turns the range over: the largest value gives the lowest y, so minimum and
// maximum must change places.
INSTANTIATE_TEST_SUITE_P(Cases, UniformSameAsPlain,
                         testing::Values(SameAsPlainCase{"one", {2.5}, 1, 2.5},
                                         SameAsPlainCase{"fewerThanARun", {1, -4, 2}, 2, 4},
                                         SameAsPlainCase{"zeroScale", {0, 0, 0, 0}, 3, 0},
                                         SameAsPlainCase{"negativeScale", wave(1000), 999, -3.2},
                                         SameAsPlainCase{"severalLevels", wave(300000), 300000,
                                                         3.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fault guarded: the summary missing an extreme at a run's edge.
TEST(UniformValues, RangeOfAnyStretchMatchesAPlainScan)
{
    const Values v = wave(300000, 9);
    // Both divisors are 1, so yRange can be compared directly with the raw values.
    const UniformValues u(shared(v), 1, 1);
    // Each pair is a start and an end that is not included. Several begin or stop at or beside 64,
    // 4096 and 262144, the powers of 64, and others cross them from the middle, so an extreme just
    // inside or outside a boundary is noticed.
    const std::size_t edges[][2] = {{0, 1},           {0, 64},      {63, 65},       {64, 128},
                                    {1, 4095},        {4095, 4097}, {5, 69999},     {0, 70000},
                                    {4096, 8192},     {262, 65600}, {69936, 70000}, {1000, 299999},
                                    {262143, 262145}, {3, 270000}};
    for (const auto& e : edges) {
        double low = 0, high = 0;
        ASSERT_TRUE(u.yRange(e[0], e[1], low, high));
        const auto [minimum, maximum] = std::minmax_element(v.begin() + static_cast<long>(e[0]),
                                                            v.begin() + static_cast<long>(e[1]));
        EXPECT_EQ(low, *minimum) << e[0] << ".." << e[1];
        EXPECT_EQ(high, *maximum) << e[0] << ".." << e[1];
    }
    double low = 0, high = 0;
    // A stretch with equal start and end has no values, and that is reported by the return value.
    EXPECT_FALSE(u.yRange(10, 10, low, high));
}

TEST(UniformValues, NotANumberIsLeftOutOfTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const UniformValues u(shared({nan, 2, nan, -1}), 1, 1);
    double low = 0, high = 0;
    // This form covers the whole array. The NaNs at indices 0 and 2 are passed over, even as the
    // first value seen, which leaves 2 and -1; with nothing but NaN there is no range and the
    // result is false.
    ASSERT_TRUE(u.yRange(low, high));
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, 2);
    EXPECT_FALSE(UniformValues(shared({nan}), 1, 1).yRange(low, high));
}

// Fault guarded: a cleared or replaced dense curve kept alive by the chart.
TEST(UniformSeries, ClearAndReplaceLetTheValuesGo)
{
    Chart chart;
    ChartSeries& s = chart.addSeries();
    auto values = shared(wave(5000));
    // Observes the array without keeping it alive.
    const std::weak_ptr<const Values> watch = values;
    // Moving hands over the test's own reference. With a copy, the array would outlive Clear and
    // the check below could not tell whether the series had let go.
    s.setUniform(std::move(values), 4999, 3.2);
    EXPECT_FALSE(watch.expired());
    s.Clear();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(s.count(), 0);

    auto again = shared(wave(5000));
    const std::weak_ptr<const Values> watchAgain = again;
    s.setUniform(std::move(again), 4999, 3.2);
    // Replacing has to release the earlier array without a Clear in between.
    s.setUniform(shared({1, 2}), 1, 2);
    EXPECT_TRUE(watchAgain.expired());
    EXPECT_EQ(s.count(), 2);
}

TEST(UniformSeries, AddingAPointKeepsTheSharedOnesFirst)
{
    Chart chart;
    ChartSeries& s = chart.addSeries();
    s.setUniform(shared({2, 4}), 1, 4);
    // One free point no longer fits even spacing, so the series stops being uniform and holds
    // ordinary points: (0, 0.5) and (1, 1) from the array, then (1.5, 1).
    s.AddXY(1.5, 1);
    ASSERT_EQ(s.count(), 3);
    EXPECT_FALSE(s.isUniform());
    EXPECT_EQ(s.x(0), 0);
    EXPECT_EQ(s.y(0), 0.5);
    EXPECT_EQ(s.x(1), 1);
    EXPECT_EQ(s.x(2), 1.5);
}

// Top and bottom row of the colour in every pixel column of the plot.
std::vector<std::pair<int, int>> columnExtents(const QImage& image, const QColor& colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // -1 marks a column in which the colour does not occur.
    std::vector<std::pair<int, int>> extents(static_cast<std::size_t>(rgb.width()), {-1, -1});
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The three channel differences are added together and may reach 60 in total, which is
            // stricter than countPixels with a tolerance of 60 for each channel.
            if (std::abs(qRed(line[x]) - colour.red()) +
                    std::abs(qGreen(line[x]) - colour.green()) +
                    std::abs(qBlue(line[x]) - colour.blue()) >
                60)
                continue;
            auto& e = extents[static_cast<std::size_t>(x)];
            // Rows are visited from the top, so the first match in a column is its top and the
            // latest match so far its bottom.
            if (e.first < 0)
                e.first = y;
            e.second = y;
        }
    }
    return extents;
}

// Fault guarded: the per-pixel reduction of a dense curve drawing a different
// band than its points, zoomed out and zoomed in.
TEST(UniformSeries, DenseCurveCoversTheSamePixelsAsItsPoints)
{
    const Values v = wave(400000, 3);
    const QColor colour(0, 0, 200);
    // The points span x = 0 to 1, so these right edges show all 400,000, then about 20,000, then
    // about 800. That goes from many points in a pixel column to only a few.
    for (const double right : {1.01, 0.05, 0.002}) {
        QImage pictures[2];
        // Index 0 holds the picture of the shared series and index 1 that of the ordinary points.
        for (int plain = 0; plain < 2; ++plain) {
            auto chart = korvant::test::makeGraphChart(1);
            chart->setLegendVisible(false);
            chart->setAxisRange(ChartAxis::Bottom, -right / 100, right);
            chart->setAxisRange(ChartAxis::Left, -1.1, 1.1);
            ChartSeries& s = chart->series(0);
            s.setColor(colour);
            if (plain) {
                // Every point joined in turn: the reference of what the line covers.
                s.setXOrder(korvant::XOrder::AsAdded);
                Values xs(v.size()), ys(v.size());
                for (std::size_t k = 0; k < v.size(); ++k) {
                    // 399999 is the last index, so the last point lies at x = 1, and the shared
                    // series below gets the same number as its points per unit.
                    xs[k] = static_cast<double>(k) / 399999;
                    ys[k] = v[k] / 3.2;
                }
                s.addPoints(xs.data(), ys.data(), static_cast<int>(v.size()));
            } else {
                s.setUniform(shared(v), 399999, 3.2);
            }
            pictures[plain] = chart->toImage();
        }
        // From here to the end of the loop body this name hides the function shared(), which was
        // last needed above.
        const auto shared = columnExtents(pictures[0], colour);
        const auto plain = columnExtents(pictures[1], colour);
        // Smoothing blends a line into the next pixel column, so each column is
        // held against its neighbours too; the reference merges points closer than
        // half a pixel, hence a few pixels of slack.
        auto around = [](const std::vector<std::pair<int, int>>& e, std::size_t x) {
            // Starts with a top below any row and a bottom above any, so the first inked column
            // replaces both. A bottom still at -1 means that none of the columns had ink.
            std::pair<int, int> band{1 << 20, -1};
            // x is unsigned, so column 0 must not subtract 1, which would wrap round to a huge
            // index and skip the loop.
            for (std::size_t i = x == 0 ? 0 : x - 1; i <= x + 1 && i < e.size(); ++i)
                if (e[i].first >= 0)
                    band = {std::min(band.first, e[i].first), std::max(band.second, e[i].second)};
            return band;
        };
        constexpr int slack = 5;
        int columns = 0;
        for (std::size_t x = 0; x < plain.size(); ++x) {
            // Columns empty in both pictures, such as those outside the curve, say nothing about
            // the match.
            if (plain[x].first < 0 && shared[x].first < 0)
                continue;
            ++columns;
            const auto plainBand = around(plain, x);
            const auto sharedBand = around(shared, x);
            // A column inked by either series needs ink from the shared one in it or right beside
            // it; without that the comparisons below would run on the placeholder band.
            ASSERT_GE(sharedBand.second, 0) << "column " << x << " right " << right;
            // Nothing drawn beyond the points, nothing of theirs left out.
            if (shared[x].first >= 0) {
                // Rows count downwards, so first is the upper edge. With a reference band of 100
                // to 140, the shared column may reach from 95 to 145.
                EXPECT_GE(shared[x].first, plainBand.first - slack) << x << " right " << right;
                EXPECT_LE(shared[x].second, plainBand.second + slack) << x << " right " << right;
            }
            if (plain[x].first >= 0) {
                // The other direction: the shared band must reach at least as far as the reference
                // column, less the slack, so a peak lost in the reduction fails here.
                EXPECT_LE(sharedBand.first, plain[x].first + slack) << x << " right " << right;
                EXPECT_GE(sharedBand.second, plain[x].second - slack) << x << " right " << right;
            }
        }
        // The image is 400 pixels wide, so this makes sure that most columns were really compared
        // and not skipped as empty.
        EXPECT_GT(columns, 300) << right;
    }
}

// A spline's samples or slopes, evaluated when asked.
class SplineSource : public korvant::UniformSource
{
public:
    SplineSource(std::shared_ptr<const korvant::SplineSamples> samples, bool slopes)
        : samples_(std::move(samples)), slopes_(slopes)
    {
    }
    std::size_t size() const override { return samples_->size(); }
    double value(std::size_t k) const override
    {
        return slopes_ ? samples_->slope(k) : samples_->value(k);
    }
    bool range(std::size_t first, std::size_t last, double& low, double& high) const override
    {
        return slopes_ ? samples_->slopeRange(first, last, low, high)
                       : samples_->valueRange(first, last, low, high);
    }

private:
    std::shared_ptr<const korvant::SplineSamples> samples_;
    bool slopes_;
};

// A spline drawn from samples evaluated as they are drawn must show the very picture of its
// stored samples, zoomed out and zoomed in, for the values and the derivative.
TEST(UniformSeries, SplineEvaluatedWhenDrawnLooksLikeItsStoredSamples)
{
    const Values v = wave(20000, 9);
    const korvant::SplineResult stored = korvant::spline(v);
    const auto lazy = std::make_shared<const korvant::SplineSamples>(shared(v));
    const double n = static_cast<double>(stored.SplinePointCount);
    for (const bool slopes : {false, true}) {
        const double scale = slopes ? stored.SplineDerivativeMax : stored.SplineMax;
        for (const double right : {1.01, 0.01, 0.0004}) {
            QImage pictures[2];
            for (int evaluated = 0; evaluated < 2; ++evaluated) {
                auto chart = korvant::test::makeGraphChart(1);
                chart->setLegendVisible(false);
                chart->setAxisRange(ChartAxis::Bottom, right / 3, right);
                ChartSeries& s = chart->series(0);
                if (evaluated)
                    s.setUniformSource(std::make_shared<SplineSource>(lazy, slopes), n, scale);
                else
                    s.setUniform(shared(slopes ? stored.SplineDerivative : stored.SplineValues), n,
                                 scale);
                pictures[evaluated] = chart->toImage();
            }
            EXPECT_GT(korvant::test::countPixels(pictures[0], Qt::red, 40), 40) << right;
            EXPECT_EQ(pictures[0], pictures[1]) << "slopes " << slopes << " right " << right;
        }
    }
}

// Three billion samples, more than an int counts: the series says as many as it can,
// and draws from the values evaluated per pixel column.
TEST(UniformSeries, MoreSamplesThanAnIntCountsStillDraw)
{
    class Ramp : public korvant::UniformSource
    {
    public:
        std::size_t size() const override { return 3000000000; }
        double value(std::size_t k) const override { return static_cast<double>(k) / 3e9; }
        bool range(std::size_t first, std::size_t last, double& low, double& high) const override
        {
            low = value(first);
            high = value(last - 1);
            return true;
        }
    };
    auto chart = korvant::test::makeGraphChart(1);
    ChartSeries& s = chart->series(0);
    s.setUniformSource(std::make_shared<Ramp>(), 3e9, 1.0);
    EXPECT_EQ(s.count(), std::numeric_limits<int>::max());
    EXPECT_GT(korvant::test::countPixels(chart->toImage(), Qt::red, 40), 40);
}

} // namespace

// Fault guarded: pixel columns of a band of many full swings left blank or short, at chart
// widths where the column's stroke fell on the edge between two pixels.
TEST(UniformSeries, DenseBandLeavesNoColumnBlank)
{
    constexpr std::size_t n = 1000000;
    Values v(n);
    for (std::size_t k = 0; k < n; ++k)
        v[k] = std::sin(static_cast<double>(k) * 0.01); // about 2.5 swings per pixel column
    const auto values = shared(std::move(v));
    const QColor colour(0, 0, 200);
    auto chart = korvant::test::makeGraphChart(1);
    chart->setLegendVisible(false);
    chart->setAxisRange(ChartAxis::Bottom, 0, 1);
    chart->setAxisRange(ChartAxis::Left, -1.1, 1.1);
    ChartSeries& s = chart->series(0);
    s.setColor(colour);
    s.setUniform(values, double(n - 1), 1.0);
    // Under 128 Ki pixels, which Qt would convert on its own threads, out of the thread
    // checker's sight.
    for (int width = 600; width < 870; width += 7) {
        chart->resize(width, 140);
        const auto e = columnExtents(chart->toImage(), colour);
        // The band's first and last columns may be partly covered.
        std::size_t first = 0;
        while (first < e.size() && e[first].first < 0)
            ++first;
        std::size_t last = e.size();
        while (last > first && e[last - 1].first < 0)
            --last;
        ASSERT_GT(last, first + 400) << width;
        const int height = e[first + 1].second - e[first + 1].first;
        for (std::size_t x = first + 1; x + 1 < last; ++x)
            EXPECT_GE(e[x].second - e[x].first, height - 2) << "column " << x << " width " << width;
    }
}

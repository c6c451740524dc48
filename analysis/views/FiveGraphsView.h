// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Animation.h"
#include "analysis/SharedArray.h"
#include "analysis/views/ViewRequest.h"

#include <QObject>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace korvant {

class Chart;
class ChartSeries;
class DataTable;
class SplineSamples;
struct ColumnReadOut;

// The five-graphs view: five columns played side by side in time, one sample (under the
// sample animation) or one spline interval (under the interval animation) per tick, each
// curve between its own minimum and maximum on a chart of its own.
class FiveGraphsView : public QObject
{
    Q_OBJECT

public:
    static constexpr int Graphs = 5;

    FiveGraphsView(std::array<Chart*, Graphs> charts, const DataTable& table,
                   ColumnReadOut& readOut);

    // Graph k's series (0 to 4): the k-th of its chart, so the five curves differ in colour.
    ChartSeries& series(int k);
    // The animation that runs or ran last: the interval one after a spline construction.
    Animation& animation() { return spline_ ? intervals_ : samples_; }
    const Animation& animation() const { return spline_ ? intervals_ : samples_; }
    Animation& sampleAnimation() { return samples_; }
    Animation& intervalAnimation() { return intervals_; }
    bool spline() const { return spline_; }

    // Starts the five request.columns playing; false when one of them holds no number.
    bool construct(const ViewRequest& request);
    // One tick of the sample animation: one sample of every graph.
    void tickSamples(int interval);
    // One tick of the interval animation: one spline interval of every graph.
    void tickIntervals(int interval);
    bool togglePause() { return animation().togglePause(); }
    // Ends an unfinished animation and empties the graphs; false when none runs.
    bool abort();
    // Ends the animation, drawn whole or not, and announces it.
    void finish();

signals:
    void progressRange(int maximum);
    void progressed(int value);
    void timeShown(const QString& text);
    void finished();

private:
    bool smoothedColumn(int k, int column, const ViewRequest& request);
    // Adds samples from..from+count-1 (at most one interval) of every graph that has them.
    void addSamples(std::size_t from, std::size_t count);

    std::array<Chart*, Graphs> charts_;
    const DataTable& table_;
    ColumnReadOut& readOut_;
    // Each graph's values (stored, or a long spline's evaluated as drawn), their number,
    // largest and smallest value.
    std::array<SharedArray, Graphs> values_;
    std::array<std::shared_ptr<const SplineSamples>, Graphs> evaluated_;
    std::array<std::size_t, Graphs> sizes_{};
    std::array<double, Graphs> max_{};
    std::array<double, Graphs> min_{};
    bool spline_ = false;
    std::size_t length_ = 0; // samples of the longest graph
    Animation samples_{QStringLiteral("Timer4"), 1};
    Animation intervals_{QStringLiteral("Timer5"), 1};
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Animation.h"
#include "analysis/Smoothing.h"
#include "analysis/views/ViewRequest.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvant {

class SplineSamples;

class Chart;
class ChartSeries;
class DataTable;
struct ColumnReadOut;

// The Graph tab's slots and the construction Redo repeats.
struct GraphState
{
    int SeriesIndex = 0; // the next free slot of the chart, 0 to 6
    int LastColumn = 0;
    int LastDegree = 0;
    Smoothing LastSmoothing = Smoothing::None;
    bool LastDerivative = false;
    // Redo has a construction to repeat (it runs while Construct can).
    bool RedoAvailable = false;
};

// The Graph tab: up to six curves of columns, their smoothings or derivatives, each drawn
// at once into the next slot of the chart or point by point under its animation.
class GraphView : public QObject
{
    Q_OBJECT

public:
    static constexpr int Slots = 6;

    GraphView(Chart& chart, const DataTable& table, ColumnReadOut& readOut);

    GraphState& state() { return state_; }
    const GraphState& state() const { return state_; }
    Animation& animation() { return animation_; }
    const Animation& animation() const { return animation_; }
    bool hasFreeSlot() const { return state_.SeriesIndex < Slots; }

    // Draws request.columns[0] into the next slot; false when the column holds no number
    // (nothing drawn or recorded). An animation longer than a day at the request's
    // interval is refused with an Error that says how long it would take.
    bool construct(const ViewRequest& request);
    // The four lines a construction adds to the project's log.
    static QStringList logRecord(const ViewRequest& request);

    // One tick of the animation at the given speed: one point, or 49 spline samples.
    void tick(int interval);
    // The ticks the pace owes since the last timer event, at least one.
    void pacedTicks(int interval);
    // Pauses or resumes; false when nothing runs.
    bool togglePause() { return animation_.togglePause(); }
    // Ends an unfinished animation and empties its slot; false when none runs.
    bool abort();
    // Takes the last curve off; false while animating or with no curve.
    bool undo();
    // Empties every slot.
    void clear();

signals:
    void progressed(int value);
    void timeShown(const QString& text);
    // The animation has ended, drawn whole or aborted.
    void finished();

private:
    void finish();
    ChartSeries& slot();

    Chart& chart_;
    const DataTable& table_;
    ColumnReadOut& readOut_;
    GraphState state_;
    Animation animation_{QStringLiteral("Timer1"), 0};
    // The animated curve's own copy, so a construction on another tab (which overwrites
    // the read-out) cannot change what it draws.
    bool splineSamples_ = false; // 49 spline samples per tick instead of one value
    std::vector<double> curve_;
    std::shared_ptr<const SplineSamples> evaluated_; // a long column's, in place of curve_
    bool slopes_ = false;                            // evaluated_'s derivative
    double scale_ = 0;                               // the curve's own largest magnitude
    std::int64_t count_ = 0;                         // values or samples: the end bound
};

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Animation.h"
#include "analysis/SharedArray.h"
#include "analysis/Smoothing.h"
#include "analysis/views/FigureTicks.h"
#include "analysis/views/ViewRequest.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvant {

class Chart;
class DataTable;
class SplineSamples;
struct ColumnReadOut;

// The last pseudo-phase portrait, as a project keeps it, and its two smoothed columns with
// their largest magnitudes (the chart drawn at once shares them).
struct PseudoState
{
    bool PseudoPhaseBuilt = false;
    int PseudoColumnX = 0;
    int PseudoColumnY = 0;
    Smoothing PseudoSmoothing = Smoothing::Lsm; // Lsm or Spline
    int PseudoDegree = 0;
    SharedArray PseudoXValues;
    double PseudoXMax = 0;
    SharedArray PseudoYValues;
    double PseudoYMax = 0;
};

// The pseudo-phase portrait: one smoothed column against another at equal sample index,
// drawn at once or under its animation.
class PseudoPhaseView : public QObject
{
    Q_OBJECT

public:
    PseudoPhaseView(Chart& chart, const DataTable& table, ColumnReadOut& readOut);

    const PseudoState& state() const { return state_; }
    Animation& animation() { return animation_; }
    const Animation& animation() const { return animation_; }

    // Draws request.columns[1] against request.columns[0]; false when either holds no
    // number (nothing drawn or recorded).
    bool construct(const ViewRequest& request);
    void tick(int interval);
    // The ticks the pace owes since the last timer event, at least one.
    void pacedTicks(int interval)
    {
        animation_.runDueTicks([&] { tick(interval); });
    }
    bool togglePause() { return animation_.togglePause(); }
    bool abort();
    // Ends the animation, drawn whole or not, and announces it.
    void finish();

signals:
    void progressRange(int maximum);
    void progressed(int value);
    void finished();

private:
    // One column read and smoothed.
    struct SmoothedColumn
    {
        SharedArray values;                                // stored
        double maximum = 0;                                // largest magnitude
        bool samples = false;                              // spline samples, not one value per row
        std::shared_ptr<const SplineSamples> evaluated;    // in place of values
        std::shared_ptr<const std::vector<double>> source; // the column, beside stored samples
        std::int64_t count = 0;
    };
    // Reads and smooths one column; false without a number.
    bool smoothedColumn(int column, const ViewRequest& request, SmoothedColumn& out);

    Chart& chart_;
    const DataTable& table_;
    ColumnReadOut& readOut_;
    PseudoState state_;
    Animation animation_{QStringLiteral("Timer3"), 1};
    AnimatedFigure figure_; // the animation's own copy
    std::size_t perTick_ = 1;
};

} // namespace korvant

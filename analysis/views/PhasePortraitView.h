// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Animation.h"
#include "analysis/Smoothing.h"
#include "analysis/views/FigureTicks.h"
#include "analysis/views/ViewRequest.h"

#include <QObject>

#include <cstddef>

namespace korvant {

class Chart;
class DataTable;
struct ColumnReadOut;

// The last phase portrait, as a project keeps it.
struct PhaseState
{
    bool PhasePortraitBuilt = false;
    int PhaseColumn = 0;
    Smoothing PhaseSmoothing = Smoothing::Lsm; // Lsm or Spline
    int PhaseDegree = 0;
};

// The phase portrait: a smoothed column against its derivative, drawn at once or point by
// point under its animation.
class PhasePortraitView : public QObject
{
    Q_OBJECT

public:
    PhasePortraitView(Chart& chart, const DataTable& table, ColumnReadOut& readOut);

    const PhaseState& state() const { return state_; }
    Animation& animation() { return animation_; }
    const Animation& animation() const { return animation_; }

    // Draws request.columns[0] (smoothed by LSM or spline); false when the column holds
    // no number (nothing drawn or recorded).
    bool construct(const ViewRequest& request);
    void tick(int interval);
    // The ticks the pace owes since the last timer event, at least one.
    void pacedTicks(int interval)
    {
        animation_.runDueTicks([&] { tick(interval); });
    }
    bool togglePause() { return animation_.togglePause(); }
    // Ends an unfinished animation and empties the chart; false when none runs.
    bool abort();

signals:
    void progressRange(int maximum);
    void progressed(int value);
    void finished();

private:
    void finish();

    Chart& chart_;
    const DataTable& table_;
    ColumnReadOut& readOut_;
    PhaseState state_;
    Animation animation_{QStringLiteral("Timer2"), 1000};
    // The animated figure's own copy, which no later construction can change.
    AnimatedFigure figure_;
    std::size_t perTick_ = 1;
    std::size_t progressUnit_ = 1; // samples per step of the progress bar
};

} // namespace korvant

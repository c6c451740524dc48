// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/PauseCaptions.h"
#include "analysis/SharedArray.h"
#include "analysis/Smoothing.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace korvant {

// What the analysis program keeps between commands. It lives in the main
// window, so every test builds a fresh program state with a fresh window.
// Counts are full-width: no table size or point count wraps.
struct AnalysisState
{
    // Shell: the loaded table and the construction record.
    bool LogActive = false;
    QStringList ConstructionLog;
    QString ProjectFileName;
    std::int64_t ColumnCount = 1;
    std::int64_t RowCount = 1;
    QString CurrentLanguage; // "Eng", "Rus" or empty
    // Set by the language switch from the running caption of its Stop buttons.
    PauseCaptions PauseButtonCaptions;

    // Graph tab: the column taken out and its smoothings. The curves drawn
    // share these arrays.
    SharedArray SourceValues;
    std::int64_t PointCount = 0;
    double SourceMax = 0;
    SharedArray LsmValues;
    SharedArray LsmDerivative;
    double LsmMax = 0;
    double LsmDerivativeMax = 0;
    SharedArray SplineValues;
    SharedArray SplineDerivative;
    double SplineMax = 0;
    double SplineDerivativeMax = 0;
    std::int64_t SplinePointCount = 0;
    std::vector<double> SplineA;
    std::vector<double> SplineB;
    std::vector<double> SplineC;
    std::vector<double> SplineD;

    // Series slots of Chart1: the next free one, 0 to 6.
    int SeriesIndex = 0;
    bool NoNumberInColumn = false; // the last read-out found no number

    // The last Graph-tab construction, for Redo.
    int LastColumn = 0;
    int LastDegree = 0;
    Smoothing LastSmoothing = Smoothing::None;
    bool LastDerivative = false;
    // Redo has a construction to repeat (it runs while Construct can).
    bool RedoAvailable = false;

    // Phase-view records kept for the project file.
    bool PhasePortraitBuilt = false;
    int PhaseColumn = 0;
    Smoothing PhaseSmoothing = Smoothing::Lsm; // Lsm or Spline
    int PhaseDegree = 0;
    bool PseudoPhaseBuilt = false;
    int PseudoColumnX = 0;
    int PseudoColumnY = 0;
    Smoothing PseudoSmoothing = Smoothing::Lsm; // Lsm or Spline
    int PseudoDegree = 0;

    // Pseudo-phase portrait: the two smoothed columns and their largest magnitudes.
    SharedArray PseudoXValues;
    double PseudoXMax = 0;
    SharedArray PseudoYValues;
    double PseudoYMax = 0;

    // Five graphs: each graph's values, largest and smallest value; the running animation
    // is the spline one (Timer5) rather than Timer4's.
    std::array<std::vector<double>, 5> FiveGraphValues;
    std::array<double, 5> FiveGraphMax{};
    std::array<double, 5> FiveGraphMin{};
    bool FiveGraphSpline = false;
};

} // namespace korvant

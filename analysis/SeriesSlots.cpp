// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"

namespace korvant {

void TForm1::ClearActionExecute()
{
    // Opening a data base clears the chart; an unfinished animation goes too,
    // so it cannot go on drawing the old column above the emptied slots.
    AbortActionExecute();
    graphView_->clear();
    ui.ClearAction->setEnabled(false);
    state.ConstructionLog.clear();
    ui.Label4->clear();
    ui.Label5->clear();
    ui.SaveProjectAction->setEnabled(false);
    updateControls();
}

void TForm1::ClearC2C3()
{
    // A new table ends the phase views' animations of the old one, which would go on
    // drawing into the emptied charts and hold the Construct buttons a replay presses.
    Button4Click();
    Button7Click();
    Button11Click();
    for (Chart* phase : {ui.Chart2, ui.Chart3}) {
        phase->series(0).Clear();
        phase->series(0).setTitle(QStringLiteral(" "));
    }
    ui.Chart2->setAxisNames({}, {});
}

void TForm1::UndoActionExecute()
{
    if (!graphView_->undo())
        return;
    if (graphView_->state().SeriesIndex == 0)
        ui.ClearAction->setEnabled(false);
    updateControls();
}

void TForm1::RedoActionExecute()
{
    // While Construct cannot run (an animation holds it, or all six slots are used), Redo
    // waits and stays available.
    GraphState& last = graphView_->state();
    if (graphView_->animation().active() || !ui.consGraph->isEnabled())
        return;
    ui.CheckBox1->setChecked(false);
    switch (last.LastSmoothing) {
    case Smoothing::Lsm:
        ui.RadioButton1->setChecked(true);
        break;
    case Smoothing::Spline:
        ui.RadioButton2->setChecked(true);
        break;
    case Smoothing::None:
        ui.RadioButton3->setChecked(true);
        break;
    }
    ui.CheckBox5->setChecked(last.LastDerivative);
    ui.ComboBox1->setCurrentIndex(last.LastColumn);
    ui.UpDown2->setValue(last.LastDegree);
    // A click from code does nothing while Construct is disabled (all six
    // slots used), so Redo never draws past the last slot.
    ui.consGraph->click();
    last.RedoAvailable = false;
    updateControls();
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"

namespace korvant {

void TForm1::ClearActionExecute()
{
    // Opening a data base clears the chart; an unfinished animation goes too,
    // so it cannot go on drawing the old column above the emptied slots.
    AbortActionExecute();
    for (int slot = state.SeriesIndex - 1; slot >= 0; --slot) {
        ui.Chart1->series(slot).Clear();
        ui.Chart1->series(slot).setTitle(QStringLiteral(" "));
    }
    state.SeriesIndex = 0;
    ui.ClearAction->setEnabled(false);
    state.ConstructionLog.clear();
    ui.Label4->clear();
    ui.Label5->clear();
    ui.SaveProjectAction->setEnabled(false);
    state.RedoAvailable = false;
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
    ui.Label1->clear();
    ui.Label2->clear();
}

void TForm1::UndoActionExecute()
{
    // Held back while the Graph-tab animation runs; and with no graph there
    // is nothing to take off.
    if (graphAnimation.active || state.SeriesIndex == 0)
        return;
    --state.SeriesIndex;
    ui.Chart1->series(state.SeriesIndex).Clear();
    ui.Chart1->series(state.SeriesIndex).setTitle(QStringLiteral(" "));
    if (state.SeriesIndex == 0)
        ui.ClearAction->setEnabled(false);
    state.RedoAvailable = true;
    updateControls();
}

void TForm1::RedoActionExecute()
{
    // While Construct cannot run (an animation holds it, or all six slots are used), Redo
    // waits and stays available.
    if (graphAnimation.active || !ui.consGraph->isEnabled())
        return;
    ui.CheckBox1->setChecked(false);
    switch (state.LastSmoothing) {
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
    ui.CheckBox5->setChecked(state.LastDerivative);
    ui.ComboBox1->setCurrentIndex(state.LastColumn);
    ui.UpDown2->setValue(state.LastDegree);
    // A click from code does nothing while Construct is disabled (all six
    // slots used), so Redo never draws past the last slot.
    ui.consGraph->click();
    state.RedoAvailable = false;
    updateControls();
}

} // namespace korvant

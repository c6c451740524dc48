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
    ui.consGraph->setEnabled(true);
    ui.ClearAction->setEnabled(false);
    state.ConstructionLog.clear();
    ui.Label4->clear();
    ui.Label5->clear();
    ui.SaveProjectAction->setEnabled(false);
    ui.UndoAction->setEnabled(false);
    ui.RedoAction->setEnabled(false);
}

void TForm1::ClearC2C3()
{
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
    ui.consGraph->setEnabled(true);
    if (state.SeriesIndex == 0) {
        ui.UndoAction->setEnabled(false);
        ui.ClearAction->setEnabled(false);
    }
    ui.RedoAction->setEnabled(true);
}

void TForm1::RedoActionExecute()
{
    if (graphAnimation.active)
        return;
    ui.CheckBox1->setChecked(false);
    switch (state.LastSmoothing) {
    case 1:
        ui.RadioButton1->setChecked(true);
        break;
    case 2:
        ui.RadioButton2->setChecked(true);
        break;
    case 3:
        ui.RadioButton3->setChecked(true);
        break;
    default:
        break;
    }
    ui.CheckBox5->setChecked(state.LastDerivative);
    ui.ComboBox1->setCurrentIndex(state.LastColumn);
    ui.UpDown2->setValue(state.LastDegree);
    // A click from code does nothing while Construct is disabled (all six
    // slots used), so Redo never draws past the last slot.
    ui.consGraph->click();
    ui.RedoAction->setEnabled(false);
}

} // namespace korvant

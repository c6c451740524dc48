#include "analysis/Main.h"

namespace korvant {

void TForm1::ClearActionExecute()
{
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

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Smoothing.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
#include "platform/core/TextLineFile.h"
#include "table/ProjectFile.h"
#include "table/formats/FormatTable.h"

// Project files: the table and the constructions made on it in a .ksp file.

namespace korvant {

// Saves the table with its constructions as a project and opens one again. Each save ends in
// saveProject, whether the name is already known or comes from the dialog; it gathers the counts,
// the construction log and the two portraits' states into one content and writes that with the
// table. Opening reads the file, then hands its lines and table to OpenProjPostr, which repeats
// the constructions through the tabs' own controls. The project name in the shared state decides
// whether the next save has to ask.
void TForm1::SaveProjectActionExecute()
{
    ui.SaveProjectAction->setEnabled(false);
    if (state.ProjectFileName.isEmpty()) {
        SaveProjectasActionExecute();
        return;
    }
    saveProject(state.ProjectFileName);
}

void TForm1::SaveProjectasActionExecute()
{
    if (!SaveDialog2.Execute())
        return;
    state.ProjectFileName = SaveDialog2.FileName;
    saveProject(state.ProjectFileName);
}

void TForm1::saveProject(const QString& path)
{
    ProjectContent content;
    content.columnCount = state.ColumnCount;
    content.rowCount = state.RowCount;
    content.constructionLog = state.ConstructionLog;
    const PhaseState& phase = phaseView_->state();
    // A portrait is recorded only once built, and with the settings the view holds for it, which
    // may differ from what the controls show now.
    if (phase.PhasePortraitBuilt)
        content.phase = PhaseRecord{phase.PhaseColumn, phaseSmoothingCode(phase.PhaseSmoothing),
                                    phase.PhaseDegree};
    const PseudoState& pseudo = pseudoView_->state();
    if (pseudo.PseudoPhaseBuilt)
        content.pseudoPhase =
            PseudoPhaseRecord{pseudo.PseudoColumnX, pseudo.PseudoColumnY,
                              phaseSmoothingCode(pseudo.PseudoSmoothing), pseudo.PseudoDegree};
    // Atomic: a save that fails leaves the old project as it was.
    const ProjectLines project = writeProject(table, content, path);

    const QString caption = QStringLiteral("\"KORVANT\" system");
    // Both notices come after the file is written: they tell what it could not keep and undo
    // nothing. One save can show both.
    if (project.recordsDropped)
        runner_.showMessage(this, caption,
                            QStringLiteral("A project keeps six graphs of the Graph tab: the "
                                           "first six constructions were saved, the later ones "
                                           "were left out."),
                            MessageIcon::Warning);
    if (project.cellsMoved)
        runner_.showMessage(
            this, caption,
            QStringLiteral("Some cells of this table will not read back where they stand: in a "
                           "project an empty cell inside a column or an empty title closes up, "
                           "a title that reads as a number joins the column before it, a value "
                           "that does not starts a column of its own, and a line break inside "
                           "a cell becomes a blank."),
            MessageIcon::Warning);
}

void TForm1::OpenProjectActionExecute()
{
    if (!OpenDialog2.Execute())
        return;
    const QString path = OpenDialog2.FileName;
    // The table is read whole first: a project whose table cannot be read
    // leaves the window as it was.
    OpenedProject project = openProject(path);
    const QString shortfall = project.shortfall;

    ui.RedoAction->setEnabled(false);
    if (!state.LogActive)
        state.ConstructionLog.clear();
    state.LogActive = true;
    // The replay below calls the Construct handlers, and those of the portraits return at once
    // while an animation is active, so none may still be active when it starts.
    ClearC2C3();
    ClearActionExecute();

    // The table is moved out here, so project.table must not be read afterwards; the lines are
    // only lent for the replay.
    OpenProjPostr(project.lines, std::move(project.table));

    state.ProjectFileName = path;
    setCaptionFor(path);
    updateControls(); // the Construct buttons of every tab
    ui.SaveProjectasAction->setEnabled(true);
    // Has to follow the replay, because the portraits' Construct handlers enable this action, and
    // a project just opened has nothing new to save.
    ui.SaveProjectAction->setEnabled(false);
    if (!shortfall.isEmpty())
        runner_.showMessage(this, QStringLiteral("\"KORVANT\" system"), shortfall,
                            MessageIcon::Warning);
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Smoothing.h"
#include "table/ProjectFile.h"
#include "table/formats/FormatTable.h"

#include <algorithm>
#include <climits>

// Opening a project: the table from its lines, then its constructions
// replayed by setting the tabs' controls and pressing their Construct buttons.

namespace korvant {

namespace {

// A replayed column beyond the table leaves the selector without a selected
// item, so the construction finds no number.
void selectItem(QComboBox* selector, std::int64_t index)
{
    selector->setCurrentIndex(index >= 0 && index < selector->count() ? static_cast<int>(index)
                                                                      : -1);
}

// A replayed degree takes the nearest position the up-down offers.
// The degree label follows its up-down, so it shows the degree the fit uses.
void setPosition(QSpinBox* upDown, std::int64_t value)
{
    upDown->setValue(
        static_cast<int>(std::clamp<std::int64_t>(value, upDown->minimum(), upDown->maximum())));
}

// A smoothing code as the code helpers take it; one beyond int is no code.
int code(std::int64_t value)
{
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : -1;
}

} // namespace

void TForm1::OpenProjPostr(const QStringList& lines, OpenedTable&& projectTable)
{
    using namespace ProjectLayout;
    takeTable(std::move(projectTable));

    // Every replayed construction is drawn at once.
    for (QCheckBox* animate : {ui.CheckBox1, ui.CheckBox2, ui.CheckBox3})
        animate->setChecked(false);

    // An absent record keeps the line where it is, so the records after it
    // are not replayed either.
    int first = FirstRecordLine;
    for (int record = 0; record < MaxRecords; ++record) {
        ui.CheckBox5->setChecked(false);
        if (projectInteger(lines, first) < 0)
            continue;
        replayGraphRecord(lines, first);
        first += RecordLines;
    }

    const std::int64_t phaseColumn = projectInteger(lines, PhaseLine);
    if (phaseColumn < 0) {
        selectItem(ui.ComboBox2, 1);
    } else {
        selectItem(ui.ComboBox2, phaseColumn);
        const auto smoothing = smoothingFromPhaseCode(code(projectInteger(lines, PhaseLine + 1)));
        if (smoothing == Smoothing::Lsm) {
            ui.RadioButton4->setChecked(true);
            setPosition(ui.UpDown3, projectInteger(lines, PhaseLine + 2));
        } else if (smoothing == Smoothing::Spline) {
            ui.RadioButton5->setChecked(true);
        }
        Button5Click();
    }

    if (projectInteger(lines, PseudoPhaseLine) >= 0 &&
        projectInteger(lines, PseudoPhaseLine + 1) >= 0) {
        selectItem(ui.ComboBox3, projectInteger(lines, PseudoPhaseLine));
        selectItem(ui.ComboBox4, projectInteger(lines, PseudoPhaseLine + 1));
        const auto smoothing =
            smoothingFromPhaseCode(code(projectInteger(lines, PseudoPhaseLine + 2)));
        if (smoothing == Smoothing::Lsm) {
            ui.RadioButton6->setChecked(true);
            setPosition(ui.UpDown1, projectInteger(lines, PseudoPhaseLine + 3));
        } else if (smoothing == Smoothing::Spline) {
            ui.RadioButton7->setChecked(true);
        }
        Button6Click();
    } else {
        selectItem(ui.ComboBox3, 1);
        selectItem(ui.ComboBox4, 1);
    }
}

void TForm1::replayGraphRecord(const QStringList& lines, int first)
{
    const std::int64_t column = projectInteger(lines, first);
    // An unknown smoothing leaves the buttons as they are.
    const auto smoothing = smoothingFromLogCode(code(projectInteger(lines, first + 1)));
    if (smoothing == Smoothing::None) {
        ui.RadioButton3->setChecked(true);
    } else if (smoothing == Smoothing::Lsm) {
        ui.RadioButton1->setChecked(true);
        setPosition(ui.UpDown2, projectInteger(lines, first + 3));
        if (projectInteger(lines, first + 2) == 1)
            ui.CheckBox5->setChecked(true);
    } else if (smoothing == Smoothing::Spline) {
        ui.RadioButton2->setChecked(true);
        if (projectInteger(lines, first + 2) == 1)
            ui.CheckBox5->setChecked(true);
    }
    selectItem(ui.ComboBox1, column);
    // The handler itself, as a click would run it: Construct may still be
    // disabled while the window is being created from the command line.
    consGraphClick();
}

} // namespace korvant

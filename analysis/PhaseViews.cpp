// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"

#include <QTimer>

// The phase-space views: phase portrait, pseudo-phase portrait and the
// five-graphs comparison.

namespace korvant {

// Wires the controls of the three phase-space tabs to the window's handlers, and the views'
// signals back to the progress bars and the control update. A click goes through a handler to its
// view; progress and completion return by signal, so a view needs no knowledge of the tab's
// widgets. The three views must exist before this runs, since their raw pointers are taken here.
// It must run only once: with doubled connections one pause click would toggle twice.
void TForm1::connectPhaseViews()
{
    // Phase portrait.
    connect(ui.Button5, &QPushButton::clicked, this, guard(&TForm1::Button5Click));
    connect(ui.Button4, &QPushButton::clicked, this, guard(&TForm1::Button4Click));
    connect(ui.Button3, &QPushButton::clicked, this, guard(&TForm1::Button3Click));
    // The handlers of these buttons take no state and colour the labels as for a chosen button, so
    // they must run for the button that gains the check, not for the one that loses it.
    onToggledOn(ui.RadioButton4, &TForm1::RadioButton4Click);
    onToggledOn(ui.RadioButton5, &TForm1::RadioButton5Click);
    connect(ui.CheckBox2, &QCheckBox::toggled, this, guard(&TForm1::CheckBox2Click));
    connect(ui.TrackBar2, &QSlider::valueChanged, this, guard(&TForm1::TrackBar2Change));
    // The range has to arrive before the values: QProgressBar ignores a value outside its present
    // minimum and maximum.
    connect(phaseView_.get(), &PhasePortraitView::progressRange, ui.ProgressBar2,
            &QProgressBar::setMaximum);
    connect(phaseView_.get(), &PhasePortraitView::progressed, ui.ProgressBar2,
            &QProgressBar::setValue);
    // The timer handlers pass their ticks on without refreshing any control, so this signal is
    // what brings the buttons up to date when a figure ends.
    connect(phaseView_.get(), &PhasePortraitView::finished, this, &TForm1::updateControls);

    // Pseudo-phase portrait.
    connect(ui.Button6, &QPushButton::clicked, this, guard(&TForm1::Button6Click));
    // Button7 aborts and Button8 pauses; on the phase tab the lower number, Button3, is the pause.
    connect(ui.Button7, &QPushButton::clicked, this, guard(&TForm1::Button7Click));
    connect(ui.Button8, &QPushButton::clicked, this, guard(&TForm1::Button8Click));
    onToggledOn(ui.RadioButton6, &TForm1::RadioButton6Click);
    onToggledOn(ui.RadioButton7, &TForm1::RadioButton7Click);
    connect(ui.CheckBox3, &QCheckBox::toggled, this, guard(&TForm1::CheckBox3Click));
    connect(ui.TrackBar3, &QSlider::valueChanged, this, guard(&TForm1::TrackBar3Change));
    connect(pseudoView_.get(), &PseudoPhaseView::progressRange, ui.ProgressBar3,
            &QProgressBar::setMaximum);
    connect(pseudoView_.get(), &PseudoPhaseView::progressed, ui.ProgressBar3,
            &QProgressBar::setValue);
    connect(pseudoView_.get(), &PseudoPhaseView::finished, this, &TForm1::updateControls);

    // Five graphs.
    connect(ui.Button9, &QPushButton::clicked, this, guard(&TForm1::Button9Click));
    connect(ui.Button11, &QPushButton::clicked, this, guard(&TForm1::Button11Click));
    connect(ui.Button10, &QPushButton::clicked, this, guard(&TForm1::Button10Click));
    // No animation check box or slider is connected for this tab: Button9Click always animates,
    // and the timer handlers read TrackBar4 themselves.
    onToggledOn(ui.RadioButton8, &TForm1::RadioButton8Click);
    onToggledOn(ui.RadioButton9, &TForm1::RadioButton9Click);
    onToggledOn(ui.RadioButton10, &TForm1::RadioButton10Click);
    connect(fiveGraphsView_.get(), &FiveGraphsView::progressRange, ui.ProgressBar4,
            &QProgressBar::setMaximum);
    connect(fiveGraphsView_.get(), &FiveGraphsView::progressed, ui.ProgressBar4,
            &QProgressBar::setValue);
    connect(fiveGraphsView_.get(), &FiveGraphsView::timeShown, ui.Label20, &QLabel::setText);
    connect(fiveGraphsView_.get(), &FiveGraphsView::finished, this, &TForm1::updateControls);
}

} // namespace korvant

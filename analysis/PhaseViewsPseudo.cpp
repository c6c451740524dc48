// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "analysis/views/PseudoPhaseView.h"

#include <QTimer>

// The pseudo-phase portrait's handlers: they read the tab's controls into a request for
// the view.

namespace korvant {

// Runs the pseudo-phase tab: Button6Click turns two chosen columns and the smoothing controls into
// a request for the view, which draws the figure at once or leaves it to the timer handlers.
// Pausing, aborting and finishing are passed to the same view, which holds the animation's state.
void TForm1::Button6Click()
{
    PseudoPhaseView& view = *pseudoView_;
    if (view.animation().active())
        return;
    // The project replay fills ComboBox3 from the first recorded column and ComboBox4 from the
    // second, so this order must stay. Without RadioButton6 the request is for a spline, never for
    // raw data.
    const ViewRequest request{{ui.ComboBox3->currentIndex(), ui.ComboBox4->currentIndex()},
                              ui.RadioButton6->isChecked() ? Smoothing::Lsm : Smoothing::Spline,
                              ui.UpDown1->value(),
                              false,
                              ui.CheckBox3->isChecked(),
                              ui.TrackBar3->value()};
    const ControlLock lock(*this, !request.animate);
    if (!constructed(view.construct(request)))
        return;
    // Reached only after a successful construction, which gives the project something new to save.
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::Timer3Timer()
{
    pseudoView_->tick(ui.TrackBar3->value());
}

void TForm1::paceTimer3()
{
    pseudoView_->pacedTicks(ui.TrackBar3->value());
}

void TForm1::timerend2()
{
    pseudoView_->finish();
}

void TForm1::Button8Click()
{
    if (pseudoView_->togglePause())
        setPseudoControls();
}

void TForm1::Button7Click()
{
    pseudoView_->abort();
}

void TForm1::RadioButton6Click()
{
    setLabelColour(ui.Label15, Qt::black);
    setLabelColour(ui.Label8, Qt::black);
    setPseudoControls();
}

void TForm1::RadioButton7Click()
{
    setLabelColour(ui.Label15, DisabledLabelGrey);
    setLabelColour(ui.Label8, DisabledLabelGrey);
    setPseudoControls();
}

} // namespace korvant

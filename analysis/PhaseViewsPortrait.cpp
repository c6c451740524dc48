// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "analysis/views/PhasePortraitView.h"

#include <QTimer>

// The phase portrait's handlers: they read the tab's controls into a request for the view.

namespace korvant {

// Runs the phase portrait tab: Button5Click builds a request from the controls, has the view
// construct it, and names the chart's axes once that succeeds. An animated figure is then advanced
// by the timer handlers, and Button3 and Button4 pause and abort it through the view.
void TForm1::Button5Click()
{
    PhasePortraitView& view = *phaseView_;
    if (view.animation().active())
        return;
    const ViewRequest request{{ui.ComboBox2->currentIndex()},
                              ui.RadioButton4->isChecked() ? Smoothing::Lsm : Smoothing::Spline,
                              ui.UpDown3->value(),
                              false,
                              ui.CheckBox2->isChecked(),
                              ui.TrackBar2->value()};
    // Asked for only when the figure is drawn at once: an animated one needs its pause and abort
    // buttons.
    const ControlLock lock(*this, !request.animate);
    if (!constructed(view.construct(request)))
        return;
    // The request's column is also the selector's index: a column titled x gives the axes x and
    // d(x).
    const QString title = ui.ComboBox2->itemText(request.columns[0]);
    ui.Chart2->setAxisNames(title, QStringLiteral("d(") + title + QStringLiteral(")"));
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::Timer2Timer()
{
    phaseView_->tick(ui.TrackBar2->value());
}

void TForm1::paceTimer2()
{
    phaseView_->pacedTicks(ui.TrackBar2->value());
}

void TForm1::Button3Click()
{
    if (phaseView_->togglePause())
        setPhaseControls();
}

void TForm1::Button4Click()
{
    // When the view reports nothing aborted, the axis names stay with the figure they belong to.
    if (!phaseView_->abort())
        return;
    ui.Chart2->setAxisNames({}, {});
}

void TForm1::RadioButton4Click()
{
    setLabelColour(ui.Label13, Qt::black);
    setLabelColour(ui.Label3, Qt::black);
    setPhaseControls();
}

void TForm1::RadioButton5Click()
{
    setLabelColour(ui.Label13, DisabledLabelGrey);
    setLabelColour(ui.Label3, DisabledLabelGrey);
    setPhaseControls();
}

} // namespace korvant

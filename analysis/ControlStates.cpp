// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Options.h"

#include <QGuiApplication>

// The one place where each tab's controls are enabled and captioned from the state: which
// animation runs or is paused, which smoothing is chosen, whether a construction holds the
// controls, how many graph slots are used.

namespace korvant {

// Derives the enabled state and pause captions of the controls afresh from the animation flags,
// the locks and the chosen radio buttons. Callers change the state first and then refresh, so a
// setter can run again without harm. ControlLock brackets a construction with lockControls and
// unlockControls, which nest and also look after the wait cursor.
bool TForm1::anyAnimation() const
{
    // A paused animation is still active, so pausing does not release what these flags hold.
    return graphAnimation.active || phaseAnimation.active || pseudoAnimation.active ||
           fiveGraphAnimation.active;
}

void TForm1::updateControls()
{
    setGraphControls();
    setPhaseControls();
    setPseudoControls();
    setFiveGraphControls();
    // CM switches this box off by itself; the refresh at the end of the construction's lock brings
    // it back, unless an animation has started or another lock remains.
    Form4->ui.GroupBox3->setEnabled(!anyAnimation() && !controlsLocked());
}

void TForm1::setGraphControls()
{
    const bool running = graphAnimation.active;
    const bool choosing = !running && !controlsLocked();
    // The other views' animations hold the Graph tab's Construct, and with it Redo.
    const bool canConstruct = state.LogActive && state.SeriesIndex < 6 && !anyAnimation();
    ui.consGraph->setEnabled(canConstruct);
    ui.RedoAction->setEnabled(state.RedoAvailable && canConstruct && !controlsLocked());
    ui.UndoAction->setEnabled(!running && state.SeriesIndex > 0);
    for (QRadioButton* button : {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3})
        button->setEnabled(choosing);
    // Only the least-squares smoothing takes a degree, so the up-down follows its radio button.
    ui.UpDown2->setEnabled(choosing && ui.RadioButton1->isChecked());
    // RadioButton3 draws the source values, for which no derivative is computed.
    ui.CheckBox5->setEnabled(choosing && !ui.RadioButton3->isChecked());
    ui.CheckBox1->setEnabled(!running);
    ui.SSAction->setEnabled(running);
    ui.AbortAction->setEnabled(running);
    const PauseCaptions& captions = state.PauseButtonCaptions;
    ui.SSAction->setText(running && graphAnimation.paused ? captions.paused : captions.running);
}

void TForm1::setPhaseControls()
{
    const bool running = phaseAnimation.active;
    const bool choosing = !running && !controlsLocked();
    // A Graph-tab animation does not hold this button: it plots its own copy of the curve, which a
    // new smoothing cannot overwrite.
    ui.Button5->setEnabled(state.LogActive && !running && !pseudoAnimation.active &&
                           !fiveGraphAnimation.active);
    ui.Button3->setEnabled(running);
    ui.Button4->setEnabled(running);
    const PauseCaptions& captions = state.PauseButtonCaptions;
    ui.Button3->setText(running && phaseAnimation.paused ? captions.paused : captions.running);
    ui.RadioButton4->setEnabled(choosing);
    ui.RadioButton5->setEnabled(choosing);
    ui.UpDown3->setEnabled(choosing && ui.RadioButton4->isChecked());
    ui.CheckBox2->setEnabled(!running);
}

void TForm1::setPseudoControls()
{
    const bool running = pseudoAnimation.active;
    const bool choosing = !running && !controlsLocked();
    ui.Button6->setEnabled(state.LogActive && !running && !phaseAnimation.active &&
                           !fiveGraphAnimation.active);
    ui.Button7->setEnabled(running);
    ui.Button8->setEnabled(running);
    const PauseCaptions& captions = state.PauseButtonCaptions;
    ui.Button8->setText(running && pseudoAnimation.paused ? captions.paused : captions.running);
    ui.RadioButton6->setEnabled(choosing);
    ui.RadioButton7->setEnabled(choosing);
    ui.UpDown1->setEnabled(choosing && ui.RadioButton6->isChecked());
    ui.CheckBox3->setEnabled(choosing);
}

void TForm1::setFiveGraphControls()
{
    const bool running = fiveGraphAnimation.active;
    const bool choosing = !running && !controlsLocked();
    // Only its own animation blocks this button, unlike Button5 and Button6, which the phase,
    // pseudo-phase and five-graphs animations all hold.
    ui.Button9->setEnabled(state.LogActive && !running);
    ui.Button10->setEnabled(running);
    ui.Button11->setEnabled(running);
    const PauseCaptions& captions = state.PauseButtonCaptions;
    ui.Button10->setText(running && fiveGraphAnimation.paused ? captions.paused : captions.running);
    for (QRadioButton* button : {ui.RadioButton8, ui.RadioButton9, ui.RadioButton10})
        button->setEnabled(choosing);
    // The running animation keeps its own values, so the degree may change meanwhile.
    ui.UpDown4->setEnabled(!controlsLocked() && ui.RadioButton9->isChecked());
}

void TForm1::lockControls(bool busyCursor)
{
    ++controlLocks_;
    // Only one override cursor is pushed however deep the locks nest, and the depth that pushed it
    // is remembered. With a plain outer lock and a busy inner one, that depth is 2.
    if (busyCursor && !busyCursor_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor_ = true;
        busyCursorDepth_ = controlLocks_;
    }
    updateControls();
}

void TForm1::unlockControls()
{
    // Compared before the count drops, while it still equals this lock's own depth. If the outer
    // lock at depth 1 set the cursor, an inner lock ending at depth 2 leaves it in place.
    if (busyCursor_ && busyCursorDepth_ == controlLocks_)
        releaseBusyCursor();
    --controlLocks_;
    updateControls();
}

void TForm1::releaseBusyCursor()
{
    // CM may already have released the cursor before showing its message; this test keeps the
    // closing lock from popping an override cursor that belongs to someone else.
    if (!busyCursor_)
        return;
    QGuiApplication::restoreOverrideCursor();
    busyCursor_ = false;
}

void TForm1::setPauseCaptions(const QString& running)
{
    // Both captions are stored before the refresh, so a paused animation's button changes language
    // at once.
    state.PauseButtonCaptions = pauseCaptionsFor(running);
    updateControls();
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"

#include <QGuiApplication>

// The one place where each tab's controls are enabled and captioned from the state: which
// animation runs or is paused, which smoothing is chosen, whether a construction holds the
// controls, how many graph slots are used.

namespace korvant {

namespace {

// A tab's pause and abort controls (buttons, or the actions the Graph tab's buttons show)
// follow its animation.
template <class Control>
void setAnimationControls(const Animation& animation, Control* pause, Control* abort)
{
    pause->setEnabled(animation.active());
    abort->setEnabled(animation.active());
    pause->setText(animation.pauseCaption());
}

// A tab's smoothing choice is open while its animation and every construction are done;
// the degree only for the LSM fit.
void setSmoothingChoice(std::initializer_list<QAbstractButton*> smoothings, bool choosing,
                        QWidget* degree, bool degreeOpen)
{
    for (QAbstractButton* button : smoothings)
        button->setEnabled(choosing);
    degree->setEnabled(degreeOpen);
}

} // namespace

bool TForm1::anyAnimation() const
{
    return graphView_->animation().active() || phaseView_->animation().active() ||
           pseudoView_->animation().active() || fiveGraphsView_->animation().active();
}

void TForm1::updateControls()
{
    setGraphControls();
    setPhaseControls();
    setPseudoControls();
    setFiveGraphControls();
    Form4->setLanguageChoiceEnabled(!anyAnimation() && !controlsLocked());
}

void TForm1::setGraphControls()
{
    const GraphView& view = *graphView_;
    const bool running = view.animation().active();
    const bool choosing = !running && !controlsLocked();
    // The other views' animations hold the Graph tab's Construct, and with it Redo.
    const bool canConstruct = state.LogActive && view.hasFreeSlot() && !anyAnimation();
    ui.consGraph->setEnabled(canConstruct);
    ui.RedoAction->setEnabled(view.state().RedoAvailable && canConstruct && !controlsLocked());
    ui.UndoAction->setEnabled(!running && view.state().SeriesIndex > 0);
    setSmoothingChoice({ui.RadioButton1, ui.RadioButton2, ui.RadioButton3}, choosing, ui.UpDown2,
                       choosing && ui.RadioButton1->isChecked());
    ui.CheckBox5->setEnabled(choosing && !ui.RadioButton3->isChecked());
    ui.CheckBox1->setEnabled(!running);
    setAnimationControls(view.animation(), ui.SSAction, ui.AbortAction);
}

void TForm1::setPhaseControls()
{
    const Animation& animation = phaseView_->animation();
    const bool running = animation.active();
    const bool choosing = !running && !controlsLocked();
    // The two portraits and the five graphs do not run at once.
    ui.Button5->setEnabled(state.LogActive && !running && !pseudoView_->animation().active() &&
                           !fiveGraphsView_->animation().active());
    setAnimationControls<QAbstractButton>(animation, ui.Button3, ui.Button4);
    setSmoothingChoice({ui.RadioButton4, ui.RadioButton5}, choosing, ui.UpDown3,
                       choosing && ui.RadioButton4->isChecked());
    ui.CheckBox2->setEnabled(!running);
}

void TForm1::setPseudoControls()
{
    const Animation& animation = pseudoView_->animation();
    const bool running = animation.active();
    const bool choosing = !running && !controlsLocked();
    ui.Button6->setEnabled(state.LogActive && !running && !phaseView_->animation().active() &&
                           !fiveGraphsView_->animation().active());
    setAnimationControls<QAbstractButton>(animation, ui.Button8, ui.Button7);
    setSmoothingChoice({ui.RadioButton6, ui.RadioButton7}, choosing, ui.UpDown1,
                       choosing && ui.RadioButton6->isChecked());
    ui.CheckBox3->setEnabled(choosing);
}

void TForm1::setFiveGraphControls()
{
    const Animation& animation = fiveGraphsView_->animation();
    const bool running = animation.active();
    const bool choosing = !running && !controlsLocked();
    ui.Button9->setEnabled(state.LogActive && !running);
    setAnimationControls<QAbstractButton>(animation, ui.Button10, ui.Button11);
    // The running animation keeps its own values, so the degree may change meanwhile.
    setSmoothingChoice({ui.RadioButton8, ui.RadioButton9, ui.RadioButton10}, choosing, ui.UpDown4,
                       !controlsLocked() && ui.RadioButton9->isChecked());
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
    const PauseCaptions captions = pauseCaptionsFor(running);
    for (Animation* animation :
         {&graphView_->animation(), &phaseView_->animation(), &pseudoView_->animation(),
          &fiveGraphsView_->sampleAnimation(), &fiveGraphsView_->intervalAnimation()})
        animation->setCaptions(captions);
    updateControls();
}

} // namespace korvant

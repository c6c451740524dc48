// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/GraphView.h"

#include <QTimer>

// The animated plotting of the Graph tab: its ticks, pause, resume and abort, and the
// speed and "Animate" controls.

namespace korvant {

void TForm1::Timer1Timer()
{
    graphView_->tick(ui.TrackBar1->value());
}

void TForm1::paceTimer1()
{
    graphView_->pacedTicks(ui.TrackBar1->value());
}

void TForm1::timerend()
{
    ui.ClearAction->setEnabled(true);
    updateControls();
}

void TForm1::SSActionExecute()
{
    if (graphView_->togglePause())
        setGraphControls();
}

void TForm1::AbortActionExecute()
{
    if (!graphView_->abort())
        return;
    ui.Label4->clear();
    ui.Label5->clear();
    ui.ClearAction->setEnabled(graphView_->state().SeriesIndex > 0);
}

void TForm1::TrackBar1Change()
{
    graphView_->animation().setInterval(ui.TrackBar1->value());
    ui.Label12->setText(QString::number(ui.TrackBar1->value()) + QStringLiteral(" ms/p"));
}

void TForm1::UpDown2Change()
{
    ui.Label11->setText(QString::number(ui.UpDown2->value()));
}

void TForm1::CheckBox1Click()
{
    // The speed bar and the progress bar lie below the box's normal height.
    const bool on = ui.CheckBox1->isChecked();
    ui.GroupBox2->resize(ui.GroupBox2->width(), on ? 149 : 102);
    ui.GroupBox3->move(ui.GroupBox3->x(), ui.GroupBox3->y() + (on ? 48 : -48));
}

} // namespace korvant

// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/views/PhasePortraitView.h"

#include <QTimer>

// The speed bars, degree labels, "Animate" boxes and zoom handlers of the phase tabs.

namespace korvant {

// Carries the settings of the phase tabs to what depends on them. Each handler reads its widget's
// current state and writes it straight to a label, a box or a chart, keeping nothing of its own,
// so the handlers can run in any order. Only the first also reaches into a view, where it retimes
// the phase animation.
void TForm1::TrackBar2Change()
{
    phaseView_->animation().setInterval(ui.TrackBar2->value());
    ui.Label14->setText(QString::number(ui.TrackBar2->value()) + QStringLiteral(" ms/p"));
}

void TForm1::TrackBar3Change()
{
    // The pseudo-phase timer reads its bar itself, at the start and every tick.
    ui.Label16->setText(QString::number(ui.TrackBar3->value()) + QStringLiteral(" ms/p"));
}

void TForm1::UpDown3Change()
{
    ui.Label13->setText(QString::number(ui.UpDown3->value()));
}

void TForm1::UpDown4Change()
{
    ui.Label19->setText(QString::number(ui.UpDown4->value()));
}

void TForm1::UpDown1Change()
{
    ui.Label15->setText(QString::number(ui.UpDown1->value()));
}

// The current width is passed back in, so only the height changes: 142 when ticked, 94 when not.
void TForm1::CheckBox2Click()
{
    ui.GroupBox1->resize(ui.GroupBox1->width(), ui.CheckBox2->isChecked() ? 142 : 94);
}

void TForm1::CheckBox3Click()
{
    ui.GroupBox4->resize(ui.GroupBox4->width(), ui.CheckBox3->isChecked() ? 138 : 93);
}

// Chart2UndoZoom must bring back both axes hidden here.
void TForm1::Chart2Zoom()
{
    ui.Chart2->setAxisVisible(ChartAxis::Left, false);
    ui.Chart2->setAxisVisible(ChartAxis::Bottom, false);
}

void TForm1::Chart2UndoZoom()
{
    ui.Chart2->setAxisVisible(ChartAxis::Left, true);
    ui.Chart2->setAxisVisible(ChartAxis::Bottom, true);
}

void TForm1::Chart3Zoom()
{
    ui.Chart3->setAxisVisible(ChartAxis::Left, false);
    ui.Chart3->setAxisVisible(ChartAxis::Bottom, false);
}

void TForm1::Chart3UndoZoom()
{
    ui.Chart3->setAxisVisible(ChartAxis::Left, true);
    ui.Chart3->setAxisVisible(ChartAxis::Bottom, true);
}

} // namespace korvant

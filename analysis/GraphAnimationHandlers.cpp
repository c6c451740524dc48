// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "krv/KRV.h"

#include <QTimer>

#include <algorithm>

// The animated plotting of the Graph tab: one point (or 49 spline samples)
// per tick of Timer1, pause, resume and abort.

namespace korvant {

namespace {

constexpr int SplineSamplesPerTick = 49;
// At most this many ticks run for one timer event; a longer delay is let go,
// so a slow window is not flooded afterwards.
constexpr std::int64_t MaxTicksPerTimerEvent = 8;

QString secondsLabel(std::int64_t seconds)
{
    return QStringLiteral("T= ") + QString::number(seconds) + QStringLiteral(" s.");
}

} // namespace

void TForm1::Timer1Timer()
{
    GraphAnimation& a = graphAnimation;
    if (!a.active)
        return;
    if (Timer1->interval() != ui.TrackBar1->value()) {
        Timer1->setInterval(ui.TrackBar1->value());
        a.restartPace();
    }
    ChartSeries& slot = ui.Chart1->series(state.SeriesIndex);
    if (a.spline) {
        ui.Label5->setText(secondsLabel(a.cursor / 100));
        double xs[SplineSamplesPerTick];
        double ys[SplineSamplesPerTick];
        int n = 0;
        for (; n < SplineSamplesPerTick && a.cursor < a.count; ++n, ++a.cursor) {
            xs[n] = static_cast<double>(a.cursor) / static_cast<double>(a.count);
            ys[n] = Normir(a.curve.data(), static_cast<std::size_t>(a.cursor), a.scale);
        }
        slot.addPoints(xs, ys, n);
    } else {
        ui.Label5->setText(secondsLabel(a.cursor / 2));
        postroenie(a.curve, a.scale, a.cursor, a.count);
    }
    ui.ProgressBar1->setValue(ui.ProgressBar1->value() + 1);
    if (a.cursor >= a.count - 1) {
        ++state.SeriesIndex;
        timerend();
    }
    // The step after the spline's 49 samples skips the knot sample.
    ++a.cursor;
}

void TForm1::paceTimer1()
{
    GraphAnimation& a = graphAnimation;
    const std::int64_t interval = std::max(1, Timer1->interval());
    std::int64_t due = a.pace.isValid() ? a.pace.elapsed() / interval - a.pacedTicks : 1;
    if (due > MaxTicksPerTimerEvent) {
        a.restartPace();
        due = 1;
    }
    for (std::int64_t k = 0; k < std::max<std::int64_t>(due, 1); ++k) {
        if (!a.active || !Timer1->isActive())
            break;
        Timer1Timer();
        ++a.pacedTicks;
    }
}

void TForm1::timerend()
{
    Timer1->stop();
    graphAnimation.active = false;
    graphAnimation.paused = false;
    graphAnimation.curve = {};
    ui.ProgressBar1->setValue(0);
    ui.ClearAction->setEnabled(true);
    state.RedoAvailable = true;
    updateControls();
}

void TForm1::SSActionExecute()
{
    if (!graphAnimation.active)
        return;
    graphAnimation.paused = !graphAnimation.paused;
    if (graphAnimation.paused) {
        Timer1->stop();
    } else {
        graphAnimation.restartPace();
        Timer1->start();
    }
    setGraphControls();
}

void TForm1::AbortActionExecute()
{
    if (!graphAnimation.active)
        return;
    timerend();
    ui.Label4->clear();
    ui.Label5->clear();
    ChartSeries& slot = ui.Chart1->series(state.SeriesIndex);
    slot.Clear();
    slot.setTitle(QStringLiteral(" "));
    ui.ClearAction->setEnabled(state.SeriesIndex > 0);
}

void TForm1::TrackBar1Change()
{
    Timer1->setInterval(ui.TrackBar1->value());
    graphAnimation.restartPace();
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

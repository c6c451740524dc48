#include "analysis/Main.h"
#include "analysis/Options.h"
#include "krv/KRV.h"

#include <QTimer>

// The animated plotting of the Graph tab: one point (or 49 spline samples)
// per tick of Timer1, pause, resume and abort.

namespace korvant {

namespace {

constexpr int SplineSamplesPerTick = 49;

// The pause button's caption while running, in English and Russian, and its
// caption while paused.
const QString StopCaption = QStringLiteral("Stop");
const QString StartCaption = QStringLiteral("Start");
const QString PauseCaption = QStringLiteral("Пауза");
const QString ResumeCaption = QStringLiteral("Возобн.");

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
    Timer1->setInterval(ui.TrackBar1->value());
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
        if (state.SeriesIndex == 6)
            ui.consGraph->setEnabled(false);
    }
    // The step after the spline's 49 samples skips the knot sample.
    ++a.cursor;
}

void TForm1::timerend()
{
    Timer1->stop();
    graphAnimation.active = false;
    graphAnimation.curve = {};
    ui.ProgressBar1->setValue(0);
    ui.CheckBox1->setEnabled(true);
    if (!ui.RadioButton3->isChecked())
        ui.CheckBox5->setEnabled(true);
    ui.SSAction->setEnabled(false);
    ui.consGraph->setEnabled(true);
    ui.Button5->setEnabled(true);
    ui.ClearAction->setEnabled(true);
    Form4->ui.GroupBox3->setEnabled(true);
    if (ui.RadioButton1->isChecked())
        ui.UpDown2->setEnabled(true);
    ui.AbortAction->setEnabled(false);
    for (QRadioButton* button : {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3})
        button->setEnabled(true);
    if (!ui.RadioButton3->isChecked())
        ui.CheckBox5->setEnabled(true);
    if (state.SeriesIndex != 6)
        ui.RedoAction->setEnabled(true);
    // Undo was held back while the animation ran.
    ui.UndoAction->setEnabled(state.SeriesIndex > 0);
}

void TForm1::SSActionExecute()
{
    if (!graphAnimation.active)
        return;
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
    QString caption = ui.SSAction->text();
    if (caption == StopCaption || caption == StartCaption)
        caption = caption == StopCaption ? StartCaption : StopCaption;
    if (caption == PauseCaption || caption == ResumeCaption)
        caption = caption == PauseCaption ? ResumeCaption : PauseCaption;
    ui.SSAction->setText(caption);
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
    ui.Label1->clear();
    ui.Label2->clear();
    const QString caption = ui.SSAction->text();
    if (caption == StopCaption || caption == StartCaption)
        ui.SSAction->setText(StopCaption);
    if (caption == PauseCaption || caption == ResumeCaption)
        ui.SSAction->setText(PauseCaption);
    if (state.SeriesIndex == 0) {
        ui.ClearAction->setEnabled(false);
        ui.UndoAction->setEnabled(false);
    } else {
        ui.UndoAction->setEnabled(true);
    }
}

void TForm1::TrackBar1Change()
{
    Timer1->setInterval(ui.TrackBar1->value());
    ui.Label12->setText(QString::number(ui.TrackBar1->value()) + QStringLiteral(" ms/p"));
}

void TForm1::UpDown2MouseDown()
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

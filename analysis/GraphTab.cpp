// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "krv/KRV.h"
#include "platform/core/NumberFormat.h"

#include <QTimer>

#include <algorithm>

// The Graph tab: taking a column into a graph, its smoothings and the
// drawing of a curve at once.

namespace korvant {

namespace {

// Points beyond which a construction drawn at once takes longer than a blink.
constexpr std::int64_t BusyPoints = 400000;
constexpr std::int64_t SplineSamplesPerValue = 50;

Smoothing graphSmoothing(const Ui::TForm1& ui)
{
    if (ui.RadioButton1->isChecked())
        return Smoothing::Lsm;
    if (ui.RadioButton2->isChecked())
        return Smoothing::Spline;
    return Smoothing::None;
}

} // namespace

void TForm1::connectGraphTab()
{
    connect(ui.consGraph, &QPushButton::clicked, this, guard(&TForm1::consGraphClick));
    onToggledOn(ui.RadioButton1, &TForm1::RadioButton1Click);
    onToggledOn(ui.RadioButton2, &TForm1::RadioButton2Click);
    onToggledOn(ui.RadioButton3, &TForm1::RadioButton3Click);
    connect(ui.CheckBox1, &QCheckBox::toggled, this, guard(&TForm1::CheckBox1Click));
    connect(ui.TrackBar1, &QSlider::valueChanged, this, guard(&TForm1::TrackBar1Change));
    // At 1 ms per point a coarse timer would drop a third of the ticks, and
    // a repaint of a long curve delays several; the pacer delivers them.
    Timer1->setTimerType(Qt::PreciseTimer);
    disconnect(Timer1, &QTimer::timeout, this, nullptr);
    connect(Timer1, &QTimer::timeout, this, guard(&TForm1::paceTimer1));
    // A degree label shows its up-down's position whatever moved it: mouse, wheel, keys,
    // or a replay from code.
    connect(ui.UpDown2, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown2Change));
    connect(ui.UpDown3, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown3Change));
    connect(ui.UpDown1, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown1Change));
    connect(ui.UpDown4, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown4Change));
}

void TForm1::CM(int Combo)
{
    Form4->ui.GroupBox3->setEnabled(false);
    state.SourceValues.clear();
    state.SourceValues = readOutColumn(table, Combo);
    state.PointCount = static_cast<std::int64_t>(state.SourceValues.size());
    if (state.PointCount == 0) {
        releaseBusyCursor();
        runner_.showMessage(this, QStringLiteral("Error"),
                            QStringLiteral("There is no number in column!"), MessageIcon::Error);
        state.NoNumberInColumn = true;
    } else {
        state.SourceMax = Maxa(state.SourceValues);
    }
}

void TForm1::consGraphClick()
{
    // A slot must be free, and a new construction replaces an unfinished
    // animation rather than drawing over it.
    if (state.SeriesIndex >= 6)
        return;
    if (graphAnimation.active)
        AbortActionExecute();

    // The column holds at most the table's rows; the spline draws 50 samples per value.
    const std::int64_t expected =
        state.RowCount * (ui.RadioButton2->isChecked() ? SplineSamplesPerValue : 1);
    const ControlLock lock(*this, !ui.CheckBox1->isChecked() && expected > BusyPoints);
    state.NoNumberInColumn = false;
    ui.Chart1->UndoZoom();
    Timer1->setInterval(ui.TrackBar1->value());

    CM(ui.ComboBox1->currentIndex());
    if (state.NoNumberInColumn) {
        ui.ClearAction->setEnabled(true);
        return;
    }
    const Smoothing smoothing = graphSmoothing(ui);
    const int degree = ui.UpDown2->value();
    smoothColumn(smoothing, degree);

    ui.ProgressBar1->setMaximum(static_cast<int>(state.PointCount));
    ui.Label5->setText(QStringLiteral("T= ") + QString::number((state.PointCount - 1) / 2) +
                       QStringLiteral(" s."));
    ui.Label4->setText(ui.ComboBox1->itemText(ui.ComboBox1->currentIndex()) +
                       QStringLiteral(" max= ") + floatToStr(state.SourceMax));

    state.LastColumn = ui.ComboBox1->currentIndex();
    state.LastDegree = degree;
    state.LastSmoothing = smoothing;
    state.LastDerivative = ui.CheckBox5->isChecked();

    graph();

    if (state.LogActive) {
        state.ConstructionLog.append(QString::number(ui.ComboBox1->currentIndex()));
        state.ConstructionLog.append(QString::number(logSmoothingCode(smoothing)));
        state.ConstructionLog.append(ui.CheckBox5->isChecked() ? QStringLiteral("1")
                                                               : QStringLiteral("0"));
        // The degree fitted, which its label shows.
        state.ConstructionLog.append(QString::number(degree));
    }
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::graph()
{
    ChartSeries& slot = ui.Chart1->series(state.SeriesIndex);
    slot.setTitle(ui.ComboBox1->itemText(ui.ComboBox1->currentIndex()));

    const bool spline = ui.RadioButton2->isChecked();
    const bool derivative = ui.CheckBox5->isChecked();
    // The curve to draw and its own largest magnitude.
    const SharedArray* curve = &state.SourceValues;
    double scale = state.SourceMax;
    if (ui.RadioButton1->isChecked()) {
        curve = derivative ? &state.LsmDerivative : &state.LsmValues;
        scale = derivative ? state.LsmDerivativeMax : state.LsmMax;
    } else if (spline && state.SplinePointCount > 0) {
        curve = derivative ? &state.SplineDerivative : &state.SplineValues;
        scale = derivative ? state.SplineDerivativeMax : state.SplineMax;
    }
    // One value has no spline samples; it is drawn as its one point.
    const bool samples = spline && state.SplinePointCount > 0;

    if (ui.CheckBox1->isChecked()) {
        graphAnimation.active = true;
        graphAnimation.spline = samples;
        graphAnimation.curve = curve->values();
        graphAnimation.scale = scale;
        graphAnimation.count = samples ? state.SplinePointCount : state.PointCount;
        graphAnimation.paused = false;
        graphAnimation.cursor = 0;
        ui.ClearAction->setEnabled(false);
        graphAnimation.restartPace();
        Timer1->start();
        updateControls();
        return;
    }

    // The series shares the curve. Spline samples start one sub-step after the
    // first knot, so the last one (the last knot) lands at 1 - 1 / SplinePointCount.
    const auto n = static_cast<double>(curve->size());
    slot.setUniform(curve->share(), samples ? n : std::max(n - 1, 1.0), scale);

    ++state.SeriesIndex;
    ui.ClearAction->setEnabled(true);
    updateControls();
}

void TForm1::postroenie(const std::vector<double>& mass, double obmax, std::int64_t i,
                        std::int64_t n)
{
    // A one-value curve is its one point at the start of the time axis.
    const double x = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    ui.Chart1->series(state.SeriesIndex)
        .AddXY(x, Normir(mass.data(), static_cast<std::size_t>(i), obmax));
}

void TForm1::graphspostr(std::vector<double>& mas, const std::vector<double>& rarray,
                         std::int64_t n)
{
    // Never past the end of either array.
    const auto count = std::min(
        {n, static_cast<std::int64_t>(rarray.size()), static_cast<std::int64_t>(mas.size())});
    std::copy_n(rarray.begin(), std::max<std::int64_t>(count, 0), mas.begin());
}

void TForm1::RadioButton1Click()
{
    setLabelColour(ui.Label11, Qt::black);
    setGraphControls();
}

void TForm1::RadioButton2Click()
{
    setLabelColour(ui.Label11, DisabledLabelGrey);
    setGraphControls();
}

void TForm1::RadioButton3Click()
{
    ui.CheckBox5->setChecked(false);
    setLabelColour(ui.Label11, DisabledLabelGrey);
    setGraphControls();
}

void TForm1::Chart1Zoom()
{
    ui.Chart1->setAxisVisible(ChartAxis::Bottom, false);
}

void TForm1::Chart1UndoZoom()
{
    ui.Chart1->setAxisVisible(ChartAxis::Bottom, true);
}

} // namespace korvant

#include "analysis/Main.h"
#include "analysis/MousePressFilter.h"
#include "analysis/Options.h"
#include "krv/KRV.h"
#include "numeric/Lsm.h"
#include "numeric/Spline.h"
#include "platform/core/NumberFormat.h"

#include <QTimer>

#include <algorithm>

// The Graph tab: taking a column into a graph, its smoothings and the
// drawing of a curve at once.

namespace korvant {

namespace {

// Smoothing codes of the construction log: 1 none, 2 LSM, 3 spline.
QString logSmoothingCode(const Ui::TForm1& ui)
{
    if (ui.RadioButton1->isChecked())
        return QStringLiteral("2");
    if (ui.RadioButton2->isChecked())
        return QStringLiteral("3");
    return QStringLiteral("1");
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    label->setStyleSheet(QString());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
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
    // The degree labels follow a mouse press only, not the keyboard.
    new MousePressFilter(ui.UpDown2, guard(&TForm1::UpDown2MouseDown));
    new MousePressFilter(ui.UpDown3, guard(&TForm1::UpDown3MouseDown));
    new MousePressFilter(ui.UpDown1, guard(&TForm1::UpDown1MouseDown));
}

void TForm1::CM(int Combo)
{
    Form4->ui.GroupBox3->setEnabled(false);
    state.SourceValues.clear();
    state.SourceValues = readOutColumn(table, Combo);
    state.PointCount = static_cast<std::int64_t>(state.SourceValues.size());
    if (state.PointCount == 0) {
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

    state.NoNumberInColumn = false;
    ui.Chart1->UndoZoom();
    Timer1->setInterval(ui.TrackBar1->value());

    QWidget* const locked[] = {ui.UpDown2, ui.RadioButton1, ui.RadioButton2, ui.RadioButton3,
                               ui.CheckBox5};
    bool wasEnabled[std::size(locked)];
    for (std::size_t i = 0; i < std::size(locked); ++i)
        wasEnabled[i] = locked[i]->isEnabled();
    const bool clearWasEnabled = ui.ClearAction->isEnabled();
    ui.ClearAction->setEnabled(false);
    for (QWidget* control : locked)
        control->setEnabled(false);

    try {
        CM(ui.ComboBox1->currentIndex());
        if (state.NoNumberInColumn) {
            Form4->ui.GroupBox3->setEnabled(true);
            ui.ClearAction->setEnabled(true);
            return;
        }
        if (ui.RadioButton1->isChecked()) {
            MnkResult fit = mnk(state.SourceValues, ui.UpDown2->value());
            state.LsmValues = std::move(fit.LsmValues);
            state.LsmDerivative = std::move(fit.LsmDerivative);
            state.LsmMax = fit.LsmMax;
            state.LsmDerivativeMax = fit.LsmDerivativeMax;
            state.SplineB = std::move(fit.LsmCoefficients);
        }
        if (ui.RadioButton2->isChecked()) {
            SplineResult curve = spline(state.SourceValues);
            state.SplineA = std::move(curve.SplineA);
            state.SplineB = std::move(curve.SplineB);
            state.SplineC = std::move(curve.SplineC);
            state.SplineD = std::move(curve.SplineD);
            state.SplineValues = std::move(curve.SplineValues);
            state.SplineDerivative = std::move(curve.SplineDerivative);
            state.SplinePointCount = static_cast<std::int64_t>(curve.SplinePointCount);
            state.SplineMax = curve.SplineMax;
            state.SplineDerivativeMax = curve.SplineDerivativeMax;
        }
    } catch (...) {
        // A cell that is no number ends the construction; what it locked
        // comes back as it was.
        for (std::size_t i = 0; i < std::size(locked); ++i)
            locked[i]->setEnabled(wasEnabled[i]);
        ui.ClearAction->setEnabled(clearWasEnabled);
        Form4->ui.GroupBox3->setEnabled(true);
        throw;
    }

    ui.ProgressBar1->setMaximum(static_cast<int>(state.PointCount));
    ui.Label5->setText(QStringLiteral("T= ") + QString::number((state.PointCount - 1) / 2) +
                       QStringLiteral(" s."));
    ui.Label4->setText(ui.ComboBox1->itemText(ui.ComboBox1->currentIndex()) +
                       QStringLiteral(" max= ") + floatToStr(state.SourceMax));

    state.LastColumn = ui.ComboBox1->currentIndex();
    state.LastDegree = ui.UpDown2->value();
    if (ui.RadioButton2->isChecked())
        state.LastSmoothing = 2;
    if (ui.RadioButton3->isChecked())
        state.LastSmoothing = 3;
    if (ui.RadioButton1->isChecked())
        state.LastSmoothing = 1;
    state.LastDerivative = ui.CheckBox5->isChecked();

    graph();

    if (state.LogActive) {
        state.ConstructionLog.append(QString::number(ui.ComboBox1->currentIndex()));
        state.ConstructionLog.append(logSmoothingCode(ui));
        state.ConstructionLog.append(ui.CheckBox5->isChecked() ? QStringLiteral("1")
                                                               : QStringLiteral("0"));
        state.ConstructionLog.append(ui.Label11->text());
    }

    ui.SaveProjectAction->setEnabled(true);
    // Undo waits for the end of an animation.
    if (!graphAnimation.active)
        ui.UndoAction->setEnabled(true);
}

void TForm1::graph()
{
    ChartSeries& slot = ui.Chart1->series(state.SeriesIndex);
    slot.setTitle(ui.ComboBox1->itemText(ui.ComboBox1->currentIndex()));

    const bool spline = ui.RadioButton2->isChecked();
    const bool derivative = ui.CheckBox5->isChecked();
    // The curve to draw and its own largest magnitude.
    const std::vector<double>* curve = &state.SourceValues;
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
        graphAnimation.curve = *curve;
        graphAnimation.scale = scale;
        graphAnimation.count = samples ? state.SplinePointCount : state.PointCount;
        graphAnimation.cursor = 0;
        state.PlotCursor = 0;
        ui.consGraph->setEnabled(false);
        ui.SSAction->setEnabled(true);
        ui.AbortAction->setEnabled(true);
        ui.CheckBox1->setEnabled(false);
        ui.UndoAction->setEnabled(false);
        ui.RedoAction->setEnabled(false);
        if (spline)
            state.PointCount = state.SplinePointCount;
        graphAnimation.restartPace();
        Timer1->start();
        return;
    }

    const std::int64_t n = samples ? state.SplinePointCount : state.PointCount;
    std::vector<double> xs(static_cast<std::size_t>(n));
    std::vector<double> ys(static_cast<std::size_t>(n));
    // Spline samples start one sub-step after the first knot, so the last
    // one (the last knot) lands at 1 - 1 / SplinePointCount.
    for (std::int64_t i = 0; i < n; ++i) {
        xs[static_cast<std::size_t>(i)] =
            samples ? static_cast<double>(i) / static_cast<double>(n)
                    : (n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
        ys[static_cast<std::size_t>(i)] = Normir(curve->data(), static_cast<std::size_t>(i), scale);
    }
    slot.addPoints(xs.data(), ys.data(), static_cast<int>(n));

    ++state.SeriesIndex;
    if (state.SeriesIndex > 5)
        ui.consGraph->setEnabled(false);
    ui.ClearAction->setEnabled(true);
    Form4->ui.GroupBox3->setEnabled(true);
    for (QRadioButton* button : {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3})
        button->setEnabled(true);
    if (ui.RadioButton1->isChecked())
        ui.UpDown2->setEnabled(true);
    if (!ui.RadioButton3->isChecked())
        ui.CheckBox5->setEnabled(true);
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
    ui.CheckBox5->setEnabled(true);
    ui.UpDown2->setEnabled(true);
    setLabelColour(ui.Label11, Qt::black);
}

void TForm1::RadioButton2Click()
{
    ui.CheckBox5->setEnabled(true);
    ui.UpDown2->setEnabled(false);
    setLabelColour(ui.Label11, QColor(128, 128, 128));
}

void TForm1::RadioButton3Click()
{
    ui.CheckBox5->setEnabled(false);
    ui.CheckBox5->setChecked(false);
    ui.UpDown2->setEnabled(false);
    setLabelColour(ui.Label11, QColor(128, 128, 128));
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
